/*
 * Turns the text typed into an item-name field into an item, or offers the names that begin with
 * it in a list under the field. When an edit ends, processEvent calls takeTypedText, which tries
 * the text as a full name, then checks that some name begins with it, and then opens the pick
 * list. The check and the list both use PickLineCollector, so they follow the same rules. Each
 * line carries the group of its name, by which choose narrows the scope before it resolves the
 * name and gives the item to the field. The list holds a reference to the field, so the field must
 * outlive it.
 */
#include "runtime/builtin/picklist/ItemPickList.h"

#include <algorithm>
#include <unordered_set>

#include "runtime/builtin/options/OptionsWindows.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {
namespace {

const BuiltInWindowRow kPickListRow{.windowId = ItemPickList::kWindowId, .templateId = ItemPickList::kWindowId};

constexpr char kHashMark = '#';
/// The # items up to this number are listed only for a text that names a number.
constexpr int16_t kLastNumberedHashItem = 60;
/// A # name with this second character is never offered.
constexpr char kHiddenHashMark = '?';
constexpr int32_t kNoNameBegins = 822;
constexpr int32_t kCatalogCommand = 60;
/// The pick list is never shorter than this many lines.
constexpr int kLeastLines = 7;
/// The pick list's corner lies this far left of and above the field's lower-left corner.
constexpr int kCornerOverlap = 1;
/// Event code of the description that ends a list without choosing, besides cancel.
constexpr int32_t kCloseCode = 9;
constexpr int32_t kDeactivatedCategory = 10;

// Zero is left out, so "#0" is treated as a # text without a number.
bool isNumberDigit(char character) {
    return character >= '1' && character <= '9';
}

/// A text of one digit from 1 to 8 stands for a numbered item when the field has the number option.
bool isNumberText(std::string_view text) {
    return text.size() == 1 && text.front() >= ItemNameField::kFirstDigit && text.front() <= ItemNameField::kLastDigit;
}

/// The rules by which one walk over the names becomes the pick list's lines.
class PickLineCollector {
public:
    // m_hashNumber is computed from m_hashText, so the members must stay declared in this order.
    PickLineCollector(const ItemScope& scope, std::string_view text, bool numberOption)
        : m_scope(scope),
          m_text(text),
          m_numberOption(numberOption),
          m_qualified(text.find(settings().pathSeparator) != std::string_view::npos),
          m_hashText(!text.empty() && text.front() == kHashMark),
          m_hashNumber(m_hashText && text.size() > 1 && isNumberDigit(text[1])) {}

    std::vector<PickLine> collect() {
        itemNames().visitNamesWithPrefix(m_scope, m_text, [this](const ItemRef& item, std::string_view name) {
            return take(item.groupCode(), item.itemNumber(), name);
        });
        // The lines are moved out, so a collector serves for one walk only.
        return std::move(m_lines);
    }

private:
    /// False ends the walk.
    bool take(int32_t group, int16_t number, std::string_view name) {
        // System items follow their own rules and do not pass the tests below.
        if (item_group::isSystem(group)) return takeHashItem(number, name);
        // A text with the path separator asks for a field of a file class, so local and class
        // variables are passed over. Returning true skips the name but lets the walk go on.
        if (m_qualified && !isGeneral(group)) return true;
        if (group == item_group::kLocalVariables && m_scope.methodWord == 0) return true;
        if (group == item_group::kClassVariables && m_scope.classWord == 0) return true;
        // The first group that brings a name keeps it: once a local variable is listed, a library
        // variable of the same name gets no second line.
        if (!m_listed.insert(std::string(name)).second) return true;
        m_lines.push_back({std::string(name), group});
        // The number option ends the walk after the first line added here; # items do not end it.
        return !m_numberOption;
    }

    bool takeHashItem(int16_t number, std::string_view name) {
        if (!m_hashText || m_qualified || m_hashDone) return true;
        if (name.size() > 1 && name[1] == kHiddenHashMark) return true;
        // For "#" or "#A" the items up to 60 are passed over. For "#5" they are allowed, and
        // m_hashDone then stops further # items after the first one listed.
        if (!m_hashNumber && number <= kLastNumberedHashItem) return true;
        m_listed.insert(std::string(name));
        // Filed under the local variables' group so that scopeForDatum leaves the whole scope in
        // place.
        m_lines.push_back({std::string(name), item_group::kLocalVariables});
        m_hashDone = m_hashNumber;
        return true;
    }

    static bool isGeneral(int32_t group) {
        return group != item_group::kLocalVariables && group != item_group::kClassVariables;
    }

    // The scope and the text are only referred to, so both must outlive the collector;
    // collectPickLines uses it within a single expression.
    const ItemScope& m_scope;
    std::string_view m_text;
    bool m_numberOption;
    bool m_qualified;
    bool m_hashText;
    bool m_hashNumber;
    bool m_hashDone = false;
    std::vector<PickLine> m_lines;
    std::unordered_set<std::string> m_listed;
};

/// Moves the rectangle by the least that puts it inside the area, its top-left corner first.
ScreenRect keptInside(ScreenRect rect, const ScreenRect& area) {
    // In an area from 0 to 800, a rectangle from 700 to 900 moves by -100. One from 100 to 1000 is
    // too wide and also moves by -100: the outer max keeps its left edge at 0 and lets the right
    // edge stick out.
    const int dx = std::max(area.left - rect.left, std::min(0, area.right - rect.right));
    const int dy = std::max(area.top - rect.top, std::min(0, area.bottom - rect.bottom));
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

}  // namespace

std::vector<PickLine> collectPickLines(const ItemScope& scope, std::string_view text, bool numberOption) {
    return PickLineCollector(scope, text, numberOption).collect();
}

std::optional<PickLine> nextItemWithPrefix(const ItemScope& scope, std::string_view text) {
    // Passed as the number option, which cuts the walk short, since only the front line is wanted.
    constexpr bool kFirstOnly = true;
    std::vector<PickLine> first = collectPickLines(scope, text, kFirstOnly);
    if (first.empty()) return std::nullopt;
    return std::move(first.front());
}

// Works on a copy, so the scope that the pick list was opened with stays whole.
ItemScope scopeForDatum(ItemScope scope, int32_t datum) {
    if (datum == item_group::kClassVariables) {
        scope.methodWord = 0;
    } else if (datum != item_group::kLocalVariables) {
        scope.methodWord = 0;
        scope.classWord = 0;
    }
    return scope;
}

// The pick list.

ItemPickList::ItemPickList(const BuiltInWindowRow& row, Library* library, ItemNameField& field, const ItemScope& scope,
                           std::string text, bool numberOption)
    : BuiltInWindow(row, library),
      m_field(field),
      m_scope(scope),
      m_text(std::move(text)),
      m_numberOption(numberOption) {}

ItemPickList* ItemPickList::openFor(ItemNameField& field, const ItemScope& scope, std::string_view text,
                                    bool numberOption) {
    // The text is copied because the window lives on after the caller's view may have gone.
    return openWindow<ItemPickList>(kPickListRow, scope.library, field, scope, std::string(text), numberOption);
}

// Null when the control is not a ListField, which the callers test for.
ListField* ItemPickList::list() const {
    return dynamic_cast<ListField*>(&control(kList));
}

void ItemPickList::build() {
    fill();
    placeUnderField();
}

void ItemPickList::fill() {
    ListField* lines = list();
    if (!lines) return;
    lines->setUpdateMode(false);
    lines->clear();
    const std::vector<PickLine> found = collectPickLines(m_scope, m_text, m_numberOption);
    // m_linesFound is both the line number, counted from 1, and the total that takeTypedText asks
    // for. It is not reset here, so fill relies on running once, from build.
    for (const PickLine& line : found) (void)lines->insertLine(++m_linesFound, line.text, line.datum);
    if (m_linesFound > 0) lines->setCurrentLine(1);
    lines->setUpdateMode(true);
    lines->refresh();
}

void ItemPickList::placeUnderField() {
    NativeWindow* native = nativeWindow();
    WindowObject* fieldWindow = m_field.window();
    NativeWindow* fieldNative = fieldWindow ? fieldWindow->nativeWindow() : nullptr;
    if (!native || !fieldNative) return;
    const ScreenRect templateRect = native->getRect();
    const ScreenRect field = m_field.rect();
    const ScreenPoint corner = fieldNative->toMainClient({field.left, field.bottom});
    const int room = fieldNative->getRect().bottom - corner.y;
    const ListField* lines = list();
    const int least = kLeastLines * (lines ? lines->lineHeight() : 0);
    // With a template 200 high and lines of 16, the least is 112: a room of 120 gives a height of
    // 120, a room of 50 gives 112.
    const int height = std::max(std::min(templateRect.height(), room), least);
    const ScreenRect wanted =
        ScreenRect::ofSize(corner.x - kCornerOverlap, corner.y - kCornerOverlap, templateRect.width(), height);
    // The least height can reach below the field's window, so the result is pushed back into the
    // main window's area.
    native->move(keptInside(wanted, windowManager().mainClient()));
    if (ListField* shown = list()) {
        // The frame is the outer rectangle, the other the inner one.
        const ScreenRect client = native->getFrameRect();
        shown->setRect(ScreenRect::ofSize(0, 0, client.width(), client.height()));
    }
}

bool ItemPickList::choose(int32_t line) {
    const ListField* lines = list();
    // Also turns away a current line of 0, so a double click without a chosen line sets nothing.
    if (!lines || line < 1 || line > lines->lineCount()) return false;
    const ItemScope scope = scopeForDatum(m_scope, lines->getLineDatum(line));
    const std::optional<ItemRef> item = itemNames().resolveItemName(scope, lines->lineText(line));
    if (!item) return false;
    // The field gets the narrowed scope, not the one the list was opened with.
    m_field.setItem(scope, *item, m_numberOption);
    return true;
}

bool ItemPickList::takeSingleMatch() {
    // The choice comes before closing because choose reads the line from the list.
    const bool taken = m_linesFound == 1 && choose(1);
    closeWindow();
    return taken;
}

bool ItemPickList::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    // A double click on a line comes as the list's chosen line, once the second press is released.
    const bool chosen = action.is(WindowAction::Kind::DoubleClick);
    if (chosen)
        if (const ListField* lines = list()) (void)choose(lines->currentLine());
    const bool ends = chosen || action.is(WindowAction::Kind::Cancel) || action.described.eventNumber == kCloseCode ||
                      action.described.category == kDeactivatedCategory;
    // A double click closes the list even when its name no longer resolves; the field then keeps
    // what it had.
    if (ends) closeWindow();
    return ends;
}

// The field.

PickingItemNameField* PickingItemNameField::replacePlaceholder(ScreenObject& placeholder) {
    // The cast holds because the lambda makes only fields of this class.
    return static_cast<PickingItemNameField*>(
        replacePlaceholderWith(placeholder, [](const ControlFieldRequest& request) -> std::unique_ptr<ItemNameField> {
            return std::make_unique<PickingItemNameField>(request);
        }));
}

bool PickingItemNameField::takeTypedText() {
    const std::string typed(editor().text());
    const std::string_view text = withoutSpaces(typed, true, true);
    // An empty text clears the item and needs no list, so the event goes on to ItemNameField.
    if (text.empty()) {
        setItem(scope(), ItemRef(), numberOption());
        return false;
    }
    // A lone digit is not looked up as a name here; false leaves it to
    // ItemNameField::processEvent.
    if (numberOption() && isNumberText(text)) return false;
    std::optional<ItemRef> item = itemNames().resolveItemName(scope(), typed);
    std::string spelled = typed;
    if (!item) {
        // Spaces behind the separator stand for the underscores of a field's name.
        if (const size_t separator = spelled.find(settings().pathSeparator); separator != std::string::npos)
            std::replace(spelled.begin() + static_cast<std::ptrdiff_t>(separator), spelled.end(), ' ', '_');
        // With a dot as separator, "My File.unit price" is tried again as "My File.unit_price";
        // spaces before the separator stay.
        if (spelled != typed) item = itemNames().resolveItemName(scope(), spelled);
    }
    if (item && item->hasLiveObject()) {
        setItem(scope(), *item, numberOption());
        return false;
    }
    // Asked before a window is opened. An item that resolved but has no live object gets no alert
    // and goes on to the pick list.
    if (!item && !nextItemWithPrefix(scope(), spelled)) {
        alertMessage(kNoNameBegins);
        return true;
    }
    ItemPickList* pickList = ItemPickList::openFor(*this, scope(), spelled, numberOption());
    if (!pickList) return false;
    if (WindowObject* own = window())
        if (NativeWindow* native = own->nativeWindow()) native->setFocus();
    // With no line or just one there is nothing to pick, so the list closes again and the event
    // goes on as usual.
    if (pickList->linesFound() <= 1) {
        (void)pickList->takeSingleMatch();
        return false;
    }
    // Two or more lines need the user, so the list comes to the front and true keeps the event
    // from ItemNameField.
    if (NativeWindow* native = pickList->nativeWindow()) native->bringToFront(true);
    return true;
}

void PickingItemNameField::processEvent(Event& event, EventSlot& slot) {
    EventDescription description;
    if (scope().library && event.describe(description)) {
        // takeTypedText stands last because it has effects: it must run only for an edit that
        // ended without cancel.
        if (description.category == WindowAction::kEditedCategory &&
            description.eventNumber != WindowAction::kCancelCode && takeTypedText()) {
            slot.setNull();
            return;
        }
        constexpr int32_t kEnteredCategory = 1, kEnteredReportedCategory = 2;
        const bool typing =
            description.category == kEnteredCategory || description.category == kEnteredReportedCategory;
        if (typing && runtimeOptions().catalogOnTyping && !m_catalogOpened) {
            // Set before the text is looked at, so only the first typing event can open the
            // catalog, and only if the field is empty then.
            m_catalogOpened = true;
            // Queued rather than run at once, so ItemNameField handles the present event first.
            if (editor().text().empty()) mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(kCatalogCommand));
        }
    }
    ItemNameField::processEvent(event, slot);
}

}  // namespace pardo
