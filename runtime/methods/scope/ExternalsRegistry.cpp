/*
 * Keeps commands and functions in two vectors searched from the front; the lookups return pointers
 * into them, which a later add or clear can leave dangling.
 */
#include "runtime/methods/scope/ExternalsRegistry.h"

#include <algorithm>

#include "runtime/foundation/text/LetterCase.h"

namespace pardo {

void ExternalsRegistry::clear() {
    m_commands.clear();
    m_functions.clear();
}

const ExternalName* ExternalsRegistry::findByName(const std::vector<ExternalName>& names, std::string_view name) {
    const auto found =
        std::ranges::find_if(names, [&](const ExternalName& entry) { return sameText(entry.name, name, true); });
    return found == names.end() ? nullptr : &*found;
}

const ExternalName* ExternalsRegistry::findById(const std::vector<ExternalName>& names, int32_t id) {
    const auto found = std::ranges::find(names, id, &ExternalName::id);
    return found == names.end() ? nullptr : &*found;
}

// The id alone is the key: two ids may carry the same name, and a search by name then gives the
// one added first.
void ExternalsRegistry::add(std::vector<ExternalName>& names, ExternalName name) {
    const auto found = std::ranges::find(names, name.id, &ExternalName::id);
    if (found != names.end()) {
        *found = std::move(name);
    } else {
        names.push_back(std::move(name));
    }
}

}  // namespace pardo
