/*
 * Runs the window that shows and edits the properties of a layout view's current item. The item is
 * described in m_working, with m_saved as the copy that Revert puts back, and a pane of template
 * fields below the kind list changes with the item's kind and the detail chosen. An action passes
 * from handleAction, inside one undoable change of the view, to takeAction, which first stores a
 * text box being left and then runs a command or applies the control. Formats and masks go through
 * FormatSource, which hides whether their entries come from a format table or the date formats.
 * The view can go before the window, so it is asked for anew at each entry.
 */
#include "runtime/design/layout/DesignPropertiesWindow.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/design/layout/PropertyRules.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fields/EntryMask.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/systemtables/FormatTables.h"
#include "runtime/systemtables/SystemTables.h"
#include "runtime/widgets/templates/TemplateWindows.h"

namespace pardo {
namespace {

/// The design commands that the window's buttons give the view.
constexpr int32_t kSaveCommand = 2;
constexpr int32_t kViewCommand6 = 6;
/// The view's close box.
constexpr int32_t kCloseBoxEvent = 10;
/// The kind list reads its texts up to the first empty one, at most this many.
constexpr int kMostRunTexts = 99;

/// The Edit menu as it opens, and its commands.
bool isEditMenuEvent(int32_t code) {
    // The range test relies on the Edit commands being numbered without a gap from cut to undo.
    return (code >= kUiCut && code <= kUiUndo) || code == kUiMenuOpening;
}

}  // namespace

// Joins the texts numbered from first onwards into one choice string: texts "A", "B" and then an
// empty one give A and B with one separator between them. An empty first text gives an empty
// string.
std::string textRun(int32_t first) {
    std::string joined;
    for (int n = 0; n < kMostRunTexts; ++n) {
        const std::string_view text = resourceText(TextId{first + n});
        if (text.empty()) break;
        if (n > 0) joined += ComboField::kChoiceSeparator;
        joined += text;
    }
    return joined;
}

DesignPropertiesWindow::DesignPropertiesWindow(const BuiltInWindowRow& row, Library* library, LayoutView& view)
    : BuiltInWindow(row, library), m_view(handleOf(static_cast<ScreenObject*>(&view))) {}

// The area control only marks where panes go: its rectangle is kept as the origin for template
// fields, and the control itself is hidden.
void DesignPropertiesWindow::build() {
    ScreenObject& area = control(kPaneArea);
    m_paneArea = area.rect();
    area.setVisible(false);
    setChecked(kFollowToggle, m_follow);
}

ComboField* DesignPropertiesWindow::combo(int32_t id) const {
    return dynamic_cast<ComboField*>(findChild(id));
}

// The flag outlives this call: leaveTypedBox and handleAction read it to learn that a text was
// refused, or that the focus is to stay.
void DesignPropertiesWindow::keepFocusIn(int32_t id) {
    m_focusKept = true;
    setCurrentField(findChild(id));
}

// Writes m_working to the current item. The item is invalidated before the store, while the list
// still holds its former state. Unless the store reports that it reread the item, m_working is
// described again from the list, so that the controls show what was really kept.
void DesignPropertiesWindow::storeWorking() {
    LayoutView* shown = view();
    if (shown == nullptr) return;
    ItemList list(*shown);
    if (!list.selectItem(shown->currentItem())) return;
    list.invalidateItem();
    const StoreOutcome outcome = list.storeItemDescriptor(m_working, true);
    if (!outcome.reread) list.describeItem(m_working, true);
    shown->itemsStored();
}

void DesignPropertiesWindow::revertItem() {
    m_working = m_saved;
    storeWorking();
    showItem(false);
}

void DesignPropertiesWindow::showItemTitle(ItemList& items) {
    constexpr TextId kTitleText{4526};
    if (NativeWindow* native = nativeWindow())
        native->setTitle(std::string(resourceText(kTitleText)) +
                         std::to_string(items.itemIdent() + ItemList::kIdentityBase));
}

// An inverted box shows the absence of its option: with the option set, true != true leaves it
// unchecked. A box is enabled only if the caller allows it and the option applies to the item.
void DesignPropertiesWindow::refreshOptionBox(int32_t id, bool inverted, bool allowed) {
    setChecked(id, m_working.options.contains(id) != inverted);
    enableControl(id, allowed && m_working.applicable.contains(id));
}

// The click goes to the box first, because the option is then taken from the box's state. A
// checked inverted box removes its option, the mirror of refreshOptionBox.
void DesignPropertiesWindow::applyOptionBox(int32_t id, bool inverted) {
    checkBoxClicked(id);
    if (isChecked(id) != inverted)
        m_working.options.add(id);
    else
        m_working.options.remove(id);
}

namespace {

constexpr TextId kFormatKinds{4550};
/// The format kinds that column 38 keeps, and the tables whose entries they offer.
constexpr int32_t kNumberFormats = 0, kDateFormats = 1, kBooleanFormats = 2, kTextFormats = 3;
// The first character of a stored format tells its form: "05" refers to entry 5 of the table, and
// "1" followed by a text is that text as typed.
constexpr char kTableReference = '0', kTypedFormat = '1';
/// The templates of the token buttons of each format kind; a kind beyond these keeps its template number in the
/// high half of its column-38 value.
constexpr int32_t kNumberTokens = 450, kBooleanTokens = 451, kDateTokens = 452, kTextTokens = 453;
constexpr int kTemplateShift = 16;

/// The format table of a kind (1 numbers, 2 booleans, 3 texts); 0 for the date formats and kinds without one.
int tableOfKind(int32_t kind) {
    switch (kind) {
        case kNumberFormats: return 1;
        case kBooleanFormats: return 2;
        case kTextFormats: return 3;
        default: return 0;
    }
}

// A kind without a template of its own carries the number in its upper 16 bits: 0x01C60000 gives
// 454. The shift is made unsigned so that a set top bit is not spread into the result. A small
// unknown kind gives 0, which means no token buttons.
int32_t tokenTemplateOf(int32_t kind) {
    switch (kind) {
        case kNumberFormats: return kNumberTokens;
        case kDateFormats: return kDateTokens;
        case kBooleanFormats: return kBooleanTokens;
        case kTextFormats: return kTextTokens;
        default: return static_cast<int32_t>(static_cast<uint32_t>(kind) >> kTemplateShift);
    }
}

/// The table that a format or mask field offers its entries from, and where a changed entry is kept.
class FormatSource {
public:
    // A mask takes the mask table whatever the item's format kind is, so even an item with date
    // formats gets its masks from there.
    FormatSource(Library& library, bool mask, int32_t kind)
        : m_library(library),
          m_table(mask ? static_cast<int>(FormatTableType::Masks) : tableOfKind(kind)),
          m_dates(!mask && kind == kDateFormats) {}

    // Entries are numbered from 1 to this count. A kind with neither a table nor date formats has
    // 0, which leaves its choice list empty and firstEmpty at 0.
    int count() const {
        if (m_dates) return system_tables::dateFormatCount(&m_library);
        return m_table != 0 ? FormatTable::kEntryCount : 0;
    }
    std::string entry(int n) const {
        return m_dates ? system_tables::dateFormatEntry(&m_library, n, true)
                       : system_tables::getFormatTableEntry(&m_library, m_table, n);
    }
    /// The first entry that holds nothing; 0 when every entry holds a format.
    int firstEmpty() const {
        for (int n = 1; n <= count(); ++n)
            if (entry(n).empty()) return n;
        return 0;
    }
    /// Puts the text into entry n and writes the table into the library.
    bool store(int n, std::string_view text) {
        // The entry is changed in the loaded table first and the whole table is then saved, so
        // false can also mean that the change was made but not written.
        if (m_dates) {
            system_tables::setDateFormatText(m_library, n, text);
            return system_tables::saveDateFormats(m_library) == DataFileError::None;
        }
        return system_tables::setFormatTableEntry(m_library, m_table, n, text) &&
               system_tables::saveFormatTable(m_library, static_cast<FormatTableType>(m_table)) == DataFileError::None;
    }
    /// The item's stored form of a text: a reference to the entry that holds it, else the text.
    std::string encode(std::string_view text) const {
        // Dates and kinds without a table have m_table 0, which is raised to 1 for the call;
        // m_dates tells the dates apart. A text that cannot be encoded becomes an empty stored
        // form.
        return system_tables::encodeFormatReference(&m_library, text, std::max(m_table, 1), m_dates).value_or("");
    }
    /// The validator of the kind: numbers, booleans and texts have one; masks are checked by their own.
    std::optional<std::string> refusal(std::string_view text) const {
        if (m_table == static_cast<int>(FormatTableType::Masks)) return validateMaskText(text);
        return system_tables::validateFormatText(text, m_dates ? 0 : m_table);
    }

private:
    Library& m_library;
    // 0 for the date formats, which m_dates marks, and for a kind that has no table.
    int m_table;
    bool m_dates;
};

bool isTokenControl(int32_t id) {
    using W = DesignPropertiesWindow;
    return (id >= W::kFirstToken && id <= W::kLastToken) || (id >= W::kFirstTokenLabel && id <= W::kLastTokenLabel);
}

}  // namespace

// A pane's format field is preferred to its mask field; 0 means that the pane has neither.
int32_t DesignPropertiesWindow::formatField() const {
    if (hasControl(kFormatText)) return kFormatText;
    return hasControl(kMaskText) ? kMaskText : 0;
}

// The result says whether the control is one of the three handled here, not whether it was filled:
// it is true even when the item cannot be selected or the field is missing.
bool DesignPropertiesWindow::refreshFormatControl(int32_t id) {
    LayoutView* shown = view();
    if (shown == nullptr || (id != kFormatText && id != kFormatKind && id != kMaskText)) return false;
    ItemList list(*shown);
    if (!list.selectItem(shown->currentItem())) return true;
    const int32_t kind = list.getItemValue38();
    ComboField* field = combo(id);
    if (field == nullptr) return true;
    if (id == kFormatKind) {
        field->setChoices(resourceText(kFormatKinds));
        (void)field->selectChoice(kind + 1);
        return true;
    }
    const bool mask = id == kMaskText;
    const FormatSource source(shown->library(), mask, kind);
    // Formats may hold a "+" of their own: the choices are given one by one.
    std::vector<std::string> choices;
    m_formatEntries.clear();
    for (int n = 1; n <= source.count(); ++n) {
        std::string text = source.entry(n);
        if (text.empty()) continue;
        choices.push_back(std::move(text));
        m_formatEntries.push_back(n);
    }
    field->setChoiceList(choices);
    // The entry chosen for an earlier item must not remain, or Apply would overwrite it with this
    // item's text.
    m_chosenEntry = 0;
    const std::string stored(mask ? list.getItemMask(false).view() : list.getItemFormat(false).view());
    field->setText(stored.starts_with(kTypedFormat) ? stored.substr(1) : std::string(), false);
    if (stored.starts_with(kTableReference)) {
        // The entry's line of the choice list shows it, and Apply puts a changed text back into that entry.
        const auto line = std::ranges::find(m_formatEntries, std::atoi(stored.c_str() + 1));
        // A reference to an entry that is now empty finds no line; the field then stays blank and
        // no entry counts as chosen.
        if (line != m_formatEntries.end()) {
            (void)field->selectChoice(static_cast<int32_t>(line - m_formatEntries.begin()) + 1);
            m_chosenEntry = *line;
        }
    }
    return true;
}

// The caller must have found a live view and selected the item. A refusal shows the validator's
// words and keeps the focus in the field, which sets the flag that its callers look at.
bool DesignPropertiesWindow::validateFormatField(int32_t id, ItemList& list) {
    const FormatSource source(view()->library(), id == kMaskText, list.getItemValue38());
    const std::optional<std::string> refused = source.refusal(controlText(id));
    if (!refused) return true;
    alertMessage(0, *refused);
    keepFocusIn(id);
    return false;
}

// Encoding comes before storing, so a text that equals a table entry is kept as a reference and
// follows later changes of that entry.
void DesignPropertiesWindow::storeFormatField(int32_t id, ItemList& list) {
    const bool mask = id == kMaskText;
    const FormatSource source(view()->library(), mask, list.getItemValue38());
    const std::string stored = source.encode(controlText(id));
    if (mask)
        list.setItemMask(stored);
    else
        list.setItemFormat(stored);
    view()->itemsStored();
}

// Puts the field's text into the library's table and then into the item. The chosen entry is
// overwritten; without one the first empty entry is taken, and with a full table or an empty text
// the table is left alone. The table has to come first, since storeFormatField can only make a
// reference to an entry that already holds the text. The final refresh rebuilds the choices and
// selects that entry's line.
void DesignPropertiesWindow::applyToTable(int32_t id, ItemList& list) {
    FormatSource source(view()->library(), id == kMaskText, list.getItemValue38());
    const std::string typed = controlText(id);
    noteChosenEntry(id);
    const int entry = m_chosenEntry != 0 ? m_chosenEntry : source.firstEmpty();
    if (entry != 0 && !typed.empty()) (void)source.store(entry, typed);
    enableControl(kApplyButton, false);
    storeFormatField(id, list);
    (void)refreshFormatControl(id);
}

// A line outside the list changes nothing, so an entry picked earlier stays the target of Apply
// while its text is being edited.
void DesignPropertiesWindow::noteChosenEntry(int32_t id) {
    std::string text;
    ComboField* field = combo(id);
    const int32_t line = field ? field->getChoice(text) : 0;
    if (line >= 1 && static_cast<size_t>(line) <= m_formatEntries.size()) m_chosenEntry = m_formatEntries[line - 1];
}

// Adds the button's own text to the end of the field, wherever the caret was. The item is not
// stored yet; Apply is enabled and the focus goes back to the field for more typing.
void DesignPropertiesWindow::typeToken(int32_t button) {
    const int32_t id = formatField();
    if (id == 0) return;
    setControlText(id, controlText(id) + controlText(button));
    keepFocusIn(id);
    enableControl(kApplyButton, true);
}

// False leaves the action to other handling, both for a foreign control and for a kind of action
// that means nothing here. A refused text still gives true, since the alert has dealt with it.
bool DesignPropertiesWindow::applyFormatControl(const WindowAction& action) {
    using Kind = WindowAction::Kind;
    LayoutView* shown = view();
    const int32_t id = action.control;
    const bool token = id >= kFirstToken && id <= kLastToken;
    if (shown == nullptr || (id != kFormatText && id != kFormatKind && id != kMaskText && id != kApplyButton && !token))
        return false;
    ItemList list(*shown);
    if (!list.selectItem(shown->currentItem())) return true;
    if (token || id == kApplyButton) {
        if (!action.is(Kind::Click)) return false;
        if (token) {
            typeToken(id);
        } else if (const int32_t field = formatField(); field != 0 && validateFormatField(field, list)) {
            applyToTable(field, list);
        }
        return true;
    }
    if (id == kFormatKind) {
        if (!action.is(Kind::Click) && !action.is(Kind::Edited)) return false;
        enableControl(kApplyButton, false);
        std::string text;
        const int32_t line = combo(id) ? combo(id)->getChoice(text) : 0;
        // Choosing the kind that the item already has must not store it again or rebuild the token
        // buttons. The new kind is stored before the format field is refreshed, because the
        // refresh reads it back from the item to pick the table.
        if (line >= 1 && line - 1 != list.getItemValue38()) {
            list.setItemValue38(line - 1);
            shown->itemsStored();
            replaceTokenButtons(line - 1);
        }
        (void)refreshFormatControl(kFormatText);
        return true;
    }
    noteChosenEntry(id);
    // A pick from the field's list puts that entry's text up to be applied, as typing does.
    if (action.is(Kind::Click) && hasControl(kApplyButton)) enableControl(kApplyButton, true);
    // A click only changes what the field shows; the item takes the text when an edit is reported
    // or the field is left.
    if (!action.is(Kind::Edited) && !action.is(Kind::LeftForwards)) return false;
    if (!validateFormatField(id, list)) {
        // Typing enabled Apply; a text that is refused cannot be applied.
        if (hasControl(kApplyButton)) enableControl(kApplyButton, false);
        return true;
    }
    storeFormatField(id, list);
    // The item now has the text, but the table may not, so Apply stays on offer.
    if (hasControl(kApplyButton)) enableControl(kApplyButton, true);
    return true;
}

// Controls are remembered by number and looked up again, so one that has already gone is passed
// over.
void DesignPropertiesWindow::removePane() {
    for (const int32_t id : m_paneControls)
        if (ScreenObject* field = findChild(id)) (void)unlinkChild(*field);
    m_paneControls.clear();
    invalidate();
}

// New fields are appended to the window's children, so those from the former count onwards belong
// to this template. Their numbers are recorded for removePane, and in a window that is already
// open they are opened here.
void DesignPropertiesWindow::addPaneTemplate(int32_t form) {
    const size_t before = children().size();
    addTemplateFields(*this, form, m_paneArea.left, m_paneArea.top, 0, true);
    for (size_t n = before; n < children().size(); ++n) m_paneControls.push_back(children()[n]->number());
    if (isOpen())
        for (size_t n = before; n < children().size(); ++n) children()[n]->open();
}

void DesignPropertiesWindow::showPane(std::initializer_list<int32_t> templates) {
    removePane();
    for (const int32_t form : templates) addPaneTemplate(form);
    invalidate();
}

// The token buttons depend on the item's format kind as well as on the pane, so they are added
// once the format field exists. Apply starts disabled until a text is typed or picked.
void DesignPropertiesWindow::showFormatPane(int32_t form) {
    showPane({form});
    if (LayoutView* shown = view()) {
        ItemList list(*shown);
        if (list.selectItem(shown->currentItem())) replaceTokenButtons(list.getItemValue38());
    }
    if (hasControl(kApplyButton)) enableControl(kApplyButton, false);
}

// Swaps only the token buttons and their labels, leaving the rest of the pane with whatever the
// user has typed there.
void DesignPropertiesWindow::replaceTokenButtons(int32_t formatKind) {
    for (auto at = m_paneControls.begin(); at != m_paneControls.end();) {
        if (!isTokenControl(*at)) {
            ++at;
            continue;
        }
        if (ScreenObject* field = findChild(*at)) (void)unlinkChild(*field);
        // erase gives the position after the removed number, so the loop moves on by itself only
        // past the controls it keeps.
        at = m_paneControls.erase(at);
    }
    if (const int32_t form = tokenTemplateOf(formatKind); form != 0 && hasControl(kFormatText)) addPaneTemplate(form);
    invalidate();
}

// Disabling also empties the window. Both kinds go to -1 so that the next showPaneFor builds a
// pane even for an item of the same kind as before, which it would otherwise skip.
void DesignPropertiesWindow::enableControls(bool enable) {
    for (const int32_t id : {kKindList, kTypeList, kCommand6Button, kDeleteButton, kRevertButton, kSaveButton})
        if (hasControl(id)) enableControl(id, enable);
    if (enable) return;
    if (NativeWindow* native = nativeWindow()) native->setTitle("");
    removePane();
    m_itemKind = -1;
    m_detailKind = -1;
}

// Changes the pane only when the kind of item changes. A detail beyond the item's own pane is kept
// if following is on and the detail applies to the new kind; otherwise the item pane is shown.
void DesignPropertiesWindow::showPaneFor(int16_t itemKind) {
    if (itemKind == -1) return showItem(false);
    if (itemKind == m_itemKind) return;
    LayoutView* shown = view();
    const bool keepsDetail = m_detailKind > properties::pane::kItem && m_follow && shown != nullptr &&
                             properties::detailApplies(shown->isReport(), itemKind, m_detailKind);
    // Set before any pane or list is built, because the kind list and its line numbers are
    // filtered by it.
    m_itemKind = itemKind;
    if (keepsDetail) {
        buildDetailPane(m_detailKind);
    } else {
        m_detailKind = properties::pane::kItem;
        buildItemPane(itemKind);
    }
    fillKinds();
}

int16_t DesignPropertiesWindow::detailOfKindLine(int line) const {
    LayoutView* shown = view();
    if (shown == nullptr) return 0;
    int counted = 0;
    for (int16_t detail = properties::pane::kItem; detail < kMostRunTexts; ++detail) {
        if (m_itemKind >= 1 && !properties::detailApplies(shown->isReport(), m_itemKind, detail)) continue;
        if (++counted == line) return detail;
    }
    return 0;
}

int DesignPropertiesWindow::kindLineOf(int16_t detail) const {
    for (int line = 1; line < kMostRunTexts; ++line) {
        const int16_t at = detailOfKindLine(line);
        if (at == 0) break;
        if (at == detail) return line;
    }
    return 1;
}

// The text numbered first + n names detail n + 1, so the third text belongs to detail 3. The
// filter has to match detailOfKindLine, or a chosen line would open another detail. The argument
// selected counts from 0, the list's lines from 1.
void DesignPropertiesWindow::fillKindList(int32_t first, int selected) {
    ComboField* list = combo(kKindList);
    LayoutView* shown = view();
    if (list == nullptr || shown == nullptr) return;
    std::string joined;
    for (int n = 0; n < kMostRunTexts; ++n) {
        const std::string_view text = resourceText(TextId{first + n});
        if (text.empty()) break;
        const auto detail = static_cast<int16_t>(n + 1);
        if (m_itemKind >= 1 && !properties::detailApplies(shown->isReport(), m_itemKind, detail)) continue;
        if (!joined.empty()) joined += ComboField::kChoiceSeparator;
        joined += text;
    }
    list->setChoices(joined);
    (void)list->selectChoice(selected + 1);
}

void DesignPropertiesWindow::refreshControls() {
    for (int32_t id = kFirstControl; id <= lastControl(); ++id)
        if (hasControl(id)) refreshControl(id);
}

// chooseFromKindList gets the line first and may take it for itself. Otherwise the line becomes a
// detail, and choosing the detail already shown rebuilds nothing, which keeps the pane's fields.
void DesignPropertiesWindow::chooseDetail(int line) {
    if (chooseFromKindList(line)) return;
    const int16_t detail = detailOfKindLine(line);
    if (detail == 0 || detail == m_detailKind) return;
    m_detailKind = detail;
    if (detail == properties::pane::kItem)
        buildItemPane(m_itemKind);
    else
        buildDetailPane(detail);
    refreshControls();
}

// Only the flag changes; the pane on show stays, and the choice takes effect at the next change of
// item kind in showPaneFor.
void DesignPropertiesWindow::toggleFollow() {
    m_follow = !m_follow;
    setChecked(kFollowToggle, m_follow);
}

bool DesignPropertiesWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    LayoutView* shown = view();
    // The view went first: nothing is left to edit.
    if (shown == nullptr) return true;
    // Undo in the view takes back what a control changed.
    m_focusKept = false;
    // The flag is cleared first because it speaks of this one action: keepFocusIn may set it at
    // any depth below, and the Tab answer is read from it afterwards.
    const bool handled = shown->undoableChange([&] { return takeAction(*shown, action); });
    // Tab goes on to the next control once the box it left is stored, unless its text was refused.
    if (action.is(WindowAction::Kind::LeftForwards)) return m_focusKept;
    return handled;
}

// Keeps track of the text box being typed in and stores its text when an action comes from another
// control. False means that the text was refused and the new action must be dropped.
bool DesignPropertiesWindow::leaveTypedBox(const WindowAction& action) {
    using Kind = WindowAction::Kind;
    const int32_t id = action.control;
    // Actions of no control come between the keys; the token buttons, Apply and the format kind work on the box.
    const bool onTypedBox = id == kApplyButton || id == kFormatKind || (id >= kFirstToken && id <= kLastToken);
    if (id == 0 || onTypedBox) return true;
    // Tab and an edit notice store the box's text themselves.
    if (action.is(Kind::LeftForwards) || action.is(Kind::Edited)) {
        // The box is forgotten here so that the next control's action does not store the same text
        // again.
        if (id == m_typedBox) m_typedBox = 0;
        return true;
    }
    if (id == m_typedBox) return true;
    // The old box is taken out before the new one is noted, so that a press going from one text
    // box straight to another stores the first and follows the second. A box whose pane has since
    // been replaced no longer exists and is not stored.
    const int32_t left = std::exchange(m_typedBox, 0);
    if (const ScreenObject* control = findChild(id); control && control->isTextField()) m_typedBox = id;
    if (left == 0 || !hasControl(left)) return true;
    // Leaving by mouse is turned into the action that Tab would give, so both ways go through the
    // same checks and store the text alike.
    WindowAction leaving;
    leaving.kind = Kind::LeftForwards;
    leaving.control = left;
    (void)applyControl(leaving);
    if (!m_focusKept) return true;
    // Refused, the text stays to be mended where it was typed; the control pressed shows the item as it is.
    m_typedBox = left;
    if (hasControl(id)) refreshControl(id);
    return false;
}

bool DesignPropertiesWindow::takeAction(LayoutView& shown, const WindowAction& action) {
    using Kind = WindowAction::Kind;
    // With a refused text the press is swallowed; otherwise Delete or Save, for example, would run
    // while the alert's text still waits to be mended.
    if (!leaveTypedBox(action)) return true;
    if (action.control == kKindList && (action.is(Kind::Click) || action.is(Kind::Edited))) {
        std::string text;
        if (ComboField* list = combo(kKindList)) chooseDetail(list->getChoice(text));
        return true;
    }
    // A click on a control not named here goes on to applyControl with the other actions.
    if (action.is(Kind::Click)) {
        switch (action.control) {
            case kDeleteButton:
                shown.deleteCurrentItem();
                // The deleted item's properties are still on show, so the window is filled again
                // from what the view now has.
                showItem(false);
                return true;
            case kRevertButton: revertItem(); return true;
            case kFollowToggle: toggleFollow(); return true;
            case kSaveButton: shown.runCommand(kSaveCommand); return true;
            case kCommand6Button: shown.runCommand(kViewCommand6); return true;
            default: break;
        }
    }
    // Cancel saves through the view and hides the window instead of closing it, so the window
    // object stays, and the view is told that the properties are no longer shown.
    if (action.is(Kind::Cancel)) {
        shown.runCommand(kSaveCommand);
        shown.setPropertiesShown(false);
        if (NativeWindow* native = nativeWindow()) native->show(false);
        return true;
    }
    return applyControl(action);
}

// Typing alone enables Apply, before any edit notice arrives; a text that is then refused disables
// it again in applyFormatControl.
void DesignPropertiesWindow::childTextEdited(ScreenObject& child) {
    BuiltInWindow::childTextEdited(child);
    const int32_t id = child.number();
    if ((id == kFormatText || id == kMaskText) && view() != nullptr && hasControl(kApplyButton))
        enableControl(kApplyButton, true);
}

void DesignPropertiesWindow::defaultEventAction(Event& event, EventSlot& slot) {
    if (view() == nullptr) return slot.setNull();
    auto* ui = dynamic_cast<UiEvent*>(&event);
    // The close box is answered here and does not reach BuiltInWindow: the view records that its
    // properties are hidden.
    if (ui != nullptr && ui->code() == kCloseBoxEvent) {
        view()->setPropertiesShown(false);
        showSinglePopup(nullptr, view());
        return slot.setNull();
    }
    // The window has no Edit answers of its own: while it is in front, the Edit menu is its view's, so that undo
    // takes back what one of its controls changed.
    if (ui != nullptr && isEditMenuEvent(ui->code())) {
        view()->defaultEventAction(event, slot);
        // An Edit event that the view leaves unanswered gets a null answer and still does not go
        // on to BuiltInWindow.
        if (slot.isEmpty()) slot.setNull();
        return;
    }
    BuiltInWindow::defaultEventAction(event, slot);
}

}  // namespace pardo
