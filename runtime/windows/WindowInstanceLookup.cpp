// Finding the open window instances, and their fields by number or by the item that they show.

#include <algorithm>
#include <charconv>
#include <functional>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {

// Walks the native window list to find window instances, then searches their fields. The other
// window searches build on windowInstances, whose first entry counts as the top window. In
// findFieldByName, text that begins with a digit is looked up as a field number in the top window
// alone, and other text is resolved to an item that is compared with the field definitions. Both
// ways use matchIn, which can also look into the columns of a grid.
FieldObject* findFieldObject(const WindowInstance& window, int32_t n) {
    return window.findField(n);
}

void openWindowInstanceOfClass(Library& library, ClassNumber classNumber) {
    // A window that is closing is not found here, so a new one is opened beside it.
    if (WindowInstance* open = findWindowInstanceOfClass(&library, classNumber)) {
        open->nativeWindow()->bringToFront(true);
        return;
    }
    (void)WindowInstance::openInstance(library, classNumber, false, true);
}

WindowInstance* findWindowByKey(uint32_t serial) {
    for (WindowInstance* window : windowInstances())
        if (window->serial() == serial) return window;
    return nullptr;
}

// Keeps the order of the native window list, on which topWindowInstance and the searches for a
// first match depend.
std::vector<WindowInstance*> windowInstances(bool includeClosing) {
    std::vector<WindowInstance*> found;
    for (NativeWindow* window = firstWindowList().front(); window; window = window->nextInList()) {
        if (window->windowId() != WindowInstance::kWindowId) continue;
        if (!includeClosing && (window->isClosing() || window->isDestroyed())) continue;
        // The cast leaves out a window whose object is missing or is no window instance, so
        // callers get no null entries.
        if (auto* instance = dynamic_cast<WindowInstance*>(window->windowObject())) found.push_back(instance);
    }
    return found;
}

WindowInstance* topWindowInstance() {
    const std::vector<WindowInstance*> all = windowInstances();
    return all.empty() ? nullptr : all.front();
}

WindowInstance* findWindowInstanceOfClass(const Library* library, ClassNumber classNumber) {
    for (WindowInstance* window : windowInstances())
        if (&window->library() == library && window->classNumber() == classNumber) return window;
    return nullptr;
}

// Translates a field's number() into its fieldNumber(), two separate numberings; 0 means that no
// field matches.
int32_t fieldNumberOfObject(const WindowInstance& window, int32_t childIdentifier) {
    for (FieldObject* field : window.fields())
        if (field->number() == childIdentifier) return field->fieldNumber();
    return 0;
}

bool isListLikeField(const FieldObject& field) {
    // These are objectKind() values; refreshListLikeField passes over a field of any other kind.
    constexpr int32_t kListLikeKinds[] = {1027, 1030, 1033, 1035};
    return std::ranges::find(kListLikeKinds, field.objectKind()) != std::end(kListLikeKinds);
}

void refreshListLikeField(FieldObject& field) {
    if (isListLikeField(field)) field.redisplayValue();
}

namespace {

/// The positive number that a text of digits gives; none for any other text.
std::optional<int32_t> numberOfDigits(std::string_view digits) {
    int32_t number = 0;
    const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole text must be used up: "12" gives 12, while "12a" stops early, "0" is not positive
    // and "99999999999" overflows, so these give none.
    if (failure != std::errc() || end != digits.data() + digits.size() || number <= 0) return std::nullopt;
    return number;
}

/// Tells the fields that a search takes by their definitions.
using FieldTest = std::function<bool(const FieldDefinition&)>;

/// What a search finds in a field: 0 when it takes the field itself, the field number of a column of the field's
/// grid when it takes that (and columns are searched), none when it takes neither.
std::optional<int32_t> matchIn(const FieldObject& field, const FieldTest& takes, bool withColumns) {
    // The field itself is tried before its columns, so a grid that matches is reported as 0 even
    // when one of its columns matches too.
    if (takes(field.definition())) return 0;
    const auto* grid = withColumns ? dynamic_cast<const GridField*>(&field) : nullptr;
    if (!grid) return std::nullopt;
    for (size_t c = 0; c < grid->columnCount(); ++c)
        if (takes(grid->columnDefinition(c))) return grid->columnDefinition(c).number;
    return std::nullopt;
}

std::optional<NamedField> fieldByNumber(std::string_view digits, bool withColumns) {
    const std::optional<int32_t> number = numberOfDigits(digits);
    WindowInstance* top = number ? topWindowInstance() : nullptr;
    if (!top) return std::nullopt;
    // A field that has the number wins over a grid column with the same number.
    if (FieldObject* field = top->findField(*number)) return NamedField{top, field};
    const FieldTest numbered = [&](const FieldDefinition& definition) { return definition.number == *number; };
    // An empty result compares as less than 0, so this one test passes over fields without a match
    // as well as a 0.
    for (FieldObject* field : top->fields())
        if (const std::optional<int32_t> column = matchIn(*field, numbered, withColumns); column > 0)
            return NamedField{top, field, *column};
    return std::nullopt;
}

}  // namespace

std::optional<NamedField> findFieldByName(const ItemScope& scope, std::string_view text, bool allWindows,
                                          bool preferEnabled, bool withColumns) {
    if (text.empty()) return std::nullopt;
    // The first character alone decides: "12a" fails as a number and is not tried as an item name.
    if (text.front() >= '0' && text.front() <= '9') return fieldByNumber(text, withColumns);
    const std::optional<ItemRef> item = itemNames().resolveItemName(scope, text);
    if (!item || item->isEmpty()) return std::nullopt;
    const FieldTest shows = [&](const FieldDefinition& definition) { return definition.value.sameItem(*item); };
    std::optional<NamedField> disabled;
    std::vector<WindowInstance*> windows = windowInstances();
    // Keeps only the top window. The check for an empty list matters, as resize would otherwise
    // add a null window.
    if (!allWindows && !windows.empty()) windows.resize(1);
    for (WindowInstance* window : windows)
        for (FieldObject* field : window->fields()) {
            const std::optional<int32_t> column = matchIn(*field, shows, withColumns);
            if (!column) continue;
            const NamedField found{window, field, *column};
            // For a column, it is the grid that is asked whether it is disabled.
            if (!preferEnabled || !field->isDisabled()) return found;
            // Only the first disabled match is kept, and the search goes on. If the top window
            // shows the item in a disabled field and the next one in an enabled field, a search of
            // all windows returns the second.
            if (!disabled) disabled = found;
        }
    return disabled;
}

}  // namespace pardo
