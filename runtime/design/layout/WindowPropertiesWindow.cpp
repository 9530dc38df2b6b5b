/*
 * Shows and edits the properties of the layout view's current item, in panes that depend on the
 * item's type. showItem() copies the item into m_working, chooses the panes by its kind and has
 * the refresh methods fill the controls; applyControl() takes an action back through the apply
 * methods. Names, numbers, modes, floats and frames are written straight to the item through an
 * ItemList, while kind, options and data name change in m_working and need storeWorking()
 * afterwards. Each method that touches the item makes its own ItemList and must select the current
 * item in it first.
 */
#include "runtime/design/layout/WindowPropertiesWindow.h"

#include <array>

#include "runtime/design/layout/DesignWindows.h"
#include "runtime/design/layout/NumberChooserWindow.h"
#include "runtime/design/layout/PropertyRules.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

const BuiltInWindowRow kWindowPropertiesRow{.windowId = WindowPropertiesWindow::kWindowId,
                                            .templateId = WindowPropertiesWindow::kWindowId,
                                            .opener = OpenerRule::Fresh,
                                            .owner = OwnerRule::None};

// Control ids, some of which carry more meaning. kTokens is also the number under which
// m_working.options keeps that option. The float ids and the three mode ids must stay consecutive,
// because a flag bit and a stored mode are computed by subtracting the first id of the group.
enum FieldControl : int32_t {
    kNameText = 9,
    kFieldDataName = 11,
    kTokens = 18,
    kFixedStyle = 38,
    kSecondStyle = 39,
    kEntryStyle = 51,
    kInvertedOption = 52,
    kFirstFloat = 69,
    kLastFloat = 72,
    kFrameLook = 73,
    kFrameEdges = 74,
    kTabOrder = 75,
    kFieldColumn30 = 76,
    kModePlain = 87,
    kModeFirst = 88,
    kModeSecond = 89,
    kIconNumber = 90,
    kIconFace = 91,
    kPressedBox = 92,
    kNoIcon = 93,
    kIconChooser = 972,
    kIconLabel = 971,
    kFaceLabel = 973,
};

/// The option check boxes of the panes that show the option as it is.
constexpr std::array<int32_t, 25> kFieldOptionBoxes = {17, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 37, 40,
                                                       42, 43, 44, 45, 46, 47, 48, 49, 50, 38, 39, 51};
// The index in this array is the stored mode, so the order must match the id minus kModePlain that
// applyClick() stores.
constexpr std::array<int32_t, 3> kModeButtons = {kModePlain, kModeFirst, kModeSecond};

constexpr TextId kTypeRows{4500};
constexpr int32_t kFirstFieldKindText = 4505;
constexpr int32_t kGridInGrid = 22073;

constexpr int32_t kFieldNamePane = 417;
// The row of the field type is added to the first base and the detail pane number to the second:
// row 3 shows template 422, detail pane 5 shows 444.
constexpr int32_t kFirstRowTemplate = 419;
constexpr int32_t kFirstDetailTemplate = 439;
constexpr int16_t kFloatPane = 4;
constexpr int16_t kButtonPane = 5;

constexpr int kFloatAttribute = 10;
constexpr int kFrameAttribute = 14;
/// The rows of the frame's look and edges: the looks from 4520, the edges from 4530 (row 1 the standard edges, a row
/// for each edge bit, and the last row for none).
constexpr int32_t kFrameLooks = 4520, kFrameEdgeRows = 4530;
// A value of its own at bit 14, outside bits 0 to 7 that the edge rows stand for, so it cannot be
// mistaken for one of them.
constexpr uint32_t kNoEdges = 0x4000;
constexpr int kNoEdgesRow = 10;
// The look sits in the top four bits of the 32-bit attribute and the edges below it.
constexpr int kTopShift = 28;
constexpr int16_t kGridType = 12;

/// The entry styles of an entry field, as its type value keeps them.
constexpr int32_t kStyleBoth = 4, kStyleFixed = 3, kStyleSecond = 2, kStylePlain = 1, kStyleNone = 0;

/// Check boxes and radio buttons keep their icons from 200: the first of each pair for mode 1, the second for mode 2.
constexpr int32_t kCheckBoxIcons = 200, kRadioIcons = 202;
// Differs from 0: at 0 the icon face is hidden, while -1 ticks the no-icon box and leaves the face
// shown.
constexpr int32_t kNoIconNumber = -1;

bool isButton(int16_t type) {
    return type == item_kind::kButton1 || type == item_kind::kButton2;
}

bool isOption(int32_t id) {
    return std::ranges::find(kFieldOptionBoxes, id) != kFieldOptionBoxes.end();
}

}  // namespace

WindowPropertiesWindow::WindowPropertiesWindow(const BuiltInWindowRow& row, Library* library, WindowLayoutView& view)
    : DesignPropertiesWindow(row, library, view) {}

WindowPropertiesWindow* WindowPropertiesWindow::openFor(WindowLayoutView& view) {
    return openDesignWindow<WindowPropertiesWindow>(kWindowPropertiesRow, &view.library(), view);
}

void WindowPropertiesWindow::build() {
    DesignPropertiesWindow::build();
    if (ComboField* types = combo(kTypeList)) types->setChoices(resourceText(kTypeRows));
    fillKindList(kFirstFieldKindText, 0);
}

// False without a view or when the item cannot be selected; callers then leave the item alone. The
// list holds the selection, so a new ItemList has to be selected again.
bool WindowPropertiesWindow::selectCurrent(ItemList& items) const {
    const LayoutView* shown = view();
    return shown != nullptr && items.selectItem(shown->currentItem());
}

// Panes.

void WindowPropertiesWindow::buildItemPane(int16_t row) {
    showPane({kFieldNamePane, kFirstRowTemplate + row});
    if (hasControl(kFieldDataName))
        if (ItemNameField* name = ItemNameField::replacePlaceholder(control(kFieldDataName)); name && view())
            name->setScope(view()->scope());
}

// The format pane has its own way of being shown. For the others the template comes first, because
// the icon face and the frame's combo boxes are controls that it brings.
void WindowPropertiesWindow::buildDetailPane(int16_t detail) {
    if (detail == properties::pane::kFormat) return showFormatPane(kFirstDetailTemplate + detail);
    showPane({kFirstDetailTemplate + detail});
    if (detail == kButtonPane) makeIconFace();
    if (detail != kFloatPane) return;
    if (ComboField* looks = combo(kFrameLook)) looks->setChoices(textRun(kFrameLooks));
    if (ComboField* edges = combo(kFrameEdges)) edges->setChoices(textRun(kFrameEdgeRows));
}

// Puts an IconButtonField in place of the template's placeholder, with the same id, rectangle and
// font. The style is fixed here from m_working.kind, so the kind must be set before the pane is
// built, as showItem() and changeFieldType() do.
void WindowPropertiesWindow::makeIconFace() {
    ScreenObject* placeholder = findChild(kIconFace);
    if (placeholder == nullptr) return;
    // The face looks as the button does: a check box or a radio button keeps its pressed state.
    ControlFieldRequest request;
    request.kind = ControlFieldKind::Button;
    request.id = kIconFace;
    request.rect = placeholder->rect();
    request.buttonStyle = m_working.kind == item_kind::kButton1   ? ButtonField::kCheckBox
                          : m_working.kind == item_kind::kButton2 ? ButtonField::kRadio
                                                                  : ButtonField::kPush;
    auto made = std::make_unique<IconButtonField>(request, 0);
    made->setFont(placeholder->attributes().font, 0);
    // Taken before the move, as the pointer is empty once the window has the field.
    ScreenObject& face = *made;
    (void)replaceChild(std::move(made), *placeholder);
    // A pane can be changed while the window is open; a field added then has to be opened here.
    if (isOpen()) face.open();
}

// Does nothing in panes without the face, or while the child with that id is still the
// placeholder, which the cast rejects.
void WindowPropertiesWindow::refreshIconFace(int32_t icon) {
    auto* face = dynamic_cast<IconButtonField*>(findChild(kIconFace));
    if (face == nullptr) return;
    face->setIcon(icon);
    face->setChecked(m_working.number == 1);
    showControl(kIconFace, icon != 0);
}

void WindowPropertiesWindow::fillKinds() {
    fillKindList(kFirstFieldKindText, kindLineOf(m_detailKind) - 1);
}

// The entry type has two rows, told apart by the kTokens option, so the kind alone does not give
// the row.
void WindowPropertiesWindow::choosePane() {
    const int row = properties::rowOfFieldType(m_working.kind, m_working.options.contains(kTokens));
    if (ComboField* types = combo(kTypeList)) (void)types->selectChoice(row);
    showPaneFor(static_cast<int16_t>(row));
    fillKinds();
}

// Loads the current item into the window. Without a view or a current item the window keeps what
// it shows. The panes are chosen before the refresh, because the refresh fills the controls of the
// panes now shown.
void WindowPropertiesWindow::showItem(bool store) {
    m_lastStore = store;
    LayoutView* shown = view();
    if (shown == nullptr || shown->currentItem() == 0) return;
    ItemList list(*shown);
    if (!list.selectItem(shown->currentItem())) return;
    // A background object has no field properties: the controls are disabled and m_working keeps
    // its earlier contents.
    if (list.isBackgroundKind()) return enableControls(false);
    list.describeItem(m_working, true);
    m_saved = m_working;
    showItemTitle(list);
    choosePane();
    refreshControls();
}

// Showing the controls.

void WindowPropertiesWindow::refreshEntryStyle(int32_t id) {
    // One number drives three boxes: 4 ticks all of them, 3 the fixed and entry boxes, 2 the
    // second and entry boxes, 1 the entry box alone, and 0 none.
    const int32_t style = m_working.number;
    const bool on = id == kFixedStyle    ? style == kStyleFixed || style == kStyleBoth
                    : id == kSecondStyle ? style == kStyleSecond || style == kStyleBoth
                                         : style >= kStylePlain;
    setChecked(id, on);
    enableControl(id, true);
}

void WindowPropertiesWindow::refreshFloat(int32_t id) {
    ItemList list(*view());
    const bool has = selectCurrent(list) && list.hasStyleAttribute(kFloatAttribute);
    const uint8_t flags = has ? list.getStyleAttribute(kFloatAttribute).kind10Byte() : 0;
    // The boxes stand for bits 0 to 3 of the attribute's byte: id 71 is bit 2, mask 4.
    setChecked(id, (flags & (1u << (id - kFirstFloat))) != 0);
    enableControl(id, has);
}

namespace {

/// The looks 0, 1 and 2 are rows 1, 2 and 3; from 3 on a look is its row, and row 3 stores 3.
int rowOfFrameLook(uint32_t look) {
    return look <= 2 ? static_cast<int>(look) + 1 : static_cast<int>(look);
}
// A row of 0 or less, as when nothing is chosen, gives look 0, the same as row 1.
uint32_t frameLookOfRow(int row) {
    return row <= 2 ? static_cast<uint32_t>(std::max(row - 1, 0)) : static_cast<uint32_t>(row);
}
/// Row 1 is no edge bit, the rows from 2 stand for the bits from 0, the last row for no edges at all.
int rowOfFrameEdges(uint32_t edges) {
    if (edges == kNoEdges) return kNoEdgesRow;
    // Only the lowest set bit from 0 to 7 is shown: edges 0x0C give row 4, for bit 2. Choosing a
    // row later replaces the whole value with that row's single bit.
    for (int bit = 0; bit < kNoEdgesRow - 2; ++bit)
        if ((edges & (1u << bit)) != 0) return bit + 2;
    return 1;
}
uint32_t frameEdgesOfRow(int row) {
    if (row == kNoEdgesRow) return kNoEdges;
    // Rows 2 to 9 give bits 0 to 7, so row 4 gives 0x04; row 1 and rows out of range give 0, the
    // standard edges.
    return row >= 2 && row < kNoEdgesRow ? 1u << (row - 2) : 0;
}

}  // namespace

void WindowPropertiesWindow::refreshFrame(int32_t id) {
    ItemList list(*view());
    const bool has = selectCurrent(list) && list.hasStyleAttribute(kFrameAttribute);
    const AttrValue::TopAndLow parts =
        has ? list.getStyleAttribute(kFrameAttribute).splitTop4() : AttrValue::TopAndLow{};
    if (ComboField* rows = combo(id))
        (void)rows->selectChoice(id == kFrameLook ? rowOfFrameLook(parts.top) : rowOfFrameEdges(parts.low));
    enableControl(id, has);
}

// The look and the edges share one attribute, so it is read and split, one part is replaced and
// both are written back. An item without the attribute is not given one.
void WindowPropertiesWindow::applyFrame(int32_t id) {
    ItemList list(*view());
    ComboField* rows = combo(id);
    if (rows == nullptr || !selectCurrent(list) || !list.hasStyleAttribute(kFrameAttribute)) return;
    std::string text;
    const int row = rows->getChoice(text);
    AttrValue::TopAndLow parts = list.getStyleAttribute(kFrameAttribute).splitTop4();
    if (id == kFrameLook)
        parts.top = frameLookOfRow(row);
    else
        parts.low = frameEdgesOfRow(row);
    // Look 4 with edges 0x02 is stored as 0x40000002.
    list.setStyleAttribute(AttrValue(AttrValue::Kind::TopAndLow, parts.top << kTopShift | parts.low));
}

// Refreshes the mode, icon and pressed controls as one group, since what is enabled depends on the
// stored mode and number together. Kinds other than the two buttons and kKind3 get them disabled.
void WindowPropertiesWindow::refreshButtonControls() {
    ItemList list(*view());
    if (!selectCurrent(list)) return;
    const ItemList::FlagAndNumber mode = list.getItemFlagAndNumber();
    const int16_t type = m_working.kind;
    const bool buttons = isButton(type) || type == item_kind::kKind3;
    for (const int32_t id :
         {kModePlain, kModeFirst, kModeSecond, kIconNumber, kIconChooser, kPressedBox, kNoIcon, kIconLabel, kFaceLabel})
        if (hasControl(id)) enableControl(id, buttons);
    if (!hasControl(kModePlain)) return;
    // A stored mode above 2 is shown as the last button, which keeps the index inside the array.
    checkButton(kModeButtons, kModeButtons[std::min<size_t>(mode.mode, kModeButtons.size() - 1)]);
    setControlText(kIconNumber, std::to_string(mode.number));
    setChecked(kPressedBox, m_working.number == 1);
    setChecked(kNoIcon, mode.number == kNoIconNumber);
    refreshIconFace(mode.number);
    if (!buttons) return;
    if (isButton(type)) {
        // In modes 1 and 2 a check box or radio button takes its icon number from the mode, so the
        // number can be entered only in mode 0.
        enableControl(kIconNumber, mode.mode == 0);
        enableControl(kIconChooser, mode.mode == 0);
        enableControl(kNoIcon, false);
    } else {
        enableControl(kModeFirst, false);
        enableControl(kModeSecond, false);
        enableControl(kIconNumber, mode.number != kNoIconNumber);
        enableControl(kIconChooser, mode.number != kNoIconNumber);
    }
    // The no-icon number -1 counts as nonzero here, so the pressed box stays enabled with it; only
    // 0 disables it.
    enableControl(kPressedBox, buttons && mode.number != 0);
}

// Fills one control from the item or from m_working. Format controls go first, and the tests
// before the switch take whole groups of ids.
void WindowPropertiesWindow::refreshControl(int32_t id) {
    LayoutView* shown = view();
    if (shown == nullptr || refreshFormatControl(id)) return;
    ItemList list(*shown);
    if (!selectCurrent(list)) return;
    const bool entry = m_working.kind == item_kind::kEntry;
    // These three ids are also in kFieldOptionBoxes, so this test must precede isOption(): in an
    // entry field they show the style, in other kinds plain options.
    if (entry && (id == kFixedStyle || id == kSecondStyle || id == kEntryStyle)) return refreshEntryStyle(id);
    if (isOption(id)) return refreshOptionBox(id, false);
    if (id >= kFirstFloat && id <= kLastFloat) return refreshFloat(id);
    if (id == kFrameLook || id == kFrameEdges) return refreshFrame(id);
    switch (id) {
        case kTitle: setControlText(id, std::to_string(list.currentItem())); return;
        case kNameText: setControlText(id, list.getItemName()); return;
        case kFieldDataName:
            if (auto* name = dynamic_cast<ItemNameField*>(findChild(id)))
                name->setItem(shown->scope(), m_working.dataName, false);
            return;
        case kTokens: return refreshOptionBox(id, true, !entry);
        case kInvertedOption: return refreshOptionBox(id, true);
        case kTabOrder: setControlText(id, std::to_string(list.getItemColumn35())); return;
        case kFieldColumn30: {
            // Column 30 applies to entry fields without the kTokens option and to the combo
            // variant; for others the control is emptied and disabled, so a leftover value does
            // not show.
            const bool uses =
                (entry && !m_working.options.contains(kTokens)) || m_working.kind == item_kind::kComboVariant;
            setControlText(id, uses ? std::to_string(list.getItemColumn30()) : "");
            enableControl(id, uses);
            return;
        }
        // This one id refreshes the whole button group; the group's other ids fall to the default.
        case kModePlain: return refreshButtonControls();
        default: return;
    }
}

// Taking changes.

void WindowPropertiesWindow::applyEntryStyle(int32_t id) {
    // Keeps the boxes consistent: clearing the entry box clears the two styles that depend on it,
    // and ticking either style ticks the entry box. Clearing the fixed box alone therefore leaves
    // style 1, not 0.
    if (id == kEntryStyle && !isChecked(kEntryStyle)) {
        setChecked(kFixedStyle, false);
        setChecked(kSecondStyle, false);
    }
    if (id != kEntryStyle && isChecked(id)) setChecked(kEntryStyle, true);
    const bool fixed = isChecked(kFixedStyle), second = isChecked(kSecondStyle);
    m_working.number = fixed && second          ? kStyleBoth
                       : fixed                  ? kStyleFixed
                       : second                 ? kStyleSecond
                       : isChecked(kEntryStyle) ? kStylePlain
                                                : kStyleNone;
    // The descriptor reads an entry field's style but does not write it back.
    ItemList list(*view());
    if (selectCurrent(list)) list.setItemColumn(item_column::kNumber, m_working.number);
}

// Flips the stored bit without reading the check box; the refresh that follows in applyControl()
// sets the box from the result. The other bits of the byte stay as they are.
void WindowPropertiesWindow::toggleFloat(int32_t id) {
    ItemList list(*view());
    if (!selectCurrent(list) || !list.hasStyleAttribute(kFloatAttribute)) return;
    const uint8_t flags = list.getStyleAttribute(kFloatAttribute).kind10Byte();
    const auto changed = static_cast<uint8_t>(flags ^ (1u << (id - kFirstFloat)));
    list.setStyleAttribute(AttrValue(AttrValue::Kind::Byte10, changed));
}

// Writes a typed value to the item, except the data name, which goes into m_working and reaches
// the item through storeWorking(). If the name field yields no item, the old data name stays.
bool WindowPropertiesWindow::applyText(int32_t id) {
    ItemList list(*view());
    if (!selectCurrent(list)) return true;
    switch (id) {
        case kNameText: {
            const std::string name = controlText(id);
            list.setItemName(&name);
            return true;
        }
        case kFieldDataName:
            if (auto* name = dynamic_cast<ItemNameField*>(findChild(id)))
                if (const std::optional<ItemRef> ref = name->getItem()) m_working.dataName = *ref;
            return true;
        case kTabOrder: list.setItemColumn35(controlNumber(id, 0)); return true;
        case kFieldColumn30: list.setItemColumn30(controlNumber(id, 0)); return true;
        case kIconNumber: {
            // Mode and icon number are stored as a pair, so the pair is read first to keep the
            // mode.
            ItemList::FlagAndNumber mode = list.getItemFlagAndNumber();
            mode.number = controlNumber(id, 0);
            list.setItemFlagAndNumber(mode);
            return true;
        }
        default: return true;
    }
}

// True when the click changed something that applyControl() must store and show; false leaves the
// action to others.
bool WindowPropertiesWindow::applyClick(int32_t id) {
    const bool entry = m_working.kind == item_kind::kEntry;
    // Tested before the options for the same reason as in refreshControl(). applyEntryStyle()
    // works from the check marks, so it comes after the click has been applied to the box.
    if (entry && (id == kFixedStyle || id == kSecondStyle || id == kEntryStyle)) {
        applyOptionBox(id, false);
        applyEntryStyle(id);
        return true;
    }
    if (isOption(id) || id == kTokens || id == kInvertedOption) {
        applyOptionBox(id, id == kTokens || id == kInvertedOption);
        return true;
    }
    if (id >= kFirstFloat && id <= kLastFloat) {
        toggleFloat(id);
        return true;
    }
    ItemList list(*view());
    if (!selectCurrent(list)) return false;
    ItemList::FlagAndNumber mode = list.getItemFlagAndNumber();
    switch (id) {
        case kModePlain:
        case kModeFirst:
        case kModeSecond: {
            mode.mode = static_cast<uint8_t>(id - kModePlain);
            if (isButton(m_working.kind)) {
                const int32_t first = m_working.kind == item_kind::kButton1 ? kCheckBoxIcons : kRadioIcons;
                // A check box in mode 2 gets 200 + 2 - 1 = 201, a radio button in mode 1 gets 202;
                // mode 0 resets the number to 0.
                mode.number = mode.mode == 0 ? 0 : first + mode.mode - 1;
            }
            list.setItemFlagAndNumber(mode);
            return true;
        }
        case kPressedBox:
            checkBoxClicked(id);
            m_working.number = isChecked(id) ? 1 : 0;
            return true;
        case kNoIcon:
            checkBoxClicked(id);
            mode.number = isChecked(id) ? kNoIconNumber : 0;
            list.setItemFlagAndNumber(mode);
            return true;
        default: return false;
    }
}

// Hands the chooser the current number to start from; the choice comes back later through
// notify().
void WindowPropertiesWindow::openIconChooser() {
    ItemList list(*view());
    if (selectCurrent(list)) (void)openNumberChooser(*this, &view()->library(), list.getItemFlagAndNumber().number);
}

void WindowPropertiesWindow::notify(int32_t code, int32_t a, int32_t b) {
    if (code != NumberChooserWindow::kChosenNumber) return DesignPropertiesWindow::notify(code, a, b);
    LayoutView* shown = view();
    if (shown == nullptr) return;
    // Undo in the view takes the chosen number back, as it does what a control changed.
    (void)shown->undoableChange([&] { return storeChosenNumber(a); });
}

// The result tells undoableChange() whether anything changed, so choosing the number already
// stored counts as no change. This path does not pass through applyControl(), so it redraws the
// item and refreshes the button controls itself.
bool WindowPropertiesWindow::storeChosenNumber(int32_t number) {
    ItemList list(*view());
    if (!selectCurrent(list)) return false;
    ItemList::FlagAndNumber mode = list.getItemFlagAndNumber();
    if (mode.number == number) return false;
    mode.number = number;
    list.setItemFlagAndNumber(mode);
    list.invalidateItem();
    refreshButtonControls();
    return true;
}

// Turns the current item into the type of the chosen row: the icon pair is adapted first, then
// kind and options are set in m_working and stored, and at last the panes are rebuilt for the new
// type.
void WindowPropertiesWindow::changeFieldType(int row) {
    ItemList list(*view());
    if (!selectCurrent(list)) return;
    const properties::FieldTypeRow chosen = properties::fieldTypeOfRow(row);
    const bool option18 = m_working.options.contains(kTokens);
    // An item of order 1 or more cannot become a grid. The combo box already shows the refused
    // choice, so it is set back to the row of the current type.
    if (chosen.type == kGridType && list.itemOrder() >= 1) {
        alertMessage(kGridInGrid);
        if (ComboField* types = combo(kTypeList))
            (void)types->selectChoice(properties::rowOfFieldType(m_working.kind, option18));
        return;
    }
    // The same type means nothing to do, except between the two entry rows, which share a type and
    // differ in the kTokens option.
    if (chosen.type == m_working.kind && (chosen.type != item_kind::kEntry || chosen.option18 == option18)) return;
    const int16_t before = m_working.kind;
    ItemList::FlagAndNumber mode = list.getItemFlagAndNumber();
    if (isButton(chosen.type) || chosen.type == item_kind::kKind3) {
        const int32_t first = chosen.type == item_kind::kButton1 ? kCheckBoxIcons : kRadioIcons;
        // The mode survives a change between button types and the icon follows it: a check box in
        // mode 2 with icon 201 becomes a radio button with icon 203.
        if (isButton(chosen.type) && mode.mode != 0) mode.number = first + mode.mode - 1;
        // kKind3 has no modes to choose, so it starts in mode 0 without an icon.
        if (!isButton(chosen.type)) mode = {0, kNoIconNumber};
    } else if (mode.number != 0) {
        mode.number = 0;
    }
    list.setItemFlagAndNumber(mode);
    // A check box's data goes when it becomes an entry field.
    if (before == item_kind::kButton2 && chosen.type == item_kind::kEntry) m_working.dataName = ItemRef();
    m_working.kind = chosen.type;
    // For buttons and kKind3 the kTokens option is left as it was, since their row does not decide
    // it.
    if (!isButton(chosen.type) && chosen.type != item_kind::kKind3) {
        if (chosen.option18)
            m_working.options.add(kTokens);
        else
            m_working.options.remove(kTokens);
    }
    if (chosen.type == kGridType)
        for (const int option : layout_view::kGridOptions) m_working.options.add(option);
    storeWorking();
    // The grid is made only after the new kind and options are stored, with the item selected
    // afresh in the list.
    if (chosen.type == kGridType && selectCurrent(list)) view()->makeGrid(list);
    choosePane();
    refreshControls();
}

// Entry point for user actions on the controls; true means the action was used up here. Format
// controls are offered to their own handler first.
bool WindowPropertiesWindow::applyControl(const WindowAction& action) {
    using Kind = WindowAction::Kind;
    if (applyFormatControl(action)) return true;
    const int32_t id = action.control;
    // changeFieldType() stores and refreshes by itself, so this branch returns without the common
    // ending below.
    if (id == kTypeList && (action.is(Kind::Click) || action.is(Kind::Edited))) {
        std::string text;
        if (ComboField* types = combo(kTypeList)) changeFieldType(types->getChoice(text));
        return true;
    }
    if (id == kIconChooser && action.is(Kind::Click)) {
        openIconChooser();
        return true;
    }
    if (id <= 0 || id > kLastWindowControl || !hasControl(id)) return false;
    if ((id == kFrameLook || id == kFrameEdges) && (action.is(Kind::Click) || action.is(Kind::Edited))) {
        applyFrame(id);
        storeWorking();
        refreshControls();
        return true;
    }
    const bool typed =
        id == kNameText || id == kFieldDataName || id == kTabOrder || id == kFieldColumn30 || id == kIconNumber;
    // Typed fields are taken on an edit or when the focus leaves forwards. A plain click in one of
    // them reaches applyClick(), which declines it.
    if (typed && (action.is(Kind::Edited) || action.is(Kind::LeftForwards))) {
        (void)applyText(id);
    } else if (!action.is(Kind::Click) || !applyClick(id)) {
        return false;
    }
    storeWorking();
    // The controls are refreshed together because one change can affect others: choosing mode 1
    // for a check box sets the icon number to 200 and disables its field.
    refreshControls();
    return true;
}

}  // namespace pardo
