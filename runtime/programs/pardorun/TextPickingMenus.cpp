// The menus that a context press opens on a name that the runtime drew, while the debugger runs.

#include <optional>
#include <string>
#include <vector>

#include "ProgramServices.h"
#include "runtime/builtin/itemmenus/ClassMenu.h"
#include "runtime/builtin/itemmenus/ItemMenu.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ItemWindow.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "runtime/windows/DevTools.h"

namespace pardo {

namespace {

constexpr char kNameSeparator = '.';
/// Longer names are not looked up.
constexpr size_t kLongestName = 200;
/// The menu opens a little below the point, so that the name stays readable.
constexpr int kMenuDrop = 4;

bool isNamePart(char character) {
    return isAlphaChar(character) || (character >= '0' && character <= '9') ||
           std::string_view("_#$%").find(character) != std::string_view::npos ||
           static_cast<uint8_t>(character) >= 0x80;
}

/// Where the name that holds `position` begins (backwards, over qualifying names too) or ends (forwards, within
/// its own part).
size_t scanNameBoundary(std::string_view text, size_t position, bool forwards) {
    if (forwards) {
        while (position < text.size() && isNamePart(text[position])) ++position;
        return position;
    }
    while (position > 0 && (isNamePart(text[position - 1]) || text[position - 1] == kNameSeparator)) --position;
    while (position < text.size() && text[position] == kNameSeparator) ++position;
    return position;
}

}  // namespace

std::optional<ItemScope> DebuggerTextPicking::scopeOf(const ScreenObject& object) {
    const NativeWindow* native = object.nativeWindow();
    if (auto* shown = native ? dynamic_cast<const ItemWindow*>(native->windowObject()) : nullptr) return shown->scope();
    // A method's lines name its own variables: those of the instance that the editor shows, the stopped one too.
    if (auto* editor = native ? dynamic_cast<const MethodEditorWindow*>(native->windowObject()) : nullptr)
        if (const MethodInstance* instance = editor->methodInstance()) return instance->itemScope();
    return itemNames().currentNamingScope();
}

bool DebuggerTextPicking::isOn() const {
    return devTools().isDebugMode();
}

std::vector<std::string_view> DebuggerTextPicking::namesAt(std::string_view text, int index) {
    std::vector<std::string_view> names;
    const auto at = static_cast<size_t>(index - 1);
    if (index < 1 || at >= text.size() || !isNamePart(text[at])) return names;
    const size_t start = scanNameBoundary(text, at, false);
    for (size_t end = scanNameBoundary(text, at, true);;) {
        const std::string_view name = text.substr(start, end - start);
        if (name.size() > kLongestName) break;
        names.push_back(name);
        // A name part that follows over a separator may complete the name.
        if (end + 1 >= text.size() || text[end] != kNameSeparator || !isNamePart(text[end + 1])) break;
        end = scanNameBoundary(text, end + 1, true);
    }
    return names;
}

bool DebuggerTextPicking::showItemMenuForCapturedText(ScreenObject& object, std::string_view text, int index,
                                                      ScreenPoint point) {
    NativeWindow* native = object.nativeWindow();
    const std::optional<ItemScope> scope = native ? scopeOf(object) : std::nullopt;
    if (!scope) return false;
    const ScreenPoint menuPoint{point.x, point.y + kMenuDrop};
    for (const std::string_view name : namesAt(text, index)) {
        if (const std::optional<ItemRef> item = itemNames().resolveItemName(*scope, name)) {
            popupItemMenu(*native, *item, menuPoint);
            return true;
        }
        if (scope->library)
            if (const auto found = scope->library->findClass(name, ClassFilter{}); found) {
                popupClassMenu(*native, {scope->library, found->number}, menuPoint);
                return true;
            }
    }
    return false;
}

}  // namespace pardo
