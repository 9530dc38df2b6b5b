#include "runtime/design/layout/DesignPropertiesWindow.h"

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

}  // namespace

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

void DesignPropertiesWindow::build() {
    ScreenObject& area = control(kPaneArea);
    m_paneArea = area.rect();
    area.setVisible(false);
    setChecked(kFollowToggle, m_follow);
}

ComboField* DesignPropertiesWindow::combo(int32_t id) const {
    return dynamic_cast<ComboField*>(findChild(id));
}

void DesignPropertiesWindow::keepFocusIn(int32_t id) {
    setCurrentField(findChild(id));
}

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

void DesignPropertiesWindow::refreshOptionBox(int32_t id, bool inverted, bool allowed) {
    setChecked(id, m_working.options.contains(id) != inverted);
    enableControl(id, allowed && m_working.applicable.contains(id));
}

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
constexpr int kMaskTable = 4;
constexpr char kTableReference = '0', kTypedFormat = '1';

/// The format table of a kind (1 numbers, 2 booleans, 3 texts); 0 for the date formats and kinds without one.
int tableOfKind(int32_t kind) {
    switch (kind) {
        case kNumberFormats: return 1;
        case kBooleanFormats: return 2;
        case kTextFormats: return 3;
        default: return 0;
    }
}

}  // namespace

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
    const int table = mask ? kMaskTable : tableOfKind(kind);
    const bool dates = !mask && kind == kDateFormats;
    const Library* library = &shown->library();
    const int entries = dates ? system_tables::dateFormatCount(library) : FormatTable::kEntryCount;
    const auto entry = [&](int n) {
        return dates ? system_tables::dateFormatEntry(library, n, true)
                     : system_tables::getFormatTableEntry(library, table, n);
    };
    std::string choices;
    for (int n = 1; n <= entries && (dates || table != 0); ++n) {
        const std::string text = entry(n);
        if (text.empty()) continue;
        if (!choices.empty()) choices += ComboField::kChoiceSeparator;
        choices += text;
    }
    field->setChoices(choices);
    const std::string stored(mask ? list.getItemMask(false).view() : list.getItemFormat(false).view());
    std::string shownText;
    if (!stored.empty() && stored.front() == kTableReference)
        shownText = entry(std::atoi(stored.c_str() + 1));
    else if (!stored.empty() && stored.front() == kTypedFormat)
        shownText = stored.substr(1);
    field->setText(shownText, false);
    return true;
}

bool DesignPropertiesWindow::applyFormatControl(const WindowAction& action) {
    using Kind = WindowAction::Kind;
    LayoutView* shown = view();
    const int32_t id = action.control;
    if (shown == nullptr || (id != kFormatText && id != kFormatKind && id != kMaskText)) return false;
    ItemList list(*shown);
    if (!list.selectItem(shown->currentItem())) return true;
    if (id == kFormatKind) {
        if (!action.is(Kind::Click) && !action.is(Kind::Edited)) return false;
        std::string text;
        const int32_t line = combo(id) ? combo(id)->getChoice(text) : 0;
        if (line >= 1 && line - 1 != list.getItemValue38()) {
            list.setItemValue38(line - 1);
            shown->itemsStored();
        }
        (void)refreshFormatControl(kFormatText);
        return true;
    }
    if (!action.is(Kind::Edited) && !action.is(Kind::LeftForwards)) return false;
    const bool mask = id == kMaskText;
    const std::string typed = controlText(id);
    const int32_t kind = list.getItemValue38();
    const std::optional<std::string> refused =
        mask ? validateMaskText(typed) : system_tables::validateFormatText(typed, tableOfKind(kind));
    if (refused) {
        alertMessage(0, *refused);
        keepFocusIn(id);
        return true;
    }
    const std::optional<std::string> stored = system_tables::encodeFormatReference(
        &shown->library(), typed, mask ? kMaskTable : std::max(tableOfKind(kind), 1), !mask && kind == kDateFormats);
    if (!stored) return true;
    if (mask)
        list.setItemMask(*stored);
    else
        list.setItemFormat(*stored);
    shown->itemsStored();
    return true;
}

void DesignPropertiesWindow::removePane() {
    for (const int32_t id : m_paneControls)
        if (ScreenObject* field = findChild(id)) (void)unlinkChild(*field);
    m_paneControls.clear();
    invalidate();
}

void DesignPropertiesWindow::showPane(std::initializer_list<int32_t> templates) {
    removePane();
    const size_t before = children().size();
    for (const int32_t form : templates) addTemplateFields(*this, form, m_paneArea.left, m_paneArea.top, 0, true);
    for (size_t n = before; n < children().size(); ++n) m_paneControls.push_back(children()[n]->number());
    if (isOpen())
        for (size_t n = before; n < children().size(); ++n) children()[n]->open();
    invalidate();
}

void DesignPropertiesWindow::enableControls(bool enable) {
    for (const int32_t id : {kKindList, kDeleteButton, kRevertButton, kSaveButton})
        if (hasControl(id)) enableControl(id, enable);
    if (enable) return;
    if (NativeWindow* native = nativeWindow()) native->setTitle("");
    removePane();
    m_itemKind = -1;
    m_detailKind = -1;
}

void DesignPropertiesWindow::showPaneFor(int16_t itemKind) {
    if (itemKind == -1) return showItem(false);
    if (itemKind == m_itemKind) return;
    LayoutView* shown = view();
    const bool keepsDetail = m_detailKind > properties::pane::kItem && m_follow && shown != nullptr &&
                             properties::detailApplies(shown->isReport(), itemKind, m_detailKind);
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

void DesignPropertiesWindow::toggleFollow() {
    m_follow = !m_follow;
    setChecked(kFollowToggle, m_follow);
}

bool DesignPropertiesWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    LayoutView* shown = view();
    // The view went first: nothing is left to edit.
    if (shown == nullptr) return true;
    using Kind = WindowAction::Kind;
    if (action.control == kKindList && (action.is(Kind::Click) || action.is(Kind::Edited))) {
        std::string text;
        if (ComboField* list = combo(kKindList)) chooseDetail(list->getChoice(text));
        return true;
    }
    if (action.is(Kind::Click)) {
        switch (action.control) {
            case kDeleteButton:
                shown->deleteCurrentItem();
                showItem(false);
                return true;
            case kRevertButton: revertItem(); return true;
            case kFollowToggle: toggleFollow(); return true;
            case kSaveButton: shown->runCommand(kSaveCommand); return true;
            case kCommand6Button: shown->runCommand(kViewCommand6); return true;
            default: break;
        }
    }
    if (action.is(Kind::Cancel)) {
        shown->runCommand(kSaveCommand);
        shown->setPropertiesShown(false);
        if (NativeWindow* native = nativeWindow()) native->show(false);
        return true;
    }
    return applyControl(action);
}

void DesignPropertiesWindow::defaultEventAction(Event& event, EventSlot& slot) {
    if (view() == nullptr) return slot.setNull();
    if (auto* ui = dynamic_cast<UiEvent*>(&event); ui != nullptr && ui->code() == kCloseBoxEvent) {
        view()->setPropertiesShown(false);
        showSinglePopup(nullptr, view());
        return slot.setNull();
    }
    BuiltInWindow::defaultEventAction(event, slot);
}

}  // namespace pardo
