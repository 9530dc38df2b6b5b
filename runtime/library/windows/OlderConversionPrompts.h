#pragma once

#include <string>
#include <string_view>

#include "runtime/foundation/core/Service.h"
#include "runtime/library/older/OlderConversion.h"

namespace pardo {

/// Question 508 with the file's path, shortened from its start behind "..." where the question would reach
/// `kConversionQuestionLimit` characters.
constexpr size_t kConversionQuestionLimit = 144;
std::string libraryConversionQuestion(std::string_view path);

/// Asks the user, in an alert with yes and no, whether to convert the older library of that path.
bool confirmLibraryConversion(std::string_view path);

/// The conversion of older libraries asks the user first. Installed for its lifetime.
class OlderConversionPrompts final : public OlderConversionHost {
public:
    bool confirmLibraryConversion(std::string_view path) override { return pardo::confirmLibraryConversion(path); }

private:
    Service<OlderConversionHost>::Scope m_scope{*this};
};

}  // namespace pardo
