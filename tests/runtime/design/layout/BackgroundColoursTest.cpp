#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "RunningWindowFixture.h"
#include "platform/desktop/Image.h"
#include "runtime/desktop/pictures/Dib.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/library/views/ItemBits.h"

namespace pardo {
namespace background_colours {

using namespace layout_test;

constexpr int kInk = 3;
constexpr int kFill = 6;
constexpr int kFrame = 5;

/// A label in ink 3 on fill 6; a line two pixels wide in colour 5, which a line keeps in attribute 12; a rectangle
/// framed in colour 5 and hatched in colour 3 on colour 6; an ellipse framed in colour 5, filled with colour 6, its
/// text colour 3, which a shape does not draw in; a box of the older kind filled with colour 6 inside a border of
/// style 3, two pixels wide, in colour 5, which a box keeps in attribute 13. A field first, to find the running
/// window's place by; a grid with a background of colour 6; an entry field on colour 6, framed in colour 5, its text
/// in colour 3.
constexpr const char* kColoured = R"(library variables
    Library variable town (Character 30) = "Lund"
class 2 Colours
    bounds 40 40 400 400
    item 0 10 10 20 60
    item 12 40 160 80 150 31 34 look 2=6
    item 0 140 160 24 150 data town look 2=6 12=5 13=3
    item 16 40 10 20 120 31 34 calculation look 1=6 2=6 13=3
        Lund
    item 22 70 10 30 120 31 34 look 4=2 12=5
    item 23 110 10 40 120 31 34 look 1=3 2=6 3=8 12=5
    item 21 160 10 50 120 31 34 look 2=6 12=5 13=3
    item 24 220 10 40 60 31 34
    item 17 270 10 40 120 31 34 look 2=6 8=3 13=5
)";

constexpr int kPlaceField = 1;
/// The label's inside: a layout view frames it in grey.
const Rect16 kLabel = Rect16::of(11, 41, 129, 59);
/// The shapes grown by what a frame or a pen may reach beyond them.
const Rect16 kLine = Rect16::of(7, 67, 133, 103);
const Rect16 kBox = Rect16::of(7, 107, 133, 153);
const Rect16 kEllipse = Rect16::of(7, 157, 133, 213);
const Rect16 kPicture = Rect16::of(10, 220, 70, 260);
/// A stretch of the grid's body, below its header.
const Rect16 kGridBody = Rect16::of(170, 95, 300, 115);
const Rect16 kOlderBox = Rect16::of(7, 267, 133, 313);
const Rect16 kEntry = Rect16::of(160, 140, 310, 164);

/// The class in its layout view and in a running window, each read from what the desk shows.
class BackgroundColours : public RunningWindowFixture {
protected:
    BackgroundColours() : RunningWindowFixture(kColoured, "Colours") {}
    uint32_t colour(int number) { return shownColour(number); }
    ColourCounts inDesign(const Rect16& area) { return countColours(desk.grab(), onDesk(area.left, area.top), area); }
    ColourCounts running(WindowInstance& window, const Rect16& area) {
        return countColours(desk.grab(), runningPlace(window, area, kPlaceField), area);
    }
};

TEST_F(BackgroundColours, ARunningWindowDrawsLabelsLinesBoxesAndEllipsesInTheColoursOfTheirLayout) {
    struct Case {
        const char* item;
        Rect16 area;
        std::vector<uint32_t> colours;
        std::vector<uint32_t> absent;
    };
    const Case cases[] = {
        {"label", kLabel, {colour(kInk), colour(kFill)}, {}},
        {"line", kLine, {colour(kFrame)}, {}},
        {"rectangle", kBox, {colour(kInk), colour(kFill), colour(kFrame)}, {}},
        {"ellipse", kEllipse, {colour(kFill), colour(kFrame)}, {colour(kInk)}},
        {"older box", kOlderBox, {colour(kFill), colour(kFrame)}, {}},
    };
    std::vector<ColourCounts> designed;
    for (const Case& c : cases) designed.push_back(inDesign(c.area));
    WindowInstance& window = run();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ColourCounts ran = running(window, cases[i].area);
        for (const uint32_t wanted : cases[i].colours) {
            EXPECT_GT(designed[i][wanted], 0) << cases[i].item << " in design, " << std::hex << wanted;
            EXPECT_EQ(ran.contains(wanted) ? ran.at(wanted) : 0, designed[i][wanted])
                << cases[i].item << " running, " << std::hex << wanted;
        }
        for (const uint32_t unwanted : cases[i].absent) {
            EXPECT_FALSE(designed[i].contains(unwanted)) << cases[i].item << " in design, " << std::hex << unwanted;
            EXPECT_FALSE(ran.contains(unwanted)) << cases[i].item << " running, " << std::hex << unwanted;
        }
    }
}

TEST_F(BackgroundColours, AnEntryFieldShowsItsItemsBackgroundFrameAndTextColoursInItsLayoutAndWhenItRuns) {
    const auto count = [](const ColourCounts& counts, uint32_t wanted) {
        return counts.contains(wanted) ? counts.at(wanted) : 0;
    };
    const int most = kEntry.width() * kEntry.height() / 2;
    const ColourCounts designed = inDesign(kEntry);
    WindowInstance& window = run();
    const ColourCounts ran = running(window, kEntry);
    for (const auto& [where, counts] : {std::pair{"in design", designed}, std::pair{"running", ran}}) {
        EXPECT_GT(count(counts, colour(kFill)), most) << "background " << where;
        EXPECT_GT(count(counts, colour(kFrame)), kEntry.width()) << "frame " << where;
        EXPECT_GT(count(counts, colour(kInk)), 0) << "text " << where;
        EXPECT_EQ(count(counts, kBlackColour), 0) << where;
    }
}

TEST_F(BackgroundColours, ARunningEntryFieldDrawsItsTextInTheTextColourThatItIsGiven) {
    constexpr int kEntryField = 3;
    constexpr int kOther = 4;
    WindowInstance& window = run();
    FieldObject* field = window.findField(kEntryField);
    ASSERT_NE(field, nullptr);
    field->setTextColour(static_cast<ColourValue>(LibraryAppearance(library).colour(kOther)), true);
    desk.run();
    const ColourCounts ran = running(window, kEntry);
    EXPECT_GT(ran.contains(colour(kOther)) ? ran.at(colour(kOther)) : 0, 0);
    EXPECT_FALSE(ran.contains(colour(kInk)));
}

TEST_F(BackgroundColours, AnOlderEntryFieldShowsItsTextInAttribute1AndKeepsItsLookWhenItsColoursAreConverted) {
    constexpr int kEntryItem = 3;
    {
        // An older field keeps its text colour in attribute 1, and no frame colour.
        ItemList list(library, designed, false);
        ASSERT_TRUE(list.selectItem(kEntryItem));
        ASSERT_EQ(list.itemKind(), item_kind::kEntry);
        std::array<uint32_t, 2> options = list.getItemOptions();
        options[1] &= ~item_bits::kShows18Bit;
        list.setItemOptions(options);
        list.setStyleAttribute(AttrValue(AttrValue::Kind::ForeColour, kInk));
        list.setStyleAttribute(AttrValue(AttrValue::Kind::Colour13, kFrame));
    }
    shown->invalidate(true, false);
    desk.run();
    const ColourCounts older = inDesign(kEntry);
    click(kEntry.left + kEntry.width() / 2, kEntry.top + kEntry.height() / 2);  // converts its colours
    {
        ItemList list(library, designed, false);
        ASSERT_TRUE(list.selectItem(kEntryItem));
        ASSERT_EQ(list.getStyleAttribute(13).payload(), static_cast<uint32_t>(kInk));
    }
    shown->invalidate(true, false);
    desk.run();
    const ColourCounts converted = inDesign(kEntry);
    WindowInstance& window = run();
    const ColourCounts ran = running(window, kEntry);
    const int most = kEntry.width() * kEntry.height() / 2;
    for (const auto& [when, counts] :
         {std::pair{"older", older}, std::pair{"converted", converted}, std::pair{"running", ran}}) {
        EXPECT_GT(counts.contains(colour(kFill)) ? counts.at(colour(kFill)) : 0, most) << when;
        EXPECT_GT(counts.contains(colour(kInk)) ? counts.at(colour(kInk)) : 0, 0) << when;
        EXPECT_FALSE(counts.contains(colour(kFrame))) << when;
    }
}

TEST_F(BackgroundColours, LinesAndShapesKeepTheirColourThroughTheUpgradeOfTheirColoursAndTakeTheFrameColourChosen) {
    struct Case {
        const char* item;
        int number;
        int16_t kind;
        Rect16 area;
        ScreenPoint press;
    };
    const Case cases[] = {
        {"line", 0x4002, item_kind::kLine, kLine, {70, 85}},
        {"ellipse", 0x4004, item_kind::kEllipse, kEllipse, {70, 185}},
    };
    for (const Case& c : cases) {
        const auto frameColour = [&] {
            ItemList list(library, designed, false);
            return list.selectItem(c.number) ? list.getStyleAttribute(12).payload() : 0u;
        };
        {
            // An older line or shape keeps its colour in attribute 1.
            ItemList list(library, designed, false);
            ASSERT_TRUE(list.selectItem(c.number));
            ASSERT_EQ(list.itemKind(), c.kind);
            std::array<uint32_t, 2> options = list.getItemOptions();
            options[1] &= ~item_bits::kShows18Bit;
            list.setItemOptions(options);
            list.setStyleAttribute(AttrValue(AttrValue::Kind::ForeColour, kInk));
            list.setStyleAttribute(AttrValue(AttrValue::Kind::Colour12, 0));
        }
        shown->invalidate(true, false);
        desk.run();
        EXPECT_GT(inDesign(c.area)[colour(kInk)], 0) << c.item << " older";

        click(c.press.x, c.press.y);  // selecting it moves its colour to attribute 12
        ASSERT_EQ(frameColour(), static_cast<uint32_t>(kInk)) << c.item;
        EXPECT_GT(inDesign(c.area)[colour(kInk)], 0) << c.item << " converted";

        shown->applyAttribute(AttrValue(AttrValue::Kind::Colour12, kFrame), true);
        desk.run();
        EXPECT_EQ(frameColour(), static_cast<uint32_t>(kFrame)) << c.item;
        const ColourCounts chosen = inDesign(c.area);
        EXPECT_GT(chosen.contains(colour(kFrame)) ? chosen.at(colour(kFrame)) : 0, 0)
            << c.item << ": the colour chosen for its frame";
        EXPECT_FALSE(chosen.contains(colour(kInk))) << c.item;
    }
}

TEST_F(BackgroundColours, AGridsBackgroundFillsItsBodyInItsLayoutAndWhenItRuns) {
    const auto filled = [&](const ColourCounts& counts) {
        return counts.contains(colour(kFill)) ? counts.at(colour(kFill)) : 0;
    };
    const int most = kGridBody.width() * kGridBody.height() / 2;
    EXPECT_GT(filled(inDesign(kGridBody)), most) << "in design";
    WindowInstance& window = run();
    EXPECT_GT(filled(running(window, kGridBody)), most) << "running";
}

/// A red picture of 2 by 2 pixels: a DIB of 24-bit rows, each padded to 8 bytes, blue, green and red in each pixel.
std::vector<uint8_t> redPicture() {
    DibHeader header;
    header.width = 2;
    header.height = 2;
    header.bitsPerPixel = 24;
    const std::vector<uint8_t> rows{0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    return makePicture(PictureKind::Dib, Dib(header, {}, rows).packed());
}

TEST_F(BackgroundColours, ARunningWindowDrawsAPictureItemsPicture) {
    constexpr uint8_t kPictureData = 16;
    constexpr uint32_t kRed = 0xFF0000;
    {
        ItemList list(library, designed, false);
        while (list.nextItem(false) && list.itemKind() != background_kind::kPicture) {
        }
        ASSERT_EQ(list.itemKind(), background_kind::kPicture);
        const std::vector<uint8_t> picture = redPicture();
        list.setItemData(kPictureData, picture);
    }
    WindowInstance& window = run();
    const ColourCounts ran = running(window, kPicture);
    EXPECT_EQ(ran.contains(kRed) ? ran.at(kRed) : 0, kPicture.width() * kPicture.height()) << "stretched over the item";
}

}  // namespace background_colours
}  // namespace pardo
