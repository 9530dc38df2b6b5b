/*
 * Moves a window class's settings into a window of controls and back. Opening fills the controls
 * from the class's flags, title and option column, and accepting writes them back through the same
 * three places, while cancelling writes nothing. In between, the frame kind decides which other
 * choices can be made, and the enabling pass keeps the dependent boxes in step with it. The layout
 * view is held by handle and looked up at each use, so filling and storing do nothing once it is
 * gone. A change of frame kind, scroll bars or window bars is reported to the view, which then
 * rebuilds its own window.
 */
#include "runtime/design/layout/WindowClassPropertiesWindow.h"

#include "runtime/design/layout/DesignWindows.h"
#include "runtime/design/layout/WindowLayoutView.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

const BuiltInWindowRow kWindowClassPropertiesRow{.windowId = WindowClassPropertiesWindow::kWindowId,
                                                 .templateId = WindowClassPropertiesWindow::kWindowId,
                                                 .opener = OpenerRule::OnePerProcess};

using Control = WindowClassPropertiesWindow::Control;

// A button's position here is its frame kind. The numbers must stay consecutive, because frameKind
// subtracts the first from the checked one.
constexpr std::array<int32_t, 5> kFrameButtons = {37, 38, 39, 40, 41};
/// The frame options and the bits of the style word that they stand for.
struct StyleBox {
    int32_t control;
    int bit;
};
// Bits 8 to 14 lie above the low byte, which holds the frame kind, so both share one style word
// without overlapping.
constexpr std::array<StyleBox, 7> kStyleBoxes = {{{Control::kStyleBit8, 8},
                                                  {Control::kStyleBit9, 9},
                                                  {Control::kStyleBit10, 10},
                                                  {Control::kStyleBit11, 11},
                                                  {Control::kStyleBit12, 12},
                                                  {Control::kStyleBit13, 13},
                                                  {Control::kStyleBit14, 14}}};
/// The further settings: 51 to 53 the third to fifth, 54 the sixth turned round.
constexpr std::array<int32_t, 3> kSettingBoxes = {Control::kSetting1, Control::kSetting2, Control::kSetting3};
// Places in ClassFlags::values, counted from 0: the third to fifth settings are values[2] to
// values[4].
constexpr size_t kFirstSetting = 2;
constexpr size_t kSixthSetting = 5;
constexpr size_t kHorizontalValue = 0;
constexpr size_t kVerticalValue = 1;

/// The frame kinds that the choices depend on.
constexpr int kPlainFrame = 0;
constexpr int kFrameOne = 1;
constexpr int kFrameFour = 4;
constexpr uint16_t kFrameKindMask = 0xFF;

/// The toolbar list: the choice of no toolbar, then the four edges.
constexpr TextId kNoToolbarChoice{4035};
constexpr TextId kToolbarEdgeChoices{3286};
constexpr std::array<int32_t, 2> kUnitButtons = {Control::kInches, Control::kCentimetres};
/// The view hears of a change of its window's bars.
constexpr int32_t kWindowPartsNotice = 39;

// The shift is made in unsigned int and then cut to 16 bits: bit 8 gives 0x0100 and bit 14 gives
// 0x4000.
constexpr uint16_t styleBit(int bit) {
    return static_cast<uint16_t>(1u << bit);
}

}  // namespace

WindowClassPropertiesWindow::WindowClassPropertiesWindow(const BuiltInWindowRow& row, Library* library,
                                                         WindowLayoutView& view)
    : BuiltInWindow(row, library), m_view(handleOf(static_cast<ScreenObject*>(&view))) {}

// With button 41 checked the result is 41 - 37 = 4. With no button checked it is the plain kind,
// not a negative number.
int WindowClassPropertiesWindow::frameKind() const {
    const int32_t checked = checkedButton(kFrameButtons);
    return checked == 0 ? kPlainFrame : checked - kFrameButtons.front();
}

void WindowClassPropertiesWindow::build() {
    WindowLayoutView* view = liveViewOf<WindowLayoutView>(m_view);
    if (view == nullptr) return;
    ItemList items(*view);
    const ClassFlags flags = items.getClassFlags();
    setControlText(kTitle, items.getClassTitle().view());
    // A stored kind above 4 is shown as 4, which keeps the index inside the five buttons.
    // Accepting the window then stores 4 in its place.
    const int kind = std::min<int>(flags.style & kFrameKindMask, kFrameFour);
    checkButton(kFrameButtons, kFrameButtons[static_cast<size_t>(kind)]);
    for (const StyleBox& box : kStyleBoxes) setChecked(box.control, (flags.style & styleBit(box.bit)) != 0);
    setChecked(kHorizontalScroll, flags.values[kHorizontalValue]);
    setChecked(kVerticalScroll, flags.values[kVerticalValue]);
    for (size_t n = 0; n < kSettingBoxes.size(); ++n) setChecked(kSettingBoxes[n], flags.values[kFirstSetting + n]);
    // This box says the opposite of the setting, so it is turned round here and again in store.
    setChecked(kNotSetting6, !flags.values[kSixthSetting]);
    const WindowClassOptions parts = WindowClassOptions::of(items);
    setChecked(kMenuBar, parts.menuBar);
    setChecked(kStatusLine, parts.statusBar);
    if (auto* toolbar = dynamic_cast<ComboField*>(findChild(kToolbar))) {
        // The choice of no toolbar comes first and choices count from 1, so a level is selected
        // one row further down: level 0 is row 1 and level 3 is row 4. The choices must be set
        // before one can be selected.
        toolbar->setChoices(std::string(resourceText(kNoToolbarChoice)) + "+" +
                            std::string(resourceText(kToolbarEdgeChoices)));
        (void)toolbar->selectChoice(parts.toolbarLevel + 1);
    }
    setChecked(kLargeButtons, parts.largeToolbarButtons);
    // The unit belongs to the application's settings, not to the class.
    checkButton(kUnitButtons, settings().metric ? kCentimetres : kInches);
    // Last, because it reads the checks and the toolbar choice set above.
    updateControls();
}

// Undoes the shift made in build: row 4 is level 3. A missing list counts as row 0, whose -1 is
// raised to 0, no toolbar.
int32_t WindowClassPropertiesWindow::toolbarLevel() const {
    const auto* toolbar = dynamic_cast<const ComboField*>(findChild(kToolbar));
    std::string text;
    const int32_t choice = toolbar != nullptr ? toolbar->getChoice(text) : 0;
    return std::clamp<int32_t>(choice - 1, 0, WindowClassOptions::kLastToolbarLevel);
}

void WindowClassPropertiesWindow::updateControls() {
    // Each control's state is worked out once: a state set twice in one pass would be told to the window each time.
    const int kind = frameKind();
    const bool plain = kind == kPlainFrame;
    const bool ownFrame = kind == kFrameOne || kind == kFrameFour;
    // Frame kind 1 takes option 8 only together with option 11.
    const bool bit8Allowed = plain || kind == kFrameFour || (kind == kFrameOne && isChecked(kStyleBit11));
    // Option 8 is settled before option 14 is looked at, because 14 depends on it: a frame kind
    // that clears 8 must clear 14 in the same pass.
    if (!bit8Allowed && isChecked(kStyleBit8)) setChecked(kStyleBit8, false);
    const bool bit14Allowed = plain && isChecked(kStyleBit8);
    if (!bit14Allowed && isChecked(kStyleBit14)) setChecked(kStyleBit14, false);
    // These are disabled but keep their checks, so going back to the plain frame brings the
    // earlier choice back. A disabled box can therefore still read as checked when the window is
    // stored.
    for (const int32_t id : {kStyleBit9, kStyleBit10, kHorizontalScroll, kVerticalScroll}) enableControl(id, plain);
    enableControl(kStyleBit8, bit8Allowed);
    enableControl(kStyleBit14, bit14Allowed);
    enableControl(kStyleBit11, ownFrame);
    for (const int32_t id : {kSetting1, kSetting2, kSetting3, kNotSetting6, kStyleBit12, kStyleBit13})
        enableControl(id, kind != kFrameFour);
    enableControl(kLargeButtons, toolbarLevel() != 0);
}

// Replaces only the bits that this window controls and keeps the rest of the option column.
// Nothing is written when the column stays the same, and the result lets the caller leave out the
// notice to the view.
bool WindowClassPropertiesWindow::storeWindowParts(ItemList& items) {
    using Options = WindowClassOptions;
    constexpr int32_t kPartBits = Options::kMenuBarBit | Options::kStatusBarBit |
                                  Options::kToolbarLevelMask << Options::kToolbarLevelShift | Options::kLargeToolbarBit;
    const int32_t before = items.getClassColumn(Options::kOptionColumn);
    const int32_t level = toolbarLevel();
    int32_t parts = (isChecked(kMenuBar) ? Options::kMenuBarBit : 0) |
                    (isChecked(kStatusLine) ? Options::kStatusBarBit : 0) | level << Options::kToolbarLevelShift;
    // Large buttons count only with a toolbar, though the disabled box may still be checked.
    if (level != 0 && isChecked(kLargeButtons)) parts |= Options::kLargeToolbarBit;
    const int32_t after = (before & ~kPartBits) | parts;
    if (after == before) return false;
    items.setClassColumn(Options::kOptionColumn, after);
    return true;
}

// The flags are built from a new ClassFlags, so whatever a frame kind skips below stays as that
// new value has it instead of keeping the class's old setting.
void WindowClassPropertiesWindow::store() {
    WindowLayoutView* view = liveViewOf<WindowLayoutView>(m_view);
    if (view == nullptr) return;
    ItemList items(*view);
    const ClassFlags before = items.getClassFlags();
    const int kind = frameKind();
    ClassFlags flags;
    flags.style = static_cast<uint16_t>(kind);
    for (const StyleBox& box : kStyleBoxes) {
        // Frame kind 4 takes options 8 and 11 alone; checks left in its disabled boxes are passed
        // over.
        const bool counts = kind != kFrameFour || box.control == kStyleBit8 || box.control == kStyleBit11;
        if (counts && isChecked(box.control)) flags.style |= styleBit(box.bit);
    }
    // Option 14 never goes into the class without option 8, the same rule that updateControls
    // keeps on the screen.
    if (!isChecked(kStyleBit8)) flags.style &= static_cast<uint16_t>(~styleBit(14));
    if (kind == kPlainFrame) {
        flags.values[kHorizontalValue] = isChecked(kHorizontalScroll);
        flags.values[kVerticalValue] = isChecked(kVerticalScroll);
    } else {
        flags.style &= static_cast<uint16_t>(~styleBit(9));
    }
    if (kind != kFrameFour) {
        for (size_t n = 0; n < kSettingBoxes.size(); ++n) flags.values[kFirstSetting + n] = isChecked(kSettingBoxes[n]);
        flags.values[kSixthSetting] = !isChecked(kNotSetting6);
    }
    items.setClassFlags(flags);
    items.setClassTitle(controlText(kTitle));
    // The old flags were read before the new ones were set, so the two can still be compared. In
    // the condition below storeWindowParts must stand first: behind a true frameChanged, || would
    // skip the call and the bars would not be stored.
    const bool frameChanged = (before.style & kFrameKindMask) != kind ||
                              before.values[kHorizontalValue] != flags.values[kHorizontalValue] ||
                              before.values[kVerticalValue] != flags.values[kVerticalValue];
    // The view shows the window's bars as the class now has them, in a window of its frame.
    if (storeWindowParts(items) || frameChanged) view->notify(kWindowPartsNotice, 0, 0);
    view->invalidate();
    settings().metric = isChecked(kCentimetres);
}

bool WindowClassPropertiesWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    // Storing comes before closing, since it reads the controls of this window.
    if (action.is(WindowAction::Kind::Accept)) {
        store();
        closeWindow();
        return true;
    }
    return takeButtonClick(action, kFrameButtons) || takeButtonClick(action, kUnitButtons);
}

WindowClassPropertiesWindow* openClassProperties(WindowLayoutView& view) {
    return openDesignWindow<WindowClassPropertiesWindow>(kWindowClassPropertiesRow, &view.library(), view);
}

}  // namespace pardo
