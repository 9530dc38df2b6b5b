/*
 * Checks how text, pictures and blocks with a length in front change between the runtime's own
 * form and the form used outside it. The conversions are called directly, and the choice of
 * formats is tested within one process on the offscreen platform. The real exchange runs through
 * two clipboard_peer processes on a virtual display, with files carrying the bytes in and out.
 * Metafiles must return unchanged, while pixel maps and platform bitmaps return as DIBs.
 */
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/clipboard/Transfers.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/File.h"
#include "platform/Path.h"
#include "platform/desktop/Display.h"
#include "runtime/desktop/pictures/Dib.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/desktop/pictures/PixelMap.h"
#include "tests/support/Files.h"
#include "tests/support/VirtualDisplay.h"

namespace pardo {
namespace {

TEST(ClipboardText, LineEndsAndCharactersChangeOnTheWay) {
    // The runtime ends a line with a carriage return, the outside with a line feed. With true as
    // the second argument the text passes unchanged in both directions.
    EXPECT_EQ(RuntimeClipboard::textOut("a\rb", false), "a\nb");
    EXPECT_EQ(RuntimeClipboard::textOut("a\rb", true), "a\rb");
    EXPECT_EQ(RuntimeClipboard::textOut("caf\xE9\0hidden", false), "caf\xC3\xA9");
    // A carriage return with a line feed counts as one line end, so all three ways of ending a
    // line become a single carriage return.
    EXPECT_EQ(RuntimeClipboard::textIn("a\r\nb\nc\rd", false), "a\rb\rc\rd");
    EXPECT_EQ(RuntimeClipboard::textIn("a\r\nb", true), "a\r\nb");
    // The three UTF-8 bytes of the euro sign become 0x80, its place in Windows code page 1252.
    EXPECT_EQ(RuntimeClipboard::textIn("\xE2\x82\xAC", false), "\x80");
}

// Goes by the length of the view, so zero bytes inside the data are kept.
std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

/// A DIB of 8 bits a pixel, as the runtime writes it.
std::vector<uint8_t> smallDib() {
    DibHeader header{.width = 7, .height = 3, .bitsPerPixel = 8};
    std::vector<DibColour> colours;
    for (int index = 0; index < 5; ++index) colours.push_back(dibColourOf(colourTable().entry(index * 20)));
    // Rows of a DIB are padded to four bytes, so 7 pixels of one byte take 8 bytes and the three
    // rows 24. The values run from 0 to 4 and stay within the five colours; the padding is filled
    // in the same way.
    std::vector<uint8_t> rows(header.rowBytes() * header.height);
    for (size_t byte = 0; byte < rows.size(); ++byte) rows[byte] = static_cast<uint8_t>(byte % 5);
    return Dib(header, colours, rows).packed();
}

// The content is filler behind the extents and no real metafile, which is enough where the bytes
// just have to pass through unchanged.
std::vector<uint8_t> metafile(PictureKind kind) {
    std::vector<uint8_t> data(kMetafileExtentsSize + 30, 7);
    storeLittle<int32_t>(data, 0, 8);
    return makePicture(kind, data);
}

TEST(ClipboardFormats, OfferWhatWasPutAndNeverAnEmbeddedObject) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(platform::desktop::Display::open("clipboard-tests", "offscreen"));
    RuntimeClipboard clipboard;
    // Both kinds are put between one opening and one closing, and are then offered together.
    clipboard.openClipboardForWrite();
    ASSERT_EQ(clipboard.putOnClipboard(static_cast<int>(ClipboardKind::Text), bytesOf("one\rtwo")), 0);
    ASSERT_EQ(
        clipboard.putOnClipboard(static_cast<int>(ClipboardKind::Picture), makePicture(PictureKind::Dib, smallDib())),
        0);
    clipboard.closeClipboard();
    // These are the Windows clipboard's format numbers, where registered formats start at 0xC000.
    // A picture put as a DIB is offered as 8 and not as a metafile.
    constexpr uint32_t kText = 1, kDib = 8, kMetafile = 3, kRichText = 0xC000;
    EXPECT_TRUE(clipboard.isFormatAvailable(kText));
    EXPECT_TRUE(clipboard.isFormatAvailable(kDib));
    EXPECT_FALSE(clipboard.isFormatAvailable(kMetafile));
    EXPECT_FALSE(clipboard.isFormatAvailable(kRichText));
    // There is no embedding client to paste an object, whatever the clipboard holds.
    EXPECT_FALSE(clipboard.isFormatAvailable(kOleObjectAvailable));
    EXPECT_FALSE(clipboard.isFormatAvailable(kPluginFormatAvailable));
    EXPECT_EQ(clipboard.getFromClipboard(static_cast<int>(ClipboardKind::Text)), bytesOf("one\rtwo"));
    // There is room for the 40 bytes of a DIB header, but its fields are all zero and describe no
    // picture, so putting it fails.
    const std::vector<uint8_t> broken = makePicture(PictureKind::Dib, std::vector<uint8_t>(44));
    clipboard.openClipboardForWrite();
    EXPECT_EQ(clipboard.putOnClipboard(static_cast<int>(ClipboardKind::Picture), broken), kClipboardFailed);
}

class ClipboardBetweenProcesses : public testing::Test {
protected:
    /// What a second process gets of the kind after a first one has put the bytes there.
    std::optional<std::vector<uint8_t>> roundTrip(int kind, const std::vector<uint8_t>& bytes) {
        const auto in = folder / "in";
        const auto out = folder / "out";
        platform::replaceFile(in, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // The cases of a test share this file, so the result of the one before is removed first.
        std::filesystem::remove(out);
        const std::map<std::string, std::string> environment{{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}};
        const std::string peer = (platform::programPath().parent_path() / "clipboard_peer").native();
        // Under X11 the owner of the clipboard hands out the data itself when asked. The first
        // process therefore has to be running until the second has read, and gets its SIGTERM
        // after that.
        test::Subprocess owner({{peer, "put", std::to_string(kind), in.native()}, environment, {}});
        // The peer says "ready" once its data is on the clipboard. The test for a peer that has
        // ended saves waiting out the time when it failed.
        EXPECT_TRUE(test::eventually([&] { return owner.output() == "ready\n" || !owner.isRunning(); })) << kind;
        const test::Outcome got = test::run({{peer, "get", std::to_string(kind), out.native()}, environment, {}});
        owner.signal(SIGTERM);
        EXPECT_EQ(owner.wait().exitCode, 0) << kind;
        // The peer exits with 1 when the clipboard holds nothing of the kind. Any other failure to
        // get it is treated alike.
        if (got.exitCode != 0) return std::nullopt;
        const std::string content = platform::readFile(out);
        return bytesOf(content);
    }

    test::TempDir folder;
    test::VirtualDisplay display;
};

TEST_F(ClipboardBetweenProcesses, DataComesBackByteForByte) {
    if (display.name().empty()) GTEST_SKIP() << "no virtual display";
    std::string rich(300, '\0');
    // Steps of 7 modulo 256 reach each byte value within the first 256 bytes, zero included. A
    // transfer that stops at a zero or converts characters would show.
    for (size_t byte = 0; byte < rich.size(); ++byte) rich[byte] = static_cast<char>(byte * 7);
    struct Case {
        ClipboardKind kind;
        std::vector<uint8_t> bytes;
    };
    // The text holds a carriage return and 0xE9, both of which have another form outside the
    // runtime and must be turned back on arrival.
    const Case cases[] = {
        {ClipboardKind::Text, bytesOf("one\rtwo caf\xE9")},
        {ClipboardKind::RichText, bytesOf(rich)},
        {ClipboardKind::Sequence, bytesOf(rich.substr(5, 40))},
        {ClipboardKind::Field, bytesOf(rich.substr(9, 3))},
        {ClipboardKind::Picture, makePicture(PictureKind::Dib, smallDib())},
        {ClipboardKind::Picture, metafile(PictureKind::Metafile)},
        {ClipboardKind::Picture, metafile(PictureKind::EnhancedMetafile)},
    };
    for (const auto& [kind, bytes] : cases) EXPECT_EQ(roundTrip(static_cast<int>(kind), bytes), bytes) << int(kind);
}

TEST_F(ClipboardBetweenProcesses, PixelMapsAndBitmapsComeBackAsTheirDibs) {
    if (display.name().empty()) GTEST_SKIP() << "no virtual display";
    const auto dib = Dib::read(smallDib());
    ASSERT_TRUE(dib);
    const std::vector<uint8_t> pixelMap = dibToPixelMap(*dib).value();
    const auto back = roundTrip(static_cast<int>(ClipboardKind::Picture), pixelMap);
    ASSERT_TRUE(back);
    // What returns is not the pixel map but the DIB made from it, so the expected bytes are built
    // by the same conversion.
    EXPECT_EQ(*back, makePicture(PictureKind::Dib, pixelMapToDib(pictureData(pixelMap))->packed()));

    // A platform bitmap of 2 by 1 pixels, 24 bits each, goes out as its DIB too.
    std::vector<uint8_t> bitmap(24);
    // The fields are the width 2, the height 1, 8 bytes a row, one plane and 24 bits a pixel. Two
    // pixels take 6 bytes, so two zero bytes pad the row to 8.
    storeLittle<int32_t>(bitmap, 4, 2);
    storeLittle<int32_t>(bitmap, 8, 1);
    storeLittle<int32_t>(bitmap, 12, 8);
    storeLittle<uint16_t>(bitmap, 16, 1);
    storeLittle<uint16_t>(bitmap, 18, 24);
    bitmap.insert(bitmap.end(), {1, 2, 3, 4, 5, 6, 0, 0});
    const auto fromBitmap =
        roundTrip(static_cast<int>(ClipboardKind::Picture), makePicture(PictureKind::Bitmap, bitmap));
    ASSERT_TRUE(fromBitmap);
    EXPECT_EQ(*fromBitmap, makePicture(PictureKind::Dib, Dib::fromBitmap(bitmap)->packed()));
}

}  // namespace
}  // namespace pardo

namespace pardo {
namespace {

// Lays out a transfer as a four-byte length followed by the bytes. The length is written as given
// and need not match, so that a test can make it lie.
MemHandle transferOf(int32_t length, std::string_view bytes) {
    MemHandle block;
    block.setSize(sizeof(int32_t) + bytes.size());
    storeLittle<int32_t>(block.mutableBytes(), 0, length);
    copyBytes(asBytes(bytes), block.mutableBytes().subspan(sizeof(int32_t)));
    return block;
}

TEST(Transfers, ALengthIsBoundedByItsBlock) {
    struct Case {
        int32_t length;
        std::string_view bytes;
        std::string_view text;
    };
    const Case cases[] = {
        {3, "abcdef", "abc"},
        {6, "abc", "abc"},  // says more than it holds
        {-5, "abc", ""},
        {0, "abc", ""},
    };
    // The length is cut to what the block holds and a negative one counts as zero: 3 of "abcdef"
    // gives "abc", 6 of "abc" gives its three bytes, and -5 gives none.
    for (const auto& [length, bytes, text] : cases)
        EXPECT_EQ(asText(globalToText(transferOf(length, bytes)).bytes()), text);
    // Two bytes cannot even hold the length, so the text is empty.
    EXPECT_EQ(globalToText(MemHandle(asBytes("ab"))).bytes().size(), 0);

    MemHandle block(asBytes("0123456789"));
    // The length and "xy" need 6 bytes, so the block of 10 keeps its size. The 13 characters
    // further down need 17, and it grows to that.
    bytesToGlobal(block, asBytes("xy"));
    EXPECT_EQ(block.size(), 10);
    EXPECT_EQ(globalToBinary(0, block).type(), DataType::Binary);
    EXPECT_EQ(asText(globalToBinary(0, block).bytes()), "xy");
    EXPECT_EQ(globalToBinary(12, block).type(), DataType::Picture);
    bytesToGlobal(block, asBytes("a longer text"));
    EXPECT_EQ(block.size(), 17);
    // An empty transfer gives a Character value, although the same first argument gave Binary
    // above.
    EXPECT_EQ(globalToBinary(0, transferOf(0, "")).type(), DataType::Character);
}

TEST(Transfers, PicturesAndMetafilesAsValues) {
    const auto value = dibToPictureValue(smallDib(), true);
    ASSERT_TRUE(value);
    EXPECT_EQ(pictureKind(value->bytes()), PictureKind::PixelMap);
    const auto dib = pictureValueToDib(*value);
    ASSERT_TRUE(dib);
    // Equal bytes mean that the colours, the pixels and even the filled padding of each row
    // survive the way through a pixel map.
    EXPECT_EQ(dib->packed(), smallDib());
    // 20 bytes are too short for a DIB header, so there is no value.
    EXPECT_FALSE(dibToPictureValue(std::vector<uint8_t>(20), false));

    const Value metafile = metafileToPictureValue(asBytes("bits"), {8, 2540, 1270});
    // The value holds the extents together with the bits, and they come apart again here: the
    // first part is the bits alone, the second the extents. A text value is no picture and gives
    // nothing.
    const auto back = pictureValueToMetafile(metafile);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->first.begin(), back->first.end()), "bits");
    EXPECT_EQ(back->second.width, 2540);
    EXPECT_FALSE(pictureValueToMetafile(Value::ofText("bits")));
}

}  // namespace
}  // namespace pardo
