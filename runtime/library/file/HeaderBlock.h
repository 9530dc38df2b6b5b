#pragma once

#include <array>
#include <string_view>

#include "runtime/foundation/core/Bytes.h"

namespace pardo {

/// The 512 bytes in which a library keeps its identifier, its lock flag, and the passwords and permissions of its user
/// levels as names and numbers. They are stored scrambled, which hides them from a glance and is no encryption.
class HeaderBlock {
public:
    static constexpr size_t kSize = 512;
    using Stored = std::array<uint8_t, kSize>;

    /// With an identifier of its own.
    static HeaderBlock ofNewLibrary();
    /// Bytes that are no stored block give one that is not valid.
    static HeaderBlock unscramble(Bytes stored);
    Stored scramble() const;

    /// Whether it has an identifier, and the same one in both places.
    bool isValid() const;
    uint32_t identifier() const;

    bool isLocked() const;
    void lock();

    /// Names 0 to 8 and numbers 1 to 8. Any other reads as empty or 0 and cannot be set. A name is cut at 15
    /// characters.
    std::string_view name(int which) const;
    uint16_t number(int which) const;
    [[nodiscard]] bool setName(int which, std::string_view name);
    [[nodiscard]] bool setNumber(int which, uint16_t number);

private:
    Stored m_plain{};
};

}  // namespace pardo
