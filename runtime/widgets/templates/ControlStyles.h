#pragma once

#include <cstdint>

/// The style bits that dialog templates are written with: the window style of the dialog and of each control. They
/// keep the values of the stored template form, which the template files name.
namespace pardo::styles {

// Window styles.
constexpr uint32_t kPopup = 0x80000000;
constexpr uint32_t kChild = 0x40000000;
constexpr uint32_t kVisible = 0x10000000;
constexpr uint32_t kDisabled = 0x08000000;
constexpr uint32_t kCaption = 0x00C00000;
constexpr uint32_t kBorder = 0x00800000;
constexpr uint32_t kDialogFrame = 0x00400000;
constexpr uint32_t kVerticalScroll = 0x00200000;
constexpr uint32_t kHorizontalScroll = 0x00100000;
constexpr uint32_t kWithSystemMenu = 0x00080000;
constexpr uint32_t kThickFrame = 0x00040000;
constexpr uint32_t kGroup = 0x00020000;
constexpr uint32_t kTabStop = 0x00010000;
constexpr uint32_t kWithMinimiseBox = 0x00020000;
constexpr uint32_t kWithMaximiseBox = 0x00010000;
/// The dialog style bit that makes a template a tool window.
constexpr uint32_t kToolWindowBit = 0x10;

// Buttons: the kind is the low byte.
constexpr uint32_t kButtonKindMask = 0xFF;
constexpr uint32_t kPushButton = 0;
constexpr uint32_t kDefaultPushButton = 1;
constexpr uint32_t kCheckBox = 2;
constexpr uint32_t kAutoCheckBox = 3;
constexpr uint32_t kRadioButton = 4;
constexpr uint32_t kGroupBox = 7;
constexpr uint32_t kAutoRadioButton = 9;
constexpr uint32_t kBitmapButton = 128;
constexpr uint32_t kIconButton = 0x40;
constexpr uint32_t kLeftText = 0x100;

// Edit controls.
constexpr uint32_t kEditCentre = 0x1;
constexpr uint32_t kEditRight = 0x2;
constexpr uint32_t kEditMultiLine = 0x4;
constexpr uint32_t kEditAutoHorizontalScroll = 0x80;
constexpr uint32_t kEditKeepSelection = 0x100;

// Statics: the alignment is the low four bits.
constexpr uint32_t kStaticAlignmentMask = 0xF;
constexpr uint32_t kStaticLeft = 0;
constexpr uint32_t kStaticCentre = 1;
constexpr uint32_t kStaticRight = 2;
constexpr uint32_t kStaticLeftNoWrap = 11;
constexpr uint32_t kStaticSimple = 12;

// Scroll bars, combo boxes and splitters.
constexpr uint32_t kScrollSizeBox = 0x8;
constexpr uint32_t kComboNoIntegralHeight = 0x400;
constexpr uint32_t kSplitterAcross = 0x2;

}  // namespace pardo::styles
