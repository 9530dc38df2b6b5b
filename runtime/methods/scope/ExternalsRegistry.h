#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Service.h"

namespace pardo {

/// The controls that an external gives the method editor for one of its commands: a layout byte and the labels of
/// the first twenty control positions.
struct ExternalLayout {
    static constexpr size_t kLabelCount = 20;

    uint8_t layoutByte = 1;
    std::array<int16_t, kLabelCount> labels{};
};

/// A command or a function that a loaded external adds to the method language.
struct ExternalName {
    int32_t id = 0;  ///< the number that a stored line or calculation keeps
    std::string name;
    std::optional<ExternalLayout> layout;  ///< commands only
};

/// The commands and functions of the loaded externals. The interop layer fills it; until then it is empty.
/// Names are compared without case; a name may have several words.
class ExternalsRegistry {
public:
    virtual ~ExternalsRegistry() = default;

    virtual const std::vector<ExternalName>& commands() const { return m_commands; }
    virtual const std::vector<ExternalName>& functions() const { return m_functions; }

    const ExternalName* findCommand(std::string_view name) const { return findByName(commands(), name); }
    const ExternalName* commandById(int32_t id) const { return findById(commands(), id); }
    const ExternalName* findFunction(std::string_view name) const { return findByName(functions(), name); }
    const ExternalName* functionById(int32_t id) const { return findById(functions(), id); }

    /// For whoever loads externals: adds a name, or replaces the one with that id.
    void addCommand(ExternalName command) { add(m_commands, std::move(command)); }
    void addFunction(ExternalName function) { add(m_functions, std::move(function)); }
    void clear();

private:
    static const ExternalName* findByName(const std::vector<ExternalName>& names, std::string_view name);
    static const ExternalName* findById(const std::vector<ExternalName>& names, int32_t id);
    static void add(std::vector<ExternalName>& names, ExternalName name);

    std::vector<ExternalName> m_commands;
    std::vector<ExternalName> m_functions;
};

inline ExternalsRegistry& externalsRegistry() {
    return Service<ExternalsRegistry>::get();
}

}  // namespace pardo
