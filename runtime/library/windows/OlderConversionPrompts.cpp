#include "runtime/library/windows/OlderConversionPrompts.h"

#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr TextId kQuestion{508};
constexpr std::string_view kShortened = "...";
constexpr std::string_view kPlaceholder = "$";

}  // namespace

std::string libraryConversionQuestion(std::string_view path) {
    std::string question(resourceText(kQuestion));
    const size_t slot = question.find(kPlaceholder);
    if (slot == std::string::npos) return question;
    const size_t text = question.size() - kPlaceholder.size();
    const size_t room = kConversionQuestionLimit - 1 - std::min(text, kConversionQuestionLimit - 1 - kShortened.size());
    std::string name(path);
    if (name.size() > room) name = std::string(kShortened) + name.substr(name.size() - (room - kShortened.size()));
    question.replace(slot, kPlaceholder.size(), name);
    return question;
}

bool confirmLibraryConversion(std::string_view path) {
    return askYesNo(static_cast<int32_t>(kQuestion), libraryConversionQuestion(path));
}

}  // namespace pardo
