/*
 * Plays Windows and enhanced metafiles into white images in memory and checks the pixels, the play
 * result and the alerts raised. The metafiles come from fixture files or from records assembled in
 * memory, and the tests for damage cut or overwrite their bytes afterwards. Both sorts go through
 * one helper that finds the records behind the picture header and hands them to the player with a
 * viewport as large as the image. Text is compared by the bounding boxes of dark words, shapes by
 * their pixels. Alerts reach a recording host that stays in scope for the length of a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/desktop/Canvas.h"
#include "platform/desktop/Display.h"
#include "platform/desktop/Image.h"
#include "runtime/datafiles/DataFileHost.h"
#include "runtime/desktop/metafiles/MetafilePlayer.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/foundation/text/Resources.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

using platform::desktop::Canvas;
using platform::desktop::Image;
using platform::desktop::Rect;
using platform::desktop::Rgb;

constexpr Rgb kRed = 0xFF0000;
constexpr Rgb kWhite = platform::desktop::kWhite;
// Map mode that stretches the window over the viewport, each axis on its own: a window of 40 by 40
// units in a viewport of 40 by 40 pixels makes one unit a pixel.
constexpr int32_t kAnisotropic = 8;

class RecordingHost final : public DataFileHost {
public:
    // Copies the text, as a view need not outlive the call.
    void alert(std::string_view message) override { alerts.emplace_back(message); }
    std::vector<std::string> alerts;
};

std::vector<uint8_t> fixture(const std::string& name) {
    const auto bytes = test::readFile(test::sourcePath("tests/runtime/desktop/metafiles/fixtures/" + name));
    return {bytes.begin(), bytes.end()};
}

class Metafiles : public ::testing::Test {
protected:
    // Runs once for the whole suite. The variable is set before the display opens because Qt reads
    // it when its application object is built; the offscreen platform needs no window system.
    static void SetUpTestSuite() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_TRUE(platform::desktop::Display::open("metafile-tests", "offscreen"));
    }

    /// Plays the metafile of a picture into a white image of the viewport's size.
    static std::pair<Image, MetafilePlay> play(const std::vector<uint8_t>& picture, PictureSize size) {
        const std::optional<MetafilePlacement> placement = metafilePlacement(picture);
        Image image(size.width, size.height, kWhite);
        // Without a placement there is no offset to play from, so the result is damaged and the
        // image stays white.
        if (!placement) return {std::move(image), MetafilePlay::Damaged};
        Canvas canvas(image);
        // The offset counts from the start of the whole picture, its header included, so the span
        // is cut from the picture and not from its data.
        const MetafilePlay result =
            playMetafile(canvas, Bytes(picture).subspan(placement->dataOffset),
                         pictureKind(picture) == PictureKind::EnhancedMetafile, {kAnisotropic, {0, 0}, size});
        return {std::move(image), result};
    }

    // Declared before the scope that refers to it: members are destroyed in reverse order, so the
    // scope ends while the host still exists. A new fixture object for every test means the alerts
    // start out empty.
    RecordingHost host;
    Service<DataFileHost>::Scope hostScope{host};
};

// Pictures drawn by another program.

/// A box around a word of dark pixels: columns run together unless four blank ones part them.
struct WordBox {
    // Right and bottom are exclusive: a single dark pixel at (3, 4) gives the box 3, 4, 4, 5.
    int left, top, right, bottom;
};

// All three channels must be below 100, so pure red (255, 0, 0) is not ink, and neither are the
// pale edges of smoothed letters.
bool isInk(Rgb pixel) {
    constexpr int kDark = 100;
    return int((pixel >> 16) & 0xFF) < kDark && int((pixel >> 8) & 0xFF) < kDark && int(pixel & 0xFF) < kDark;
}

// Cuts the image into bands of consecutive rows with ink, then each band into words by its blank
// columns. The boxes come out band by band from the top and left to right within a band, which is
// what lets two renderings be compared index by index.
std::vector<WordBox> wordBoxes(const Image& image) {
    constexpr int kWordGap = 4;
    std::vector<WordBox> words;
    const auto rowHasInk = [&](int y) {
        for (int x = 0; x < image.width(); ++x)
            if (isInk(image.pixel(x, y))) return true;
        return false;
    };
    // The header has no step because the body advances y itself: by one over a blank row, or past
    // the whole band that starts there.
    for (int y = 0; y < image.height();) {
        if (!rowHasInk(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < image.height() && rowHasInk(y)) ++y;
        const int bottom = y;
        const auto columnHasInk = [&](int x) {
            for (int row = top; row < bottom; ++row)
                if (isInk(image.pixel(x, row))) return true;
            return false;
        };
        // Starting with a full gap makes the first inked column of a band open a word. Otherwise
        // back() would run on an empty list in the first band, and later bands would widen the
        // last word of the band above.
        int blank = kWordGap;
        for (int x = 0; x < image.width(); ++x) {
            if (!columnHasInk(x)) {
                ++blank;
                continue;
            }
            // With ink in column 5 and next in column 9, three columns are blank and the word goes
            // on; with the next ink in column 10 there are four and a new one starts. The box
            // opens inside out, top at the band's bottom and bottom at its top, so that the
            // minimum and maximum below close it on the word's own ink. In a band of rows 10 to
            // 19, ink in rows 12 to 15 turns 20, 10 into 12, 16.
            if (blank >= kWordGap) words.push_back({x, bottom, x, top});
            blank = 0;
            WordBox& word = words.back();
            word.right = x + 1;
            for (int row = top; row < bottom; ++row) {
                if (!isInk(image.pixel(x, row))) continue;
                word.top = std::min(word.top, row);
                word.bottom = std::max(word.bottom, row + 1);
            }
        }
    }
    return words;
}

// One channel more than 64 apart is enough; exactly 64 still passes. The bytes become int before
// the subtraction, so a negative difference does not wrap around.
bool differsByQuarter(Rgb a, Rgb b) {
    constexpr int kQuarter = 64;
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kQuarter) return true;
    return false;
}

TEST_F(Metafiles, DrawingsOfAnotherProgramLookAsThatProgramDrawsThem) {
    // Lines, filled shapes, a bitmap and text in two fonts, as LibreOffice saved them, next to its own rendering of
    // the saved files at 96 pixels an inch.
    for (const std::string kind : {"wmf", "emf"}) {
        SCOPED_TRACE(kind);
        const std::optional<std::vector<uint8_t>> picture = metafilePicture(fixture("drawing." + kind));
        ASSERT_TRUE(picture);
        const std::optional<Image> expected = Image::decode(fixture("drawing-" + kind + ".png"));
        ASSERT_TRUE(expected);
        // Played at the size of the expected rendering, so that both images share the same
        // coordinates.
        const auto [image, result] = play(*picture, {expected->width(), expected->height()});
        ASSERT_EQ(result, MetafilePlay::Played);

        const std::vector<WordBox> ours = wordBoxes(image);
        const std::vector<WordBox> theirs = wordBoxes(*expected);
        // The fixed count keeps two images without any ink from agreeing with each other.
        ASSERT_EQ(ours.size(), 5u);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(ours.size(), theirs.size());
        constexpr int kTextTolerance = 2;
        for (size_t i = 0; i < ours.size(); ++i) {
            EXPECT_NEAR(ours[i].left, theirs[i].left, kTextTolerance) << "word " << i;
            EXPECT_NEAR(ours[i].top, theirs[i].top, kTextTolerance) << "word " << i;
            EXPECT_NEAR(ours[i].right, theirs[i].right, kTextTolerance) << "word " << i;
            EXPECT_NEAR(ours[i].bottom, theirs[i].bottom, kTextTolerance) << "word " << i;
        }

        // Everything but the lines of text, pixel by pixel.
        constexpr int kTextMargin = 3;
        // Drops whole rows, not just the boxes: a word whose top is 20 and bottom 30 takes out
        // rows 17 to 32 across the full width, including whatever shapes stand beside it.
        const auto inText = [&](int y) {
            return std::ranges::any_of(theirs, [&](const WordBox& word) {
                return y >= word.top - kTextMargin && y < word.bottom + kTextMargin;
            });
        };
        int compared = 0;
        int differing = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (inText(y)) continue;
                ++compared;
                if (differsByQuarter(image.pixel(x, y), expected->pixel(x, y))) ++differing;
            }
        }
        // At most one pixel in a hundred may differ, worked out in integers: 4000 compared pixels
        // allow 40.
        EXPECT_LE(differing * 100, compared) << differing << " of " << compared << " pixels differ";
        // Only a failing comparison leaves its image behind, for viewing next to the fixture.
        if (differing * 100 > compared) image.savePng(testing::TempDir() + "/metafile-" + kind + ".png");
    }
}

// Records written here.

/// Writes a Windows metafile record by record.
class WindowsMetafileWriter {
public:
    // The nine words of the header: type, header length in words, version, then zeros for the file
    // size, object count, largest record and the unused last field. The zeros are never filled in,
    // so a play that succeeds has to accept them.
    WindowsMetafileWriter() {
        for (uint16_t word : {1, 9, 0x0300, 0, 0, 0, 0, 0, 0}) put(word);
    }
    // The size counts 16-bit words and includes the three of the record's own header, so a
    // rectangle with four parameters has size 7. Parameters go in file order, the reverse of the
    // drawing call's, and are cut to 16 bits: -1 is stored as 0xFFFF.
    WindowsMetafileWriter& record(uint16_t function, const std::vector<int32_t>& words) {
        const uint32_t size = 3 + static_cast<uint32_t>(words.size());
        put(static_cast<uint16_t>(size & 0xFFFF));
        put(static_cast<uint16_t>(size >> 16));
        put(function);
        for (int32_t word : words) put(static_cast<uint16_t>(word));
        return *this;
    }
    /// The picture of kind 3 whose extents make one unit a pixel in a viewport of the given size.
    std::vector<uint8_t> picture() {
        // Function 0 with no parameters is the end record, three words or six bytes long. It is
        // appended to the writer's own bytes, so records added after this call would lie behind
        // the end.
        record(0, {});
        std::vector<uint8_t> data(kMetafileExtentsSize);
        // Just the map mode is set and the other extents stay zero; the size of the drawing comes
        // from the viewport that the test passes to play.
        storeLittle<int32_t>(data, 0, kAnisotropic);
        data.insert(data.end(), m_bytes.begin(), m_bytes.end());
        return makePicture(PictureKind::Metafile, data);
    }

private:
    // Low byte first, the byte order of the format.
    void put(uint16_t word) {
        m_bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        m_bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    std::vector<uint8_t> m_bytes;
};

namespace function {
constexpr uint16_t kSaveDc = 0x001E, kSetRop2 = 0x0104, kRestoreDc = 0x0127, kSelectObject = 0x012D,
                   kSetWindowExt = 0x020C, kCreatePen = 0x02FA, kCreateBrush = 0x02FC, kIntersectClip = 0x0416,
                   kRectangle = 0x041B, kDeleteObject = 0x01F0, kPolygon = 0x0324, kCreateFont = 0x02FB,
                   kTextOut = 0x0521;
}
constexpr int32_t kNullPen = 5;
// Combines the drawn colour with the pixels already there by exclusive or, so the same shape drawn
// a second time brings them back.
constexpr int32_t kXorPen = 7;
constexpr PictureSize kSquare{40, 40};

/// A red brush and no outline, in slots 0 and 1, selected.
WindowsMetafileWriter redFill() {
    // A created object takes the lowest free slot, which makes the brush 0 and the pen 1. The
    // brush words are style, low and high half of the colour, and hatch; red is the lowest byte of
    // the colour, so 0x00FF, 0x0000 is pure red.
    WindowsMetafileWriter writer;
    writer.record(function::kSetWindowExt, {40, 40})
        .record(function::kCreateBrush, {0, 0x00FF, 0x0000, 0})
        .record(function::kSelectObject, {0})
        .record(function::kCreatePen, {kNullPen, 0, 0, 0, 0})
        .record(function::kSelectObject, {1});
    return writer;
}

TEST_F(Metafiles, RecordsKeepTheirStateModesAndClip) {
    // A red square in the clip of a saved state; past its restore, an exclusive-or drawn twice leaves it.
    WindowsMetafileWriter writer = redFill();
    // The clip admits pixels 10 to 29, so the first rectangle paints only those. The unknown
    // record has to be skipped by its size. Restoring by -1 returns to the latest saved state and
    // lifts the clip, and the two exclusive-or rectangles then cancel over the whole square.
    // Deleting object 0 frees its slot for the blue brush, so selecting 0 picks blue, and mode 13
    // goes back to plain painting before the last rectangle.
    writer.record(function::kSaveDc, {})
        .record(function::kIntersectClip, {30, 30, 10, 10})  // bottom, right, top, left
        .record(function::kRectangle, {41, 41, 0, 0})
        .record(0x0999, {1, 2, 3})  // a record of no known kind
        .record(function::kRestoreDc, {-1})
        .record(function::kSetRop2, {kXorPen})
        .record(function::kRectangle, {41, 41, 0, 0})
        .record(function::kRectangle, {41, 41, 0, 0})
        .record(function::kDeleteObject, {0})
        .record(function::kCreateBrush, {0, 0x0000, 0x00FF, 0})  // blue, into the freed slot
        .record(function::kSelectObject, {0})
        .record(function::kSetRop2, {13})
        .record(function::kRectangle, {40, 5, 35, 0});
    const auto [image, result] = play(writer.picture(), kSquare);
    ASSERT_EQ(result, MetafilePlay::Played);
    EXPECT_EQ(image.pixel(9, 9), kWhite);
    EXPECT_EQ(image.pixel(10, 10), kRed);
    EXPECT_EQ(image.pixel(29, 29), kRed);
    EXPECT_EQ(image.pixel(30, 30), kWhite);
    // Lies in the last rectangle, rows 35 to 39. It would stay white if the clip had outlived the
    // restore, and turn yellow if blue were still combined with white by exclusive or.
    EXPECT_EQ(image.pixel(1, 36), 0x0000FFu);
    EXPECT_TRUE(host.alerts.empty());
}

TEST_F(Metafiles, TextRunsAlongTheAngleOfItsFont) {
    // "IIIIIIII" in a font of 20 pixels whose baseline rises at 90 degrees, its top left at (30, 60).
    const std::string face = "Liberation Sans";
    // The fields before the face name: height, width, two angles in tenths of a degree, weight,
    // then eight single-byte settings in four words. The negative height asks for the size of the
    // characters, not of their cell.
    std::vector<int32_t> font = {-20, 0, 900, 900, 400, 0, 0, 0, 0};
    // Packs two letters into a word, the first in the low byte. The 15 letters here make eight
    // words, the last with a zero in its high byte.
    for (size_t i = 0; i < face.size(); i += 2)
        font.push_back(static_cast<uint8_t>(face[i]) |
                       (i + 1 < face.size() ? static_cast<uint8_t>(face[i + 1]) << 8 : 0));
    // Ends the name for a face with an even number of letters too, whose last word has no zero
    // byte left.
    font.push_back(0);
    // Text travels two characters to a word; the record below gives the count of 8, four such
    // words, then y before x.
    constexpr int32_t kTwoCapitalI = 0x4949;
    WindowsMetafileWriter writer;
    writer.record(function::kSetWindowExt, {80, 80})
        .record(function::kCreateFont, font)
        .record(function::kSelectObject, {0})
        .record(function::kTextOut, {8, kTwoCapitalI, kTwoCapitalI, kTwoCapitalI, kTwoCapitalI, 60, 30});
    const std::vector<uint8_t> picture = writer.picture();
    const auto [image, result] = play(picture, {80, 80});
    ASSERT_EQ(result, MetafilePlay::Played);
    const std::vector<WordBox> words = wordBoxes(image);
    ASSERT_FALSE(words.empty());
    // Turned letters lie one above another with blank rows between them, so they come back as
    // separate boxes; their union is the extent of the whole text.
    WordBox ink = words.front();
    for (const WordBox& word : words)
        ink = {std::min(ink.left, word.left), std::min(ink.top, word.top), std::max(ink.right, word.right),
               std::max(ink.bottom, word.bottom)};
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));  // standing, not lying
    // The height of the line now runs to the right from x = 30, with 20 pixels and a margin of
    // two, while the text climbs from y = 60.
    EXPECT_GE(ink.left, 30);
    EXPECT_LE(ink.right, 52);
    EXPECT_LE(ink.bottom, 61);
}

TEST_F(Metafiles, ADamagedMetafileEndsThePlayWithAnAlert) {
    const std::string damaged(resourceText(TextId{10070}));
    ASSERT_FALSE(damaged.empty());
    struct Case {
        const char* what;
        std::vector<uint8_t> picture;
    };
    // Paints a red square of 20 pixels, takes off the six bytes of the end record and appends the
    // given words raw. Their size field is not computed, so it can contradict what follows.
    const auto withRecord = [](std::initializer_list<uint16_t> words) {
        WindowsMetafileWriter writer = redFill();
        writer.record(function::kRectangle, {20, 20, 0, 0});
        std::vector<uint8_t> picture = writer.picture();
        picture.resize(picture.size() - 6);  // the end record goes
        for (uint16_t word : words) {
            picture.push_back(static_cast<uint8_t>(word & 0xFF));
            picture.push_back(static_cast<uint8_t>(word >> 8));
        }
        return picture;
    };
    // Sizes are in words. The first claims 200 where 7 exist; the second is under the three of a
    // record header; the polygon leaves two for its body yet announces 300 points; the last claims
    // 7 and ends after 4.
    const Case cases[] = {
        {"a record longer than the metafile", withRecord({200, 0, function::kRectangle, 1, 2, 3, 4})},
        {"a record shorter than its header", withRecord({2, 0, function::kRectangle})},
        {"more points than the record holds", withRecord({5, 0, function::kPolygon, 300, 1, 1})},
        {"a record cut short", withRecord({7, 0, function::kRectangle, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case must raise an alert of its own: keeping quiet about a repeated picture may
        // not silence the next damaged one.
        host.alerts.clear();
        const auto [image, result] = play(c.picture, kSquare);
        EXPECT_EQ(result, MetafilePlay::Damaged);
        EXPECT_EQ(image.pixel(5, 5), kRed);  // what came before stays drawn
        EXPECT_EQ(play(c.picture, kSquare).second, MetafilePlay::Damaged);
        EXPECT_EQ(host.alerts, std::vector<std::string>{damaged});  // said once, however often it is drawn
    }
    // An enhanced metafile must begin with its header record.
    std::vector<uint8_t> enhanced = *metafilePicture(fixture("drawing.emf"));
    // Overwrites the type of the first record, which is 1 for a header.
    storeLittle<uint32_t>(enhanced, kPictureHeaderSize + kMetafileExtentsSize, 3);
    EXPECT_EQ(play(enhanced, kSquare).second, MetafilePlay::Damaged);
}

TEST_F(Metafiles, MetafilePicturesBecomePixelMapsOfTheirNaturalSize) {
    const PictureSize screen{1280, 1024};
    std::vector<uint8_t> wmf = *metafilePicture(fixture("drawing.wmf"));
    const std::optional<MetafilePlacement> placement = metafilePlacement(wmf);
    ASSERT_TRUE(placement);
    EXPECT_EQ(pictureKind(wmf), PictureKind::Metafile);
    EXPECT_EQ(placement->mapMode, kAnisotropic);
    EXPECT_EQ(placement->width, 8000);  // hundredths of a millimetre, from the placeable header
    EXPECT_EQ(placement->height, 5000);

    std::vector<uint8_t> emf = *metafilePicture(fixture("drawing.emf"));
    EXPECT_EQ(pictureKind(emf), PictureKind::EnhancedMetafile);
    // Held by pointer because the conversion replaces the picture in place, so the rendering to
    // compare with has to be made first.
    for (std::vector<uint8_t>* picture : {&wmf, &emf}) {
        const std::optional<std::vector<uint8_t>> rendered = renderMetafile(*picture, screen);
        ASSERT_TRUE(rendered);
        EXPECT_EQ(pictureKind(*rendered), PictureKind::PixelMap);
        // At 96 pixels an inch, 8000 hundredths of a millimetre are 8000 * 96 / 2540 = 302.4
        // pixels and 5000 are 188.98, rounded to 302 and 189.
        EXPECT_EQ(pictureBounds(*rendered, screen), (PictureSize{302, 189}));
        ASSERT_TRUE(convertPictureToBitmap(*picture));
        EXPECT_EQ(*picture, *rendered);
    }
    EXPECT_FALSE(metafilePicture(fixture("drawing-wmf.png")));

    // Extents with no records behind them: the conversion fails, and its alert is a different text
    // from that of a damaged play.
    std::vector<uint8_t> empty = makePicture(PictureKind::Metafile, std::vector<uint8_t>(kMetafileExtentsSize));
    EXPECT_FALSE(convertPictureToBitmap(empty));
    EXPECT_EQ(host.alerts, std::vector<std::string>{std::string(resourceText(TextId{10071}))});
}

TEST_F(Metafiles, MutatedMetafilesPlayOrStop) {
    // Seeded changes of bytes, runs of bytes and lengths; every one plays to its end or stops at what it breaks.
    constexpr int kMutationsEach = 5000;
    // A fixed seed repeats the same mutations on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261228);
    for (const std::string kind : {"wmf", "emf"}) {
        const std::vector<uint8_t> original = *metafilePicture(fixture("drawing." + kind));
        const size_t body = kPictureHeaderSize + kMetafileExtentsSize;
        for (int mutation = 0; mutation < kMutationsEach; ++mutation) {
            std::vector<uint8_t> picture = original;
            // Yields an offset from the first byte after the extents to the last byte of the
            // picture. The picture header and extents are thus not picked as a starting point, and
            // the upper bound is inclusive, hence the -1.
            const auto anywhere = [&] {
                return body + std::uniform_int_distribution<size_t>(0, picture.size() - body - 1)(random);
            };
            switch (mutation % 4) {
                case 0:
                    for (int i = 0; i < 1 + mutation % 7; ++i) picture[anywhere()] = static_cast<uint8_t>(random());
                    break;
                case 1: {
                    // Rounds down to a multiple of four. Near the end the field may not fit: in a
                    // picture of 1002 bytes, 1001 becomes 1000 and the write is skipped.
                    const size_t at = anywhere() & ~size_t{3};
                    if (at + 4 <= picture.size())
                        storeLittle<uint32_t>(picture, at, mutation % 8 == 1 ? 0xFFFFFFFF : random() % 100000);
                    break;
                }
                // The offset is at most the last index, so at least one byte goes, while header
                // and extents remain.
                case 2: picture.resize(anywhere()); break;
                default: {
                    const size_t at = anywhere();
                    std::fill(picture.begin() + static_cast<std::ptrdiff_t>(at),
                              picture.begin() + static_cast<std::ptrdiff_t>(std::min(picture.size(), at + 16)),
                              static_cast<uint8_t>(random()));
                    break;
                }
            }
            // The result is ignored, as a changed byte can leave a playable metafile; what counts
            // is that the call returns.
            play(picture, {64, 40});
        }
    }
}

}  // namespace
}  // namespace pardo
