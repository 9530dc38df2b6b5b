#pragma once

#include <array>
#include <cstdint>

#include "runtime/design/layout/LayoutGeometry.h"
#include "runtime/library/views/ItemList.h"

/// What the parts of `LayoutView` share: the item facts and the sizes of the marks.
namespace pardo::layout_view {

/// The locked option: bit 6 of an item's second option word.
constexpr uint32_t kLockedBit = 1u << 6;
/// The options a new grid starts with.
constexpr std::array<int, 3> kGridOptions = {46, 47, 50};
/// A new grid's second option word: bits 0 and 1 on, bit 5 off.
constexpr uint32_t kNewGridBits = 0x03;
constexpr uint32_t kNewGridClearedBits = 0x20;

/// The height of one line of the text that labels are typed in.
constexpr int kTextLineHeight = 15;
/// Marks lie 2 pixels outside an item; repainting a little more takes them with it.
constexpr int kMarkReach = 3;

/// The design commands that both views have: c of the menus' 2400 + c and 2500 + c.
enum DesignCommand : int32_t {
    kFieldList = 5,
    kAlign = 20,
    kGridSettings = 21,
    kSnapSelectionPositions = 22,
    kFieldsToEnd = 23,
    kFieldsToStart = 24,
    kFieldsStepToEnd = 25,
    kFieldsStepToStart = 26,
    kSnapSelectionSizes = 28,
    kToggleSnapPositions = 29,
    kToggleSnapSizes = 30,
    kToggleGrid = 31,
    kNoFloat = 33,
    kStretchRight = 34,
    kMoveRight = 35,
    kStretchDown = 36,
    kMoveDown = 37,
    kRefitSizes = 38,
    kToggleSizesFollowText = 39,
    kGroup = 40,
    kUngroup = 41,
    kLock = 42,
    kUnlock = 43,
    kFontTables = 51,
    kOtherSize = 53,
    kLargerSize = 54,
    kSmallerSize = 55,
    kToggleRulers = 56,
    kStylePlain = 81,
    kStyleBold = 82,
    kStyleItalic = 83,
    kStyleUnderline = 84,
    kAlignLeft = 85,
    kAlignRight = 86,
    kAlignCentre = 87,
    kJustify = 88,
    /// Font n of the library's table is c 2000 + n, size s is c 2030 + s.
    kFirstFontCommand = 2000,
    kFontCommands = 30,
    kFirstSizeCommand = 2030,
    kLastSizeCommand = 2099,
};

/// The class property that makes the kinds' sizing rules apply when an item's rectangle is stored; command 39
/// toggles it, its menu line checked while it is off.
constexpr int kSizingRuleColumn = 17;

/// The appearance attributes that the text and float commands set.
constexpr int kColourAttribute = 1;
constexpr int kBackgroundAttribute = 2;
constexpr int kFontAttribute = 5;
constexpr int kSizeAttribute = 6;
constexpr int kFontStyleAttribute = 7;
constexpr int kTextStyleAttribute = 8;
constexpr int kAlignmentAttribute = 9;
constexpr int kFloatAttribute = 10;
constexpr int kWholeFontAttribute = 11;
constexpr int kTextColourAttribute = 13;
/// Font names in the font menu are cut to this length.
constexpr size_t kFontNameLength = 28;

/// The text-style bit that commands 82 to 84 toggle: 1, 2 and 4.
constexpr uint8_t styleBitOf(int32_t command) {
    return static_cast<uint8_t>(1u << (command - kStyleBold));
}
/// The float flag that commands 34 to 37 toggle: 1, 2, 4 and 8.
constexpr uint8_t floatBitOf(int32_t command) {
    return static_cast<uint8_t>(1u << (command - kStretchRight));
}

/// A rectangle grown by `by` pixels on every side, its corners put in order first.
inline Rect16 grown(Rect16 rect, int by) {
    const Rect16 r = layout::normalised(rect);
    return Rect16::of(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

/// Whether the current item is a window line, which keeps its two ends where other items keep their size.
inline bool isLineKind(ItemList& items, bool report) {
    return !report && items.isKind22();
}

/// The library whose font tables a class of `library` is designed in: its own, or the current library's when its
/// tables were never loaded. Without a current library, `library` itself, which draws in the tables' defaults.
const Library* fontTableOwner(const Library* library);

}  // namespace pardo::layout_view
