#include <gtest/gtest.h>

#include "RunningWindowFixture.h"

namespace pardo {
namespace field_colours {

using namespace layout_test;

constexpr int kText = 3;
constexpr int kFill = 6;
constexpr int kFrame = 5;

/// A field first, to find the running window's place by; then a push button, a list and a pop-up list, each on
/// colour 6, framed in colour 5, its text in colour 3.
constexpr const char* kColoured = R"(class 2 Colours
    bounds 40 40 400 400
    item 0 10 10 20 60
    item 3 40 10 24 100 look 2=6 12=5 13=3
        Save
    item 5 80 10 60 100 look 2=6 12=5 13=3
    item 9 150 10 22 100 look 2=6 12=5 13=3
)";

constexpr int kPlaceField = 1;
const Rect16 kButton = Rect16::of(10, 40, 110, 64);
const Rect16 kList = Rect16::of(10, 80, 110, 140);
const Rect16 kPopup = Rect16::of(10, 150, 110, 172);

class FieldColours : public RunningWindowFixture {
protected:
    FieldColours() : RunningWindowFixture(kColoured, "Colours") {}
    int count(const ColourCounts& counts, int number) {
        const auto found = counts.find(shownColour(number));
        return found == counts.end() ? 0 : found->second;
    }
    ColourCounts inDesign(const Rect16& area) { return countColours(desk.grab(), onDesk(area.left, area.top), area); }
};

TEST_F(FieldColours, ButtonsListsAndPopupsShowTheirItemsFillFrameAndTextColoursInTheirLayout) {
    struct Case {
        const char* item;
        Rect16 area;
        bool framed;  ///< a push button keeps the bevel of buttons
        bool showsText;
    };
    const Case cases[] = {
        {"button", kButton, false, true},
        {"list", kList, true, false},
        {"pop-up", kPopup, true, false},
    };
    for (const Case& c : cases) {
        const ColourCounts shown = inDesign(c.area);
        EXPECT_GT(count(shown, kFill), c.area.width() * c.area.height() / 2) << c.item;
        if (c.framed) {
            EXPECT_GE(count(shown, kFrame), c.area.width()) << c.item << ": its frame";
        }
        if (c.showsText) {
            EXPECT_GT(count(shown, kText), 0) << c.item << ": its text";
        } else {
            EXPECT_EQ(count(shown, kText), 0) << c.item << ": the text colour frames nothing";
        }
    }
}

TEST_F(FieldColours, ARunningButtonShowsItsFaceAndCaptionInTheColoursOfItsLayout) {
    const ColourCounts designed = inDesign(kButton);
    WindowInstance& window = run();
    const ColourCounts ran = countColours(desk.grab(), runningPlace(window, kButton, kPlaceField), kButton);
    for (const auto& [where, counts] : {std::pair{"in design", designed}, std::pair{"running", ran}}) {
        EXPECT_GT(count(counts, kFill), kButton.width() * kButton.height() / 2) << "face " << where;
        EXPECT_GT(count(counts, kText), 0) << "caption " << where;
    }
}

}  // namespace field_colours
}  // namespace pardo
