#include <gtest/gtest.h>

#include "RunningWindowFixture.h"
#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/lists/ListValue.h"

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
    FieldColours(const char* text, std::string_view className) : RunningWindowFixture(text, className) {}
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

/// A field first, to find the running window's place by; then a list of towns, a combo box of a town, a pop-up menu
/// and a pop-up list of the towns, and a grid of the towns, each on colour 6, framed in colour 5, its text in colour
/// 3. The grid's first column writes in colour 4, its second has no colours of its own. The pop-up list stands lowest,
/// so that its dropped lines cover nothing.
constexpr const char* kChoices = R"(library variables
    Library variable towns (List) = ""
    Library variable town (Character 30) = "Lund"
    Library variable size (Long integer) = 1
class 2 Choices
    bounds 40 40 400 400
    item 0 10 10 20 60
    item 5 40 10 60 100 data towns look 2=6 12=5 13=3
    item 8 110 10 22 100 data town look 2=6 12=5 13=3
        Lund+Ystad
    item 7 140 10 22 100 data size look 2=6 12=5 13=3
        Small+Large
    item 9 170 10 22 100 data towns look 2=6 12=5 13=3
    item 12 40 160 80 150 31 34 data towns look 2=6 12=5 13=3
    item 0 16 0 16 70 in 6 look 13=4
    item 0 16 75 16 70 in 6
)";

constexpr int kListField = 2;
constexpr int kPopupListField = 5;
const Rect16 kTowns = Rect16::of(10, 40, 110, 100);
constexpr int kListLine = 16;  ///< a list's line in the default font
const Rect16 kCombo = Rect16::of(10, 110, 110, 132);
const Rect16 kMenu = Rect16::of(10, 140, 110, 162);
const Rect16 kPopupList = Rect16::of(10, 170, 110, 192);
const Rect16 kGrid = Rect16::of(160, 40, 310, 120);
/// The cells of the grid's first line, below its header.
const Rect16 kOwnColourCell = Rect16::of(160, 56, 230, 72);
const Rect16 kPlainCell = Rect16::of(235, 56, 305, 72);
constexpr int kColumnText = 4;
/// The two lines that the pop-up list drops below its face.
const Rect16 kDropped = Rect16::of(10, 192, 110, 224);

class ChoiceColours : public FieldColours {
protected:
    ChoiceColours() : FieldColours(kChoices, "Choices") {}

    /// Runs the class with two towns in the list, the second current and selected.
    WindowInstance& runWithTowns() {
        WindowInstance& window = run();
        auto* list = dynamic_cast<ListField*>(window.findField(kListField));
        Value* towns = list != nullptr ? itemValuePointer(list->definition().value, true) : nullptr;
        EXPECT_NE(towns, nullptr);
        if (towns == nullptr) return window;
        towns->setList(std::make_unique<ListValue>(ListKind::Text));
        for (const char* town : {"Lund", "Ystad"}) EXPECT_GT(list->insertLine(0, town, 0), 0);
        list->setCurrentLine(2, true);
        window.findField(kPopupListField)->invalidate(true, true);
        desk.run();
        return window;
    }
    ColourCounts running(WindowInstance& window, const Rect16& area) {
        return countColours(desk.grab(), runningPlace(window, area, kPlaceField), area);
    }
    /// The pixels of a colour that is no palette entry, which keeps red in its low byte.
    static int pixels(const ColourCounts& counts, ColourValue colour) {
        const uint32_t shown = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
        return counts.contains(shown) ? counts.at(shown) : 0;
    }
};

TEST_F(ChoiceColours, RunningListsCombosAndPopupsShowTheirItemsFillFrameAndTextColoursAsTheirLayoutDoes) {
    struct Case {
        const char* item;
        Rect16 area;
        int fillRows;  ///< rows of the area that other colours take: a list's selected line
        bool showsText;
    };
    const Case cases[] = {
        {"list", kTowns, kListLine, true},    {"combo box", kCombo, 0, true}, {"pop-up menu", kMenu, 0, true},
        {"pop-up list", kPopupList, 0, true}, {"grid", kGrid, 0, false},
    };
    std::vector<ColourCounts> designed;
    for (const Case& c : cases) designed.push_back(inDesign(c.area));
    WindowInstance& window = runWithTowns();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const ColourCounts ran = running(window, c.area);
        for (const auto& [where, counts] : {std::pair{"in design", designed[i]}, std::pair{"running", ran}}) {
            EXPECT_GT(count(counts, kFill), c.area.width() * (c.area.height() - c.fillRows) / 2) << c.item << where;
            EXPECT_GE(count(counts, kFrame), c.area.width()) << c.item << where << ": its frame";
        }
        if (c.showsText) {
            EXPECT_GT(count(ran, kText), 0) << c.item << ": its text";
        }
    }
}

TEST_F(ChoiceColours, TheSelectedLineAndTheLitChoiceKeepTheSelectionsColours) {
    WindowInstance& window = runWithTowns();
    const ColourCounts list = running(window, kTowns);
    EXPECT_GE(pixels(list, ListViewField::kSelectionColour), kTowns.width() * kListLine / 2);
    EXPECT_GT(pixels(list, kWhiteColour), 0) << "the selected line's text";

    auto* popup = dynamic_cast<DropDownField*>(window.findField(kPopupListField));
    ASSERT_NE(popup, nullptr);
    popup->drop(true);
    desk.run();
    ASSERT_TRUE(popup->isDropped());
    const ColourCounts dropped = running(window, kDropped);
    const int lineArea = kDropped.width() * popup->lineHeight();
    EXPECT_GT(count(dropped, kFill), lineArea / 2) << "the line that is not lit";
    EXPECT_GT(count(dropped, kText), 0) << "its text";
    EXPECT_GT(pixels(dropped, DropDownField::kSelectionColour), lineArea / 2) << "the lit choice";
    EXPECT_GE(count(dropped, kFrame), kDropped.width()) << "the frame of the dropped lines";
}

TEST_F(ChoiceColours, ARunningDropDownShowsTheDropButtonThatItsLayoutDraws) {
    // The right end of each box, where its button stands, pixel for pixel: the button five eighths of the box's
    // height wide, framed in the box's frame colour, with the arrow in its middle.
    constexpr int kButtonEnd = 16;
    const auto buttonEnd = [](const Rect16& box) {
        return Rect16::of(box.right - kButtonEnd, box.top, box.right, box.bottom);
    };
    const auto pixelsAt = [&](ScreenPoint topLeft, const Rect16& area) {
        std::vector<uint32_t> pixels;
        const Image& shown = desk.grab();
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                pixels.push_back(shown.pixel(topLeft.x + x, topLeft.y + y) & 0xFFFFFF);
        return pixels;
    };
    const std::pair<const char*, Rect16> boxes[] = {
        {"combo box", kCombo}, {"pop-up menu", kMenu}, {"pop-up list", kPopupList}};
    std::vector<std::vector<uint32_t>> designed;
    for (const auto& [kind, box] : boxes)
        designed.push_back(pixelsAt(onDesk(buttonEnd(box).left, box.top), buttonEnd(box)));
    WindowInstance& window = runWithTowns();
    for (size_t i = 0; i < std::size(boxes); ++i) {
        const Rect16 end = buttonEnd(boxes[i].second);
        EXPECT_EQ(pixelsAt(runningPlace(window, end, kPlaceField), end), designed[i]) << boxes[i].first;
    }
}

TEST_F(ChoiceColours, AGridsColumnWritesInItsOwnTextColourOrWithoutOneInTheGrids) {
    WindowInstance& window = runWithTowns();
    const ColourCounts own = running(window, kOwnColourCell);
    EXPECT_GT(count(own, kColumnText), 0);
    EXPECT_EQ(count(own, kText), 0);
    const ColourCounts plain = running(window, kPlainCell);
    EXPECT_GT(count(plain, kText), 0);
    EXPECT_EQ(count(plain, kColumnText), 0);
}

}  // namespace field_colours
}  // namespace pardo
