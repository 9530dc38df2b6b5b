#pragma once

#include <cstdint>

/// Where a window or report class keeps its items and properties; see docs/formats/library-files.md.
namespace pardo {

/// The columns of an item row. A word is a 16-bit value stored as an integer.
namespace item_column {
enum : int {
    kIdent = 1,
    kKind,
    kNumber,
    kLeft,
    kTop,
    kWidth,   ///< for a line, the right end
    kHeight,  ///< negative: a count of text lines; for a line, the bottom end
    kExtra,
    kDataName,
    kKindWord,
    kParameter,
    kOptions1,
    kOptions2,
    kColumn15 = 15,
    kSectionKind = 22,  ///< and the four words of a section marker behind it
    kKind33Word = 27,
    kColumn28 = 28,
    kContainer = 29,  ///< the item number of the grid whose column this field is
    kColumn30 = 30,
    kLink = 33,
    kColumn35 = 35,
    kFormat = 36,
    kMask = 37,
    kFormatKind = 38,
    kColumn39 = 39,
    kColumn40 = 40,
    kKind10Number = 41,
    kMode = 42,
    kModeNumber = 43,
    kLast = kModeNumber,
};
}  // namespace item_column

/// The columns of a class's properties row.
namespace property_column {
enum : int {
    kInitialised = 1,
    kIdentCounter,
    kTitle,
    kGrid,
    kOptionBits,
    kReportSettings,
    kSortFields,
    kTop,
    kBottom,
    kLeft,
    kRight,
    kColour,
    kPattern,
    kBlockList,
    kColumn15,
    kFlag16,
    kFlag17,
    kSecondColour,
    kColourFlags,
    kFlag22 = 22,
    /// A window's menu list, present while bit 7 of kColourFlags is set.
    kMenuList = 24,
    /// A window's status bar description: its font record, its current pane (0 while the class has no description,
    /// -1 for none) and its panes, a flag word and a width each.
    kStatusBarFont = 25,
    kStatusBarPane = 26,
    kStatusBarPanes = 27,
    kLast = kStatusBarPanes,
};
}  // namespace property_column

/// Item kinds. Fields are below 16, background objects from 16 to 31; 32 and 33 belong to reports.
namespace item_kind {
constexpr int16_t kEntry = 0;
constexpr int16_t kButton1 = 1;
constexpr int16_t kButton2 = 2;
constexpr int16_t kKind3 = 3;
constexpr int16_t kKind4 = 4;
constexpr int16_t kList = 5;
constexpr int16_t kPicture = 6;
constexpr int16_t kPopupMenu = 7;
constexpr int16_t kComboBox = 8;
constexpr int16_t kPopupList = 9;
constexpr int16_t kKind10 = 10;
constexpr int16_t kComboVariant = 11;
constexpr int16_t kGrid = 12;
constexpr int16_t kFirstBackground = 16;
constexpr int16_t kText = 16;
constexpr int16_t kEllipse = 21;
constexpr int16_t kLine = 22;
constexpr int16_t kSection = 32;
constexpr int16_t kKind33 = 33;

/// The check boxes, radio buttons and push buttons, which a number with their mode makes icon buttons.
constexpr bool isButtonKind(int16_t kind) {
    return kind == kButton1 || kind == kButton2 || kind == kKind3;
}

constexpr bool isForeground(int16_t kind) {
    return kind >= 0 && kind < kFirstBackground;
}
constexpr bool isBackground(int16_t kind) {
    return kind >= kFirstBackground && kind < kSection;
}
}  // namespace item_kind

/// The kinds of a data parameter, by the byte in front of its bytes.
namespace parameter_kind {
constexpr uint8_t kPlain = 0;
constexpr uint8_t kTokens = 1;
constexpr uint8_t kKind14 = 14;
constexpr uint8_t kText = 16;
constexpr uint8_t kKind28 = 28;
}  // namespace parameter_kind

}  // namespace pardo
