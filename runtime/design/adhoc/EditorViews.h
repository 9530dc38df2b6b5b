#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/builtin/WindowAction.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo::editor_view {

/// The views of a class editor frame, one shown at a time.
enum View : int32_t { kNone = 0, kQuery = 1, kLayout = 2, kOutput = 3 };

/// The frame's commands: its buttons 11 to 23 are these less 7090.
enum Command : int32_t {
    kShowQuery = 7101,
    kShowLayout = 7102,
    kRunToOutput = 7103,
    kRunAgainToOutput = 7104,
    kNewFromTemplate = 7105,
    kDocumentSettings = 7106,
    kClose = 7107,
    kSave = 7108,
    kSaveAs = 7109,
    kRevert = 7110,
    kPrinterSetup = 7111,
    kPrint = 7112,
    kPrintAsking = 7113,
    kNextView = 7193,
};
constexpr int32_t kButtonBase = 7090;
constexpr int32_t kFirstButton = 11;
constexpr int32_t kLastButton = 23;

/// The frame's command of a click on one of the view buttons that every part shows; 0 for any other action.
inline int32_t buttonCommand(const WindowAction& action) {
    if (action.kind != WindowAction::Kind::Click) return 0;
    if (action.control < kFirstButton || action.control > kLastButton) return 0;
    return kButtonBase + action.control;
}

/// The text with its first "$" replaced by the value, as the editor's titles and questions name a document.
inline std::string withDollar(TextId text, std::string_view value) {
    CountedString counted(resourceText(text));
    counted.substituteDollar(value);
    return std::string(counted.view());
}

}  // namespace pardo::editor_view
