#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pardo {

/// What the port writes in place of each character when its translate option is on: the bytes of the character's
/// entry; a character without one is written as itself below 127 and as a space from 127 on. The entries come from
/// numbered resource texts: "[xx]yy..." gives character xx the bytes yy..., in hexadecimal.
class PortCharacterMap {
public:
    /// The texts from `first` on, up to the first empty one.
    using TextSource = std::function<std::string_view(int number)>;
    static constexpr int kFirstText = 360;

    void load(const TextSource& textOf, int first = kFirstText);
    /// Loads the runtime's own texts, once.
    void loadResources();
    bool isLoaded() const { return m_loaded; }

    std::string translate(std::string_view text) const;

private:
    void parse(std::string_view text);

    std::array<std::string, 256> m_entries;
    std::array<bool, 256> m_mapped{};
    bool m_loaded = false;
};

}  // namespace pardo
