/*
 * Shows the current item of a report view in panes of controls and carries the user's changes back
 * to it. showItem describes the item into m_working, chooses the pane for its kind and fills the
 * controls from that copy. applyControl takes an action the other way: applyText or applyClick
 * alters m_working, storeWorking keeps it, and refreshControls shows the outcome. Font style and
 * alignment bypass m_working and are read from and written to the item's own style. Panes hold
 * different controls, so much of the code asks hasControl before it touches one.
 */
#include "runtime/design/layout/ReportPropertiesWindow.h"

#include <array>

#include "runtime/design/layout/DesignWindows.h"
#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/design/layout/PropertyRules.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

const BuiltInWindowRow kReportPropertiesRow{.windowId = ReportPropertiesWindow::kWindowId,
                                            .templateId = ReportPropertiesWindow::kWindowId,
                                            .opener = OpenerRule::Fresh,
                                            .owner = OwnerRule::None};

using properties::pane::kPositionAndSize;

/// The controls of the panes; a control's number is the attribute it shows.
enum ReportControl : int32_t {
    kDataName = 11,
    kOneTextLine = 37,
    kFixedHeightOption = 22,
    kLeft = 28,
    kFontStyleNumber = 29,
    kPositionNone = 39,
    kPositionSet = 40,
    // The three page break buttons must stay consecutive and in this order: the mode kept in the
    // marker is the control's number less kNoPageBreak, so button 45 stands for mode 2.
    kPositionDistance = 41,
    kPositionModeList = 42,
    kNoPageBreak = 43,
    kPageBreak1 = 44,
    kPageBreak2 = 45,
    kSizeNeeded = 46,
    kFixedHeight = 47,
    kLine = 57,
    kWidth = 58,
    kHeight = 59,
    kJustified = 60,
    kRecordSpacing = 35,
    kFooterOnFirstPage = 36,
    // The labels are numbered above kLastReportControl (86), so applyControl turns down any action
    // that names one.
    kPositionLabel = 941,
    kPageBreakLabel = 946,
    kFixedHeightLabel = 947,
    kUnitLabel = 991,
};

/// The option check boxes: the attribute's number is the control's.
constexpr std::array<int32_t, 16> kOptionBoxes = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 35, 36, 38};

/// The texts of the window.
constexpr int32_t kFirstKindText = 4560;
// The mode texts follow one another, one for each mode: modes 0 to 3 take texts 5311 to 5314.
constexpr int32_t kFirstPositionModeText = 5311;
constexpr int kPositionModeCount = 4;
constexpr int32_t kEmptyInches = 5070, kEmptyCentimetres = 5071, kBadFontStyle = 5077;
constexpr TextId kInchesLabel{5315}, kCentimetresLabel{5316};
constexpr TextId kRoomInches{5320}, kRoomCentimetres{5321};
constexpr TextId kDistanceInches{5322}, kDistanceCentimetres{5323};

/// The templates of the panes.
constexpr int32_t kNamePaneTemplate = 517;
// The ItemPane value is added to this base, so the field pane (1) takes template 520 and the text
// pane (4) takes 523.
constexpr int32_t kFirstItemPaneTemplate = 519;
// Indexed by the detail pane's number less kFormat, so the order here has to follow the order of
// those pane numbers.
constexpr std::array<int32_t, 3> kDetailTemplates = {441, 540, 541};

/// The words of a section marker's descriptor.
enum SectionWord : size_t { kSectionType = 0, kPageBreakMode = 1, kPositionMode = 2, kSizeWord = 3, kDistance = 4 };
/// Section types whose markers take no page break, or no position.
constexpr int16_t kPageHeaderType = 1, kRecordType = 2, kEndType = 14, kReportHeadingType = 16, kPageFooterType = 17;

constexpr int kFontStyleAttribute = 7;
constexpr int kAlignmentAttribute = 9;
/// The alignment that lets a report's text take as many lines as it needs.
constexpr uint32_t kJustifiedAlignment = 3;
// The highest style number accepted, itself included; applyText refuses numbers outside 0 to 30.
constexpr int kMostFontStyle = 30;

bool isOneOf(int32_t id, std::initializer_list<int32_t> ids) {
    return std::ranges::find(ids, id) != ids.end();
}

}  // namespace

ReportPropertiesWindow::ReportPropertiesWindow(const BuiltInWindowRow& row, Library* library, ReportLayoutView& view)
    : DesignPropertiesWindow(row, library, view) {}

ReportPropertiesWindow* ReportPropertiesWindow::openFor(ReportLayoutView& view) {
    return openDesignWindow<ReportPropertiesWindow>(kReportPropertiesRow, &view.library(), view);
}

void ReportPropertiesWindow::build() {
    DesignPropertiesWindow::build();
    // A negative kind means that no item pane has been chosen yet; loadItem does nothing while it
    // stands.
    m_itemKind = -1;
    fillKindList(kFirstKindText, 0);
}

// Entries and pictures count as fields; only these are stored again when showItem is asked to
// store.
bool ReportPropertiesWindow::isField() const {
    return m_working.kind == item_kind::kEntry || m_working.kind == item_kind::kPicture;
}

// Panes.

void ReportPropertiesWindow::buildItemPane(int16_t itemKind) {
    const int32_t own = kFirstItemPaneTemplate + itemKind;
    // Section markers and texts get their own template alone, while fields and pictures get the
    // name template in front of theirs.
    if (itemKind == kSectionPane || itemKind == kTextPane)
        showPane({own});
    else
        showPane({kNamePaneTemplate, own});
    // The placeholder becomes a name field only in panes that have one, and it needs the view's
    // scope to resolve item names.
    if (hasControl(kDataName))
        if (ItemNameField* name = ItemNameField::replacePlaceholder(control(kDataName)); name && view())
            name->setScope(view()->scope());
    // The modes are listed in number order, because refreshControl and applyClick use the line of
    // this list directly as the marker's position mode.
    if (ComboField* modes = combo(kPositionModeList)) {
        std::string texts;
        for (int n = 0; n < kPositionModeCount; ++n) {
            if (n > 0) texts += ComboField::kChoiceSeparator;
            texts += fillText(TextId{kFirstPositionModeText + n}, "").view();
        }
        modes->setChoices(texts);
    }
}

void ReportPropertiesWindow::buildDetailPane(int16_t detail) {
    // A detail number below kFormat turns into a huge unsigned value here, so the one comparison
    // that follows refuses numbers on both sides of the table.
    const auto at = static_cast<size_t>(detail - properties::pane::kFormat);
    if (at >= kDetailTemplates.size()) return;
    if (detail == properties::pane::kFormat) return showFormatPane(kDetailTemplates[at]);
    showPane({kDetailTemplates[at]});
    if (detail == kPositionAndSize && hasControl(kUnitLabel))
        setControlText(kUnitLabel, resourceText(settings().metric ? kCentimetresLabel : kInchesLabel));
}

void ReportPropertiesWindow::fillKinds() {
    // In a section marker's pane the kind list offers section types; for the other items it offers
    // the kinds of pane.
    if (m_itemKind != kSectionPane) return fillKindList(kFirstKindText, kindLineOf(m_detailKind) - 1);
    ComboField* list = combo(kKindList);
    if (list == nullptr) return;
    std::string texts;
    for (int line = 1; line <= properties::kSectionTypeLines; ++line) {
        if (line > 1) texts += ComboField::kChoiceSeparator;
        texts += properties::sectionTypeText(line);
    }
    // The order of the lines is not that of the type codes, so the marker's code is turned into
    // its line here, and chooseSectionType turns a line back into a code.
    list->setChoices(texts);
    (void)list->selectChoice(properties::lineOfSectionType(m_working.section[kSectionType]));
}

bool ReportPropertiesWindow::chooseFromKindList(int line) {
    // Returning false leaves the line to be handled as a choice of pane; true says it was taken as
    // a section type.
    if (m_itemKind != kSectionPane || m_detailKind != properties::pane::kItem) return false;
    chooseSectionType(line);
    return true;
}

void ReportPropertiesWindow::chooseSectionType(int line) {
    const int16_t code = properties::sectionTypeOfLine(line);
    // A line without a section type gives code 0. That line and the type already set both leave
    // the marker alone, so nothing is stored needlessly.
    if (code == 0 || code == m_working.section[kSectionType]) return;
    m_working.section[kSectionType] = code;
    storeWorking();
    // The type decides which controls are enabled, so they are all shown again and not just the
    // list.
    refreshControls();
}

void ReportPropertiesWindow::choosePane() {
    if (m_working.kind == item_kind::kSection)
        showPaneFor(kSectionPane);
    else if (m_working.kind == item_kind::kText)
        showPaneFor(kTextPane);
    else
        showPaneFor(m_working.kind == item_kind::kPicture ? kPicturePane : kFieldPane);
    // The list's contents depend on m_itemKind, so it is filled only after the pane has been
    // chosen.
    fillKinds();
}

void ReportPropertiesWindow::showItem(bool store) {
    m_lastStore = store;
    LayoutView* shown = view();
    if (shown == nullptr || shown->currentItem() == 0) return;
    ItemList list(*shown);
    if (!list.selectItem(shown->currentItem())) return;
    // Background items other than those of kind 16 cannot be edited here: the controls are
    // disabled and m_working keeps what it held before.
    if (list.isBackgroundKind() && !list.isKind16()) return enableControls(false);
    list.describeItem(m_working, true);
    if (store && isField()) {
        const StoreOutcome outcome = list.storeItemDescriptor(m_working, true);
        // The view is redrawn only when storing the field really changed something.
        if (outcome.changed) shown->invalidate();
    }
    // The saved copy is taken after the store and before any control can alter m_working, so both
    // start out equal.
    m_saved = m_working;
    showItemTitle(list);
    choosePane();
    refreshControls();
}

// Takes over the place and size of the item after it has changed outside this window, for instance
// in the view. The other words of m_working stay as they are, and only the controls that depend on
// these values are shown again.
void ReportPropertiesWindow::loadItem() {
    LayoutView* shown = view();
    if (shown == nullptr || shown->currentItem() == 0 || m_itemKind < 0) return;
    ItemList list(*shown);
    if (!list.selectItem(shown->currentItem())) return;
    ItemDescriptor now;
    list.describeItem(now, true);
    m_working.top = now.top;
    m_working.left = now.left;
    m_working.width = now.width;
    m_working.height = now.height;
    m_working.extra = now.extra;
    // The one-text-line box is among these because it is enabled only while the height is -1.
    for (const int32_t id : {kLeft, kLine, kWidth, kHeight, kFixedHeight, kOneTextLine})
        if (hasControl(id)) refreshControl(id);
}

// Showing the controls.

void ReportPropertiesWindow::refreshOption(int32_t id) {
    bool allowed = true;
    // Pictures cannot switch the fixed height option; refreshNumber treats their height as fixed
    // whatever the option says.
    if (id == kFixedHeightOption || id == 18) allowed = m_working.kind != item_kind::kPicture;
    if (id == 38) allowed = m_working.kind == item_kind::kEntry || m_working.kind == item_kind::kText;
    refreshOptionBox(id, false, allowed);
    // These two options belong to one section type each, so the type has the last word, after
    // refreshOptionBox has set the box.
    if (id == kRecordSpacing) enableControl(id, m_working.section[kSectionType] == kRecordType);
    if (id == kFooterOnFirstPage) enableControl(id, m_working.section[kSectionType] == kPageFooterType);
}

// Left, width, distance and room needed are kept in thousandths of an inch, but height and fixed
// height in points, so those two are converted before they are formatted. The line is a plain
// number without a unit.
void ReportPropertiesWindow::refreshNumber(int32_t id) {
    const auto measure = [](int value) { return std::string(measurementToText(value, false).view()); };
    switch (id) {
        case kLeft: setControlText(id, measure(m_working.left)); break;
        case kWidth: setControlText(id, measure(m_working.width)); break;
        case kLine: setControlText(id, std::to_string(m_working.top)); break;
        case kHeight:
            // A negative height counts text lines and is shown as it is: -3 means three lines and
            // reads "-3".
            setControlText(id, m_working.height < 0 ? std::to_string(m_working.height)
                                                    : measure(properties::thousandthsOfPoints(m_working.height)));
            break;
        case kFixedHeight: {
            // The fixed height can be typed for pictures at all times, and for other items only
            // while option 22 is set.
            const bool fixed = m_working.options.contains(kFixedHeightOption) || m_working.kind == item_kind::kPicture;
            setControlText(id, measure(properties::thousandthsOfPoints(m_working.extra)));
            enableControl(id, fixed);
            if (hasControl(kFixedHeightLabel)) enableControl(kFixedHeightLabel, fixed);
            break;
        }
        case kPositionDistance: setControlText(id, measure(m_working.section[kDistance])); break;
        case kSizeNeeded: setControlText(id, measure(m_working.section[kSizeWord])); break;
        default: break;
    }
}

// Enables the page break and position controls as the marker's type allows. Type 14, for example,
// takes a position but no page break, while type 16 takes a page break but no position. The room
// needed further requires page break mode 2, and the distance a position mode other than 0.
void ReportPropertiesWindow::refreshSectionEnabling() {
    const int16_t type = m_working.section[kSectionType];
    const bool breaks = type != kEndType && type != kPageFooterType;
    const bool positions = type != kPageHeaderType && type != kReportHeadingType;
    for (const int32_t id : {kNoPageBreak, kPageBreak1, kPageBreak2, kPageBreakLabel})
        if (hasControl(id)) enableControl(id, breaks);
    if (hasControl(kSizeNeeded)) enableControl(kSizeNeeded, breaks && m_working.section[kPageBreakMode] == 2);
    for (const int32_t id : {kPositionNone, kPositionSet, kPositionModeList, kPositionLabel})
        if (hasControl(id)) enableControl(id, positions);
    if (hasControl(kPositionDistance))
        enableControl(kPositionDistance, positions && m_working.section[kPositionMode] != 0);
    const bool metric = settings().metric;
    if (hasControl(kPageBreakLabel))
        setControlText(kPageBreakLabel, resourceText(metric ? kRoomCentimetres : kRoomInches));
    if (hasControl(kPositionLabel))
        setControlText(kPositionLabel, resourceText(metric ? kDistanceCentimetres : kDistanceInches));
}

void ReportPropertiesWindow::refreshControl(int32_t id) {
    LayoutView* shown = view();
    // Format controls are dealt with first, then the option boxes, so the switch below sees only
    // the controls peculiar to this window.
    if (shown == nullptr || refreshFormatControl(id)) return;
    if (std::ranges::find(kOptionBoxes, id) != kOptionBoxes.end()) return refreshOption(id);
    ItemList list(*shown);
    (void)list.selectItem(shown->currentItem());
    switch (id) {
        case kDataName:
            if (auto* name = dynamic_cast<ItemNameField*>(findChild(id)))
                name->setItem(shown->scope(), m_working.dataName, false);
            return;
        case kOneTextLine:
            setChecked(id, !m_working.options.contains(id));
            // The box has a meaning only for a height of exactly one text line, and not for text
            // items.
            enableControl(id, m_working.height == -1 && m_working.kind != item_kind::kText);
            return;
        case kFontStyleNumber:
            // The style number is read from the item's style, not from m_working, and can be
            // changed only where the item has that attribute.
            setControlText(id, std::to_string(list.getStyleAttribute(kFontStyleAttribute).payload()));
            enableControl(id, list.hasStyleAttribute(kFontStyleAttribute));
            return;
        case kJustified:
            setChecked(id, list.getStyleAttribute(kAlignmentAttribute).payload() == kJustifiedAlignment);
            enableControl(id, list.hasStyleAttribute(kAlignmentAttribute) && m_working.kind != item_kind::kText);
            return;
        case kPositionNone:
        case kPositionSet:
            // Refreshing either button sets both, so the pair cannot disagree.
            setChecked(kPositionNone, m_working.section[kPositionMode] == 0);
            setChecked(kPositionSet, m_working.section[kPositionMode] != 0);
            return refreshSectionEnabling();
        case kPositionModeList:
            if (ComboField* modes = combo(id)) (void)modes->selectChoice(m_working.section[kPositionMode]);
            return;
        case kNoPageBreak:
        case kPageBreak1:
        case kPageBreak2:
            setChecked(id, m_working.section[kPageBreakMode] == id - kNoPageBreak);
            return refreshSectionEnabling();
        default: return refreshNumber(id);
    }
}

// Taking changes.

bool ReportPropertiesWindow::readMeasure(int32_t id, int16_t& thousandths) {
    // The target is written only once a measurement has been read, so after an empty entry
    // m_working still holds its former value.
    const std::optional<int16_t> typed = properties::typedMeasurement(controlText(id));
    if (!typed) {
        alertMessage(settings().metric ? kEmptyCentimetres : kEmptyInches);
        return false;
    }
    thousandths = *typed;
    return true;
}

// Reads one typed control. False means the entry was refused with a message, and applyControl then
// keeps the focus there and stores nothing.
bool ReportPropertiesWindow::applyText(int32_t id) {
    switch (id) {
        case kLeft: return readMeasure(id, m_working.left);
        case kWidth: return readMeasure(id, m_working.width);
        case kPositionDistance: return readMeasure(id, m_working.section[kDistance]);
        case kSizeNeeded: return readMeasure(id, m_working.section[kSizeWord]);
        case kLine: {
            // An empty line number takes the same path as an empty measurement, for its message
            // and its refusal.
            if (controlText(id).empty()) return readMeasure(id, m_working.top);
            m_working.top = properties::reportLineOf(controlNumber(id, 0));
            // Moving the item down can leave fewer lines below it, so a height counted in text
            // lines is limited again for the new line.
            if (m_working.height < 0) m_working.height = properties::textLinesBelow(m_working.height, m_working.top);
            return true;
        }
        case kHeight: {
            // The sign tells the two forms of height apart: "-2" is two text lines, while anything
            // not negative is read again as a measurement and kept in points.
            const int32_t lines = controlNumber(id, 0);
            if (lines < 0) {
                m_working.height = properties::textLinesBelow(lines, m_working.top);
                return true;
            }
            int16_t thousandths = 0;
            if (!readMeasure(id, thousandths)) return false;
            m_working.height = properties::pointsOfThousandths(thousandths);
            return true;
        }
        case kFixedHeight: {
            int16_t thousandths = 0;
            if (!readMeasure(id, thousandths)) return false;
            m_working.extra = properties::pointsOfThousandths(thousandths);
            return true;
        }
        case kFontStyleNumber: {
            // The fallback of -1 lies outside the range, so an entry without a number meets the
            // same refusal as one that is too large.
            const int32_t style = controlNumber(id, -1);
            if (style < 0 || style > kMostFontStyle) {
                alertMessage(kBadFontStyle);
                return false;
            }
            LayoutView* shown = view();
            ItemList list(*shown);
            // The style goes straight to the item. Where the item lacks the attribute nothing is
            // set, and the entry still counts as accepted.
            if (list.selectItem(shown->currentItem()) && list.hasStyleAttribute(kFontStyleAttribute))
                list.setStyleAttribute(AttrValue(AttrValue::Kind::FontStyle, static_cast<uint32_t>(style)));
            return true;
        }
        case kDataName:
            if (auto* name = dynamic_cast<ItemNameField*>(findChild(id)))
                if (const std::optional<ItemRef> ref = name->getItem()) m_working.dataName = *ref;
            return true;
        default: return true;
    }
}

// Handles the controls that act on a click. False means nothing was taken, and applyControl then
// neither stores nor refreshes.
bool ReportPropertiesWindow::applyClick(int32_t id) {
    if (std::ranges::find(kOptionBoxes, id) != kOptionBoxes.end() || id == kOneTextLine) {
        // One text line is shown the other way round from the option it stands for.
        applyOptionBox(id, id == kOneTextLine);
        return true;
    }
    switch (id) {
        case kPositionNone:
        // Switching a position on starts with mode 1; the other modes are reached through the
        // list.
        case kPositionSet: m_working.section[kPositionMode] = id == kPositionSet ? 1 : 0; return true;
        case kPositionModeList: {
            std::string text;
            // A negative answer, for no choice, becomes mode 0, which is no position.
            if (ComboField* modes = combo(id))
                m_working.section[kPositionMode] = static_cast<int16_t>(std::max(modes->getChoice(text), 0));
            return true;
        }
        case kNoPageBreak:
        case kPageBreak1:
        case kPageBreak2: m_working.section[kPageBreakMode] = static_cast<int16_t>(id - kNoPageBreak); return true;
        case kJustified: {
            // The box does what the view's alignment commands do: the view takes the alignment for what is made
            // next, its menu shows it, and undo takes it back.
            LayoutView* shown = view();
            ItemList list(*shown);
            if (!list.selectItem(shown->currentItem()) || !list.hasStyleAttribute(kAlignmentAttribute)) return false;
            // The item's present alignment decides the direction, not the state of the box: a
            // justified item goes to left, any other becomes justified.
            const bool justified = list.getStyleAttribute(kAlignmentAttribute).payload() == kJustifiedAlignment;
            shown->runCommand(justified ? layout_view::kAlignLeft : layout_view::kJustify);
            return true;
        }
        default: return false;
    }
}

bool ReportPropertiesWindow::applyControl(const WindowAction& action) {
    using Kind = WindowAction::Kind;
    if (applyFormatControl(action)) return true;
    const int32_t id = action.control;
    if (id <= 0 || id > kLastReportControl || !hasControl(id)) return false;
    // Typed controls act when their text was edited or left forwards, and the remaining ones on a
    // click. A click in a typed control falls through to applyClick, which does not know it and
    // returns false.
    const bool typed = isOneOf(
        id, {kLeft, kWidth, kLine, kHeight, kFixedHeight, kFontStyleNumber, kPositionDistance, kSizeNeeded, kDataName});
    if (typed && (action.is(Kind::Edited) || action.is(Kind::LeftForwards))) {
        if (!applyText(id)) {
            // A refused entry still counts as handled, but returns before storeWorking, so the
            // item is unchanged and the typed text stays for correction.
            keepFocusIn(id);
            return true;
        }
    } else if (!action.is(Kind::Click) || !applyClick(id)) {
        return false;
    }
    storeWorking();
    // Showing the controls after the store brings up values that were limited on the way, such as
    // a line number, and enables whatever now depends on the change.
    refreshControls();
    return true;
}

}  // namespace pardo
