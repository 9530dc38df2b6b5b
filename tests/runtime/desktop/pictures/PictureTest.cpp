/*
 * Converts pictures between their formats and compares them pixel by pixel: packed DIBs to pixel
 * maps and back, platform bitmaps to DIBs, and whole pictures replaced in place. Most inputs are
 * written field by field at fixed offsets, low byte first for DIBs and bitmaps, high byte first
 * for pixel maps. Other tests pass truncated blocks, contradictory fields and sizes at the limits,
 * and expect a refusal that leaves the picture as it was. The stored resource images are decoded
 * too, and their sizes, hot spots and sample colours checked.
 */
#include <gtest/gtest.h>

#include "platform/desktop/Image.h"
#include "runtime/desktop/metafiles/MetafilePlayer.h"
#include "runtime/desktop/pictures/Dib.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/desktop/pictures/PixelMap.h"
#include "runtime/desktop/pictures/ResourceImages.h"

namespace pardo {
namespace {

// An odd width makes rows need padding at each depth used here: 13 pixels take 2, 7, 13 or 39
// bytes at 1, 4, 8 or 24 bits, stored as 4, 8, 16 or 40.
constexpr int kWidth = 13;
constexpr int kHeight = 5;

/// A packed DIB written byte by byte, as another program would: the value of pixel (x, row) is `value(x, row)`, an
/// index for the indexed depths and an RGB value for 24 bits.
std::vector<uint8_t> packedDib(int bits, std::vector<Rgb> colours, const std::function<uint32_t(int, int)>& value,
                               uint32_t headerSize = 40) {
    // Rounds the row up to whole 32-bit units: at 24 bits, 312 + 31 = 343, divided by 32 is 10,
    // times 4 is 40 bytes.
    const size_t rowBytes = (bits * kWidth + 31) / 32 * 4;
    // The 12-byte core header goes with colours of three bytes; the longer one pads each to four.
    const size_t entrySize = headerSize == 12 ? 3 : 4;
    std::vector<uint8_t> dib(headerSize + colours.size() * entrySize + rowBytes * kHeight);
    storeLittle<uint32_t>(dib, 0, headerSize);
    if (headerSize == 12) {
        storeLittle<uint16_t>(dib, 4, kWidth);
        storeLittle<uint16_t>(dib, 6, kHeight);
        storeLittle<uint16_t>(dib, 8, 1);
        storeLittle<uint16_t>(dib, 10, static_cast<uint16_t>(bits));
    } else {
        // Width and height take 32 bits here instead of the core header's 16, which moves the
        // depth to offset 14. The fields left at zero mean no compression and a full colour table,
        // so an indexed depth needs all of its 2^bits colours passed in.
        storeLittle<int32_t>(dib, 4, kWidth);
        storeLittle<int32_t>(dib, 8, kHeight);
        storeLittle<uint16_t>(dib, 12, 1);
        storeLittle<uint16_t>(dib, 14, static_cast<uint16_t>(bits));
    }
    size_t at = headerSize;
    for (const Rgb colour : colours) {
        // Blue comes first in the bytes; a fourth byte, where there is one, stays zero.
        dib[at] = blueOf(colour), dib[at + 1] = greenOf(colour), dib[at + 2] = redOf(colour);
        at += entrySize;
    }
    // Row 0 is written first, which with a positive height is the bottom row of the picture.
    for (int row = 0; row < kHeight; ++row) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t pixel = value(x, row);
            if (bits == 24) {
                dib[at + 3 * x] = blueOf(static_cast<Rgb>(pixel));
                dib[at + 3 * x + 1] = greenOf(static_cast<Rgb>(pixel));
                dib[at + 3 * x + 2] = redOf(static_cast<Rgb>(pixel));
            } else {
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 is shifted by 4 and
                // x = 1 by 0; at 1 bit, x = 9 goes to byte 1, shifted by 6. The OR relies on the
                // zeroed buffer and on values that fit the depth.
                const int perByte = 8 / bits;
                dib[at + x / perByte] |= static_cast<uint8_t>(pixel << ((perByte - 1 - x % perByte) * bits));
            }
        }
        // Steps by the padded length, not by the pixels written, to land on the next row.
        at += rowBytes;
    }
    return dib;
}

// Picks every step-th entry, wrapping at 256: with step 7, index 37 gives 259 % 256 = 3. As 7 and
// 256 share no factor, 256 colours at that step are the whole table in another order.
std::vector<Rgb> tableColours(int count, int step) {
    std::vector<Rgb> colours;
    for (int index = 0; index < count; ++index) colours.push_back(colourTable().entry(index * step % 256));
    return colours;
}

// The sizes are asserted before pixels are read by position. A failed assertion leaves this
// function only; the calling test carries on.
void expectSamePixels(const Dib& expected, const Dib& actual, int bits) {
    ASSERT_EQ(actual.header().width, kWidth);
    ASSERT_EQ(actual.header().height, kHeight);
    for (int row = 0; row < kHeight; ++row)
        for (int x = 0; x < kWidth; ++x) EXPECT_EQ(actual.pixel(x, row), expected.pixel(x, row)) << bits << ' ' << x;
}

TEST(PixelMaps, DibsComeBackWithTheirPixels) {
    // Keeps the values below the modulus, which must be 2^bits so that each one fits its pixel and
    // names an existing colour.
    const auto pattern = [](int modulus) {
        return [modulus](int x, int row) { return static_cast<uint32_t>((x * 3 + row * 5) % modulus); };
    };
    struct Case {
        int bits;
        std::vector<uint8_t> dib;
        uint16_t backBits;
    };
    // The last number is the depth expected after the round trip: 4 bits are widened to 8, and 24
    // bits are reduced to 8. The 24-bit pixels still come back exactly because they are all
    // entries of the colour table, with x * 17 + row reaching 12 * 17 + 4 = 208 at most.
    const Case cases[] = {
        {1, packedDib(1, {makeRgb(255, 255, 255), makeRgb(0, 0, 0)}, pattern(2)), 1},
        {4, packedDib(4, tableColours(16, 1), pattern(16)), 8},
        {8, packedDib(8, tableColours(256, 7), pattern(256)), 8},
        {24, packedDib(24, {}, [](int x, int row) { return static_cast<uint32_t>(colourTable().entry(x * 17 + row)); }),
         8},
    };
    for (const auto& [bits, packed, backBits] : cases) {
        const auto dib = Dib::read(packed);
        ASSERT_TRUE(dib) << bits;
        const std::vector<uint8_t> picture = dibToPixelMap(*dib).value();
        EXPECT_EQ(pictureKind(picture), PictureKind::PixelMap);
        EXPECT_EQ(pictureBounds(picture, {}), (PictureSize{kWidth, kHeight}));
        const auto back = pixelMapToDib(pictureData(picture));
        ASSERT_TRUE(back) << bits;
        EXPECT_EQ(back->header().bitsPerPixel, backBits);
        expectSamePixels(*dib, *back, bits);
        // These depths survive the trip, so the raw rows, padding included, and the colours must
        // match byte for byte. The other two change their layout and can only be compared by
        // pixel.
        if (bits == 1 || bits == 8) {
            EXPECT_TRUE(std::ranges::equal(back->rows(), dib->rows())) << bits;
            EXPECT_TRUE(std::ranges::equal(back->colours(), dib->colours())) << bits;
        }
        if (bits == 24) {
            EXPECT_EQ(back->colours().size(), 256);
        }
    }
}

/// A pixel map of 2 bits a pixel, four pixels to a byte, rows of 4 bytes; the row-bytes field has its flag set.
std::vector<uint8_t> twoBitPixelMap() {
    // The colour table is a head of 8 bytes and four entries of 8, 40 bytes in all; with the
    // 40-byte header and two rows of 4 the block has 88.
    constexpr size_t kTable = 8 + 4 * 8;
    std::vector<uint8_t> map(40 + kTable + 4 * 2);
    storeBig<uint16_t>(map, 0, 40);
    map[2] = 0xCC, map[3] = 0x10;
    // The top bit is the flag and the rest the length of a row. Nine pixels of 2 bits fill three
    // bytes, padded here to four.
    storeBig<uint16_t>(map, 4, 0x8000 | 4);
    // Bottom and right edge; top and left stay zero, so the map is 9 wide and 2 high.
    storeBig<int16_t>(map, 10, 2);
    storeBig<int16_t>(map, 12, 9);
    // Bits a pixel, components, and bits a component. With a single component the first and last
    // must agree.
    storeBig<uint16_t>(map, 16, 2);
    storeBig<uint16_t>(map, 18, 1);
    storeBig<uint16_t>(map, 20, 2);
    storeBig<uint16_t>(map, 22, kTable);
    storeBig<uint32_t>(map, 24, 8);
    // The table stores its highest index, one less than the number of colours.
    storeBig<uint16_t>(map, 40 + 6, 3);
    // Components have 16 bits: multiplying by 257 repeats the byte in both halves, so 240 becomes
    // 0xF0F0. Green stays zero.
    for (size_t entry = 0; entry < 4; ++entry) {
        storeBig<uint16_t>(map, 40 + 8 + 8 * entry + 2, static_cast<uint16_t>(entry * 80 * 257));  // red
        storeBig<uint16_t>(map, 40 + 8 + 8 * entry + 6, 0xFFFF);                                   // blue
    }
    // Two bits each from the left, the first row reads 0 1 2 3, 3 2 1 0, 1 and the second begins
    // with four 3s; what follows is zero.
    const uint8_t rows[] = {0b00011011, 0b11100100, 0b01000000, 0, 0b11111111, 0, 0, 0};
    std::copy(std::begin(rows), std::end(rows), map.begin() + 40 + kTable);
    return map;
}

TEST(PixelMaps, TwoBitsAPixelBecomeFourWithTheSameValues) {
    const auto dib = pixelMapToDib(twoBitPixelMap());
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->header().bitsPerPixel, 4);
    EXPECT_EQ(dib->header().width, 9);
    ASSERT_EQ(dib->colours().size(), 4);
    EXPECT_EQ(rgbOf(dib->colours()[3]), makeRgb(240, 0, 255));
    // The nine values of the first row, now two to a byte; the ninth sits alone in the high half
    // of the last byte.
    const uint8_t expected[] = {0x01, 0x23, 0x32, 0x10, 0x10};
    // Only five bytes carry pixels; the rest of the DIB row is padding. Row 0 is the first row
    // stored in the map, so the conversion keeps the order of rows.
    EXPECT_TRUE(std::ranges::equal(dib->row(0).first(5), expected));
    EXPECT_EQ(dib->row(1)[0], 0x33);
    EXPECT_EQ(dib->row(1)[1], 0x33);
}

TEST(PixelMaps, ABlockThatDoesNotHoldItsPictureIsRefused) {
    const std::vector<uint8_t> sound = twoBitPixelMap();
    // Copies the sound map and overwrites one 16-bit field, high byte first, so each refusal can
    // be traced to that field.
    const auto changed = [&](size_t offset, uint16_t value) {
        auto map = sound;
        storeBig<uint16_t>(map, offset, value);
        return map;
    };
    // Some of the arithmetic: two rows of 40 bytes need 80 where 8 are left; a highest index of
    // 200 means 201 colours, or 8 + 201 * 8 = 1616 bytes in a table of 40; and 30 bytes do not
    // even hold the 40-byte header.
    const std::vector<std::vector<uint8_t>> refused = {
        {sound.begin(), sound.end() - 1},  // the last row is cut
        changed(4, 40),                    // rows longer than the block
        changed(0, 2000),                  // a table beyond the block
        changed(40 + 6, 200),              // more colours than the table holds
        changed(2, 0xAA10),                // no magic
        changed(20, 4),                    // the two depths differ
        changed(4, 0x4000),                // rows of 16384 bytes
        {sound.begin(), sound.begin() + 30},
    };
    for (size_t n = 0; n < refused.size(); ++n) EXPECT_FALSE(pixelMapToDib(refused[n])) << n;
    // Shows that the unchanged block is accepted, without which the refusals above would prove
    // nothing.
    EXPECT_TRUE(pixelMapToDib(sound));
}

TEST(Dibs, ACoreHeaderIsWidenedAndATopDownDibTurned) {
    const auto value = [](int x, int row) { return static_cast<uint32_t>((x + row) % 4); };
    std::vector<Rgb> colours = {makeRgb(1, 2, 3), makeRgb(4, 5, 6), makeRgb(7, 8, 9), makeRgb(10, 11, 12)};
    // Fills up to the 16 colours of a 4-bit table, as the header names no smaller number.
    colours.resize(16);
    const auto core = Dib::read(packedDib(4, colours, value, 12));
    const auto info = Dib::read(packedDib(4, colours, value));
    ASSERT_TRUE(core && info);
    EXPECT_EQ(core->colours().size(), 16);
    EXPECT_EQ(rgbOf(core->colours()[2]), makeRgb(7, 8, 9));
    // The packed form starts with the size of its header, so the 12-byte core header has become
    // one of 40.
    EXPECT_EQ(loadLittle<uint32_t>(core->packed(), 0), 40);
    expectSamePixels(*info, *core, 4);

    auto topDown =
        packedDib(4, colours, [](int x, int row) { return static_cast<uint32_t>((kHeight - 1 - row + x) % 4); });
    // A negative height marks rows stored from the top down; reading must turn it positive again.
    storeLittle<int32_t>(topDown, 8, -kHeight);
    const auto turned = Dib::read(topDown);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->header().height, kHeight);
    EXPECT_EQ(turned->pixel(0, 0), makeRgb(1, 2, 3));
    EXPECT_EQ(turned->pixel(0, kHeight - 1), colours[(kHeight - 1) % 4]);

    auto cut = packedDib(4, colours, value);
    storeLittle<uint32_t>(cut, 32, 17);  // more colours than 4 bits name
    EXPECT_FALSE(Dib::read(cut));
    const auto whole = packedDib(24, {}, value);
    // Leaves the 40-byte header and 20 of the 200 bytes that five rows of 40 need.
    EXPECT_FALSE(Dib::read(Bytes(whole).first(60)));
}

TEST(Pictures, NaturalSizes) {
    const PictureSize screen{800, 600};
    // Writes map mode and both extents at the front of the data; the four bytes after the extents
    // stay zero.
    const auto metafile = [](int32_t mode, int32_t x, int32_t y) {
        std::vector<uint8_t> extents(kMetafileExtentsSize + 4);
        storeLittle<int32_t>(extents, 0, mode);
        storeLittle<int32_t>(extents, 4, x);
        storeLittle<int32_t>(extents, 8, y);
        return makePicture(PictureKind::Metafile, extents);
    };
    // For mode 8, zero extents fall back to 96 by 96. Others are taken as pixels, without their
    // sign and no larger than the screen: 2000 by 300 becomes 800 by 300. Mode 1 gives the whole
    // screen.
    EXPECT_EQ(pictureBounds(metafile(8, 0, 0), screen), (PictureSize{96, 96}));
    EXPECT_EQ(pictureBounds(metafile(8, 2000, 300), screen), (PictureSize{800, 300}));
    EXPECT_EQ(pictureBounds(metafile(1, 10, 10), screen), screen);
    // INT32_MIN has no positive counterpart in 32 bits, so plain negation would overflow; the
    // width must still end at the screen's 800.
    EXPECT_EQ(pictureBounds(metafile(8, INT32_MIN, -300), screen), (PictureSize{800, 300}));
    std::vector<uint8_t> topDown(40);
    storeLittle<uint32_t>(topDown, 0, 40);
    storeLittle<int32_t>(topDown, 4, 7);
    // The same extreme as the height of a DIB, where no screen limit applies: the largest positive
    // value is expected.
    storeLittle<int32_t>(topDown, 8, INT32_MIN);
    EXPECT_EQ(pictureBounds(makePicture(PictureKind::Dib, topDown), screen), (PictureSize{7, INT32_MAX}));
    // Too few bytes for a picture header, and below a DIB too short for its own; both give no
    // bounds.
    EXPECT_FALSE(pictureBounds(std::vector<uint8_t>(15), screen));
    EXPECT_FALSE(pictureBounds(makePicture(PictureKind::Dib, std::vector<uint8_t>(8)), screen));
}

TEST(Pictures, ADibIsStoredAsAPixelMapWhenPicturesArePortable) {
    std::vector<uint8_t> picture =
        makePicture(PictureKind::Dib, packedDib(24, {}, [](int, int) { return uint32_t{0x0000FF}; }));
    ASSERT_TRUE(convertPictureToBitmap(picture));
    ASSERT_EQ(pictureKind(picture), PictureKind::PixelMap);
    const auto dib = pixelMapToDib(pictureData(picture));
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->header().bitsPerPixel, 8);
    // Red is the low byte of this Rgb, so the 0x0000FF written above reads back as full red.
    EXPECT_EQ(dib->pixel(3, 2), makeRgb(255, 0, 0));

    // Zeros throughout, even in the field for the header's size, so the DIB cannot be read. The
    // failed conversion has to leave the kind unchanged.
    std::vector<uint8_t> broken = makePicture(PictureKind::Dib, std::vector<uint8_t>(44));
    EXPECT_FALSE(convertPictureToBitmap(broken));
    EXPECT_EQ(pictureKind(broken), PictureKind::Dib);
}

/// A blank 8-bit DIB of the given size with a table of 256 colours, as a picture.
std::vector<uint8_t> blankDibPicture(int32_t width, int32_t height) {
    DibHeader header{.width = width, .height = height};
    // Set before rowBytes() is called below, since the length of a row depends on the depth.
    header.bitsPerPixel = 8;
    const Dib dib(header, std::vector<DibColour>(256), std::vector<uint8_t>(header.rowBytes() * height));
    return makePicture(PictureKind::Dib, dib.packed());
}

TEST(Pictures, ADibThatNoPixelMapCanHoldStaysADib) {
    // Rows, rounded up to an even length, must stay below 16384 bytes and both sides within 16 bits.
    const PictureSize fits[] = {{16382, 1}, {1, 32767}};
    // At 8 bits a row has as many bytes as pixels: 16382 is even and just below the limit. The
    // other size has the largest height a signed 16-bit field holds.
    for (const PictureSize size : fits) {
        std::vector<uint8_t> picture = blankDibPicture(size.width, size.height);
        ASSERT_TRUE(convertPictureToBitmap(picture)) << size.width;
        const auto back = pixelMapToDib(pictureData(picture));
        ASSERT_TRUE(back) << size.width;
        EXPECT_EQ(back->header().width, size.width);
        EXPECT_EQ(back->header().height, size.height);
    }
    // 16383 rounds up to 16384 and is one step too far; 40000 breaks both limits; 32768 no longer
    // fits a signed 16-bit height.
    const PictureSize tooLarge[] = {{16383, 1}, {40000, 1}, {1, 32768}};
    for (const PictureSize size : tooLarge) {
        const std::vector<uint8_t> original = blankDibPicture(size.width, size.height);
        std::vector<uint8_t> picture = original;
        EXPECT_FALSE(convertPictureToBitmap(picture)) << size.width;
        // A refusal may not leave a half-converted picture behind: the bytes must be the same as
        // before.
        EXPECT_EQ(picture, original) << size.width;
        EXPECT_FALSE(dibToPixelMap(*Dib::read(pictureData(original)))) << size.width;
    }
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

TEST(ResourceImages, EveryPictureReadsAndCursorsPointInsideThem) {
    const std::pair<ResourceImageKind, std::vector<int32_t>> wanted[] = {
        {ResourceImageKind::Bitmap, {31, 32, 33, 34, 35, 36, 37, 38, 3000}},
        {ResourceImageKind::Icon, {5, 2000, 3000}},
        {ResourceImageKind::Cursor, {4, 7, 13, 14, 15, 16, 17, 18, 19, 20}},
    };
    for (const auto& [kind, numbers] : wanted) {
        for (const int32_t number : numbers) {
            const ResourceImage* image = resourceImage(kind, number);
            // Stops the test before the pointer is used, as an unknown number gives null.
            ASSERT_TRUE(image) << number;
            const auto decoded = platform::desktop::Image::decode(image->png);
            ASSERT_TRUE(decoded) << number;
            // Strictly less, because positions count from zero: a cursor 32 wide has 31 as its
            // last column.
            EXPECT_LT(image->hotSpotX, decoded->width()) << number;
            EXPECT_LT(image->hotSpotY, decoded->height()) << number;
            // Bitmaps 31 to 38 are 8 pixels wide; 3000 is left out of this check.
            if (kind == ResourceImageKind::Bitmap && number < 3000) {
                EXPECT_EQ(decoded->width(), 8) << number;
            }
        }
    }
    // 5 exists as an icon, so finding nothing here shows that numbers are looked up within their
    // kind.
    EXPECT_FALSE(resourceImage(ResourceImageKind::Cursor, 5));
}

TEST(ResourceImages, TheAboutPictureHasItsPixels) {
    constexpr int32_t kAboutPicture = 21;
    struct Sample {
        int x, y;
        platform::desktop::Rgb colour;
    };
    // Read from the stored file by a decoder of another program.
    constexpr Sample kSamples[] = {
        {0, 0, 0x808080},     {369, 0, 0x808080},  {0, 349, 0x808080},  {369, 349, 0x808080},
        {185, 175, 0xFFFFFF}, {40, 300, 0xFFFFFF}, {300, 60, 0x4471D1},
    };
    const ResourceImage* image = resourceImage(ResourceImageKind::Bitmap, kAboutPicture);
    ASSERT_TRUE(image);
    const auto decoded = platform::desktop::Image::decode(image->png);
    ASSERT_TRUE(decoded);
    // These sizes make 369 and 349 the last column and row, so four of the samples are the
    // corners.
    EXPECT_EQ(decoded->width(), 370);
    EXPECT_EQ(decoded->height(), 350);
    for (const Sample& sample : kSamples)
        EXPECT_EQ(decoded->pixel(sample.x, sample.y), sample.colour) << sample.x << "," << sample.y;
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

/// A platform bitmap of 3 by 2 pixels, rows of `rowBytes`, top row first.
std::vector<uint8_t> bitmapData(uint16_t bits, int32_t rowBytes, std::vector<uint8_t> rows) {
    // A head of 24 bytes: width, height, row length, planes and depth are filled in, the first and
    // last four bytes stay zero, and the rows follow directly.
    std::vector<uint8_t> data(24);
    storeLittle<int32_t>(data, 4, 3);
    storeLittle<int32_t>(data, 8, 2);
    storeLittle<int32_t>(data, 12, rowBytes);
    storeLittle<uint16_t>(data, 16, 1);
    storeLittle<uint16_t>(data, 18, bits);
    data.insert(data.end(), rows.begin(), rows.end());
    return data;
}

TEST(Bitmaps, BecomeDibsWithTheBottomRowFirst) {
    // Three pixels take nine bytes, and bitmap rows are padded to an even length, here 10. A DIB
    // pads to a multiple of four, 12, so the conversion has to respace the rows as well as reverse
    // them.
    const auto colour =
        Dib::fromBitmap(bitmapData(24, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 20, 30, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(colour);
    // Row 1 is the upper of the two, because a DIB counts from the bottom: bytes 1, 2, 3 open the
    // bitmap and appear there.
    EXPECT_EQ(colour->pixel(0, 1), makeRgb(3, 2, 1));  // blue, green, red in the bytes
    EXPECT_EQ(colour->pixel(2, 1), makeRgb(9, 8, 7));
    EXPECT_EQ(colour->pixel(0, 0), makeRgb(30, 20, 10));

    // A set bit is white and the leftmost pixel is the highest bit, so the upper row reads white,
    // black, white and the lower one black, white, black.
    const auto mono = Dib::fromBitmap(bitmapData(1, 2, {0b10100000, 0, 0b01000000, 0}));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->pixel(0, 1), makeRgb(255, 255, 255));
    EXPECT_EQ(mono->pixel(1, 1), makeRgb(0, 0, 0));
    EXPECT_EQ(mono->pixel(1, 0), makeRgb(255, 255, 255));

    // Two rows of 10 need 20 bytes and 19 are given; in the next check, rows of 8 cannot hold the
    // nine bytes of three pixels.
    EXPECT_FALSE(Dib::fromBitmap(bitmapData(24, 10, std::vector<uint8_t>(19))));  // the last row is cut
    EXPECT_FALSE(Dib::fromBitmap(bitmapData(24, 8, std::vector<uint8_t>(16))));   // rows too short for their pixels
    EXPECT_FALSE(Dib::fromBitmap(bitmapData(8, 4, std::vector<uint8_t>(8))));     // no palette to read it by
}

}  // namespace
}  // namespace pardo
