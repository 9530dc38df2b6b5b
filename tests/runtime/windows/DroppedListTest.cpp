// The lines of a dropped choice list as a person sees and presses them: each line as tall as its text needs, and a
// press anywhere on a line, to its first and last row of pixels, picks the line drawn there.
#include <gtest/gtest.h>

#include "WindowTestbed.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

// Choices whose letters reach from the ascent down into the descent of the font.
const std::string kChoices = R"(library variables
    Library variable pick (Character 10) = ""
class 2 Choices
    item 8 10 10 20 120 data pick
        Jiggy+Pygmy+Query
class 5 Start
    method 1 1
        Open window {Choices}
)";

constexpr int32_t kCombo = 1;
constexpr int32_t kChoiceCount = 3;

/// The first and last row of pixels of a line, in the window's coordinates.
struct Rows {
    int top = 0;
    int bottom = 0;
};

class DroppedList : public WindowTestbed {
protected:
    DroppedList() {
        openLibrary(kChoices);
        runMethod("Start", 1);
    }

    DropDownField& combo() {
        auto* field = dynamic_cast<DropDownField*>(top().findField(kCombo));
        EXPECT_NE(field, nullptr);
        return *field;
    }
    /// A point of the window in the main window's client coordinates.
    ScreenPoint inMain(int x, int y) { return top().nativeWindow()->toMainClient({x, y}); }
    /// The colour that the desk shows at a point of the window, red in the high byte.
    uint32_t shownAt(int x, int y) {
        const ScreenPoint at = inMain(x, y);
        const ScreenPoint origin = windowManager().mainClientOrigin();
        return desk.grab().pixel(origin.x + at.x, origin.y + at.y) & kRgbMask;
    }
    /// Makes the choice the field's with the arrows, which pick as they step while the list is folded.
    void makeCurrent(int32_t choice) {
        while (combo().currentChoice() < choice) pressKey(KeyNumber::Down);
        while (combo().currentChoice() > choice) pressKey(KeyNumber::Up);
        ASSERT_EQ(combo().currentChoice(), choice);
    }
    void dropWithAPress() {
        const ScreenRect face = combo().visibleRect();
        desk.click(inMain(face.left + kIntoFace, (face.top + face.bottom) / 2));
        desk.run();
        ASSERT_TRUE(combo().isDropped());
    }
    /// The rows that the line of the choice covers, as the dropped list lights it, the list then left dropped.
    Rows litRows(int32_t choice) {
        makeCurrent(choice);
        dropWithAPress();
        const ScreenRect dropped = combo().visibleRect();
        // Beyond the texts, near the right edge, where only the light of the line shows.
        const int x = dropped.right - kIntoFace;
        Rows rows{-1, -1};
        for (int y = dropped.top; y < dropped.bottom; ++y) {
            if (shownAt(x, y) != kLit) continue;
            if (rows.top < 0) rows.top = y;
            rows.bottom = y;
        }
        EXPECT_GE(rows.top, 0) << "no line of the dropped list is lit";
        return rows;
    }
    /// The rows between `rows` that show the text of the lit line: pixels that differ from its light.
    Rows inkRows(const Rows& rows) {
        const ScreenRect dropped = combo().visibleRect();
        Rows ink{-1, -1};
        for (int y = rows.top; y <= rows.bottom; ++y)
            for (int x = dropped.left + kIntoFace; x < dropped.left + kTextWidth; ++x) {
                if (shownAt(x, y) == kLit) continue;
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                break;
            }
        return ink;
    }

    static constexpr uint32_t kRgbMask = 0xFFFFFF;
    /// The selection's colour as the desk's pixels hold it: the colour value keeps red in its low byte.
    static constexpr uint32_t kLit = (DropDownField::kSelectionColour & 0xFF) << 16 |
                                     (DropDownField::kSelectionColour & 0xFF00) |
                                     (DropDownField::kSelectionColour >> 16 & 0xFF);
    static constexpr int kIntoFace = 4;
    /// Wider than any of the choices' texts, narrower than the field.
    static constexpr int kTextWidth = 80;
};

TEST_F(DroppedList, APressOnTheFirstOrLastRowOfALinePicksThatLine) {
    for (int32_t choice = 1; choice <= kChoiceCount; ++choice) {
        const Rows rows = litRows(choice);
        pressKey(KeyNumber::Escape);
        for (const int y : {rows.top, rows.bottom}) {
            SCOPED_TRACE(testing::Message() << "choice " << choice << ", row " << y);
            makeCurrent(choice == 1 ? 2 : 1);
            dropWithAPress();
            desk.click(inMain(combo().visibleRect().left + kIntoFace, y));
            desk.run();
            EXPECT_FALSE(combo().isDropped());
            EXPECT_EQ(combo().currentChoice(), choice);
        }
    }
}

TEST_F(DroppedList, EachLineShowsItsTextWholeAndTheLastLineLiesInsideTheFrame) {
    const Rows first = litRows(1);
    pressKey(KeyNumber::Escape);
    for (int32_t choice = 1; choice <= kChoiceCount; ++choice) {
        SCOPED_TRACE(testing::Message() << "choice " << choice);
        const Rows rows = litRows(choice);
        EXPECT_EQ(rows.bottom - rows.top, first.bottom - first.top) << "every line as tall as the first";
        const Rows ink = inkRows(rows);
        ASSERT_GE(ink.top, 0) << "the lit line shows no text";
        EXPECT_GT(ink.top, rows.top) << "the text stands clear of the line's top";
        EXPECT_LT(ink.bottom, rows.bottom) << "the text's descenders stand clear of the line's bottom";
        if (choice == kChoiceCount) {
            constexpr int kFrame = 1;
            EXPECT_LT(rows.bottom, combo().visibleRect().bottom - kFrame) << "the last line inside the frame";
            saveShot("dropped-list");
        }
        pressKey(KeyNumber::Escape);
    }
}

}  // namespace
}  // namespace pardo
