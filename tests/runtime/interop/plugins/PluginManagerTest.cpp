/*
 * Checks how the plug-in manager loads modules, finds the library that a value belongs to and
 * passes it messages. The fixture loads the test plug-ins and notes how long each module's message
 * log already is, so a test compares only what was heard after that. Each log entry reads
 * "message:library", which shows both that a call reached the right module and that other calls
 * reached none. The later tests need no plug-in folder: they call the event mapping directly,
 * compare block layouts and send memory requests by number.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>

#include <cstring>
#include <filesystem>
#include <map>

#include "platform/desktop/Clipboard.h"
#include "runtime/interop/plugins/PluginManager.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo::interop {
namespace {

namespace plugin = external::plugin;
using platform::desktop::Clipboard;

constexpr int16_t kAlpha = 1;
constexpr int16_t kBeta = 2;
constexpr uint32_t kAlphaFormat = 49153;

/// A component value of the library: a byte of its own, the library's number, component 7, then the bytes.
std::vector<uint8_t> valueOf(int16_t library, std::string_view bytes) {
    // Four bytes of header come before the content: library 2 with "a" gives 0, 2, 7, 0, 'a'. The
    // library's number has one byte here, so it must stay below 256.
    std::vector<uint8_t> value{0, static_cast<uint8_t>(library), 7, 0};
    value.insert(value.end(), bytes.begin(), bytes.end());
    return value;
}

class Plugins : public testing::Test {
protected:
    void SetUp() override {
        manager.loadAll(QUELVANE_TEST_PLUGINS);
        // Must follow loadAll, since loading itself sends messages, which would otherwise count as
        // heard by the test.
        for (const int16_t library : {kAlpha, kBeta}) m_heardBefore[library] = everythingHeardBy(library).size();
    }

    /// Every message that the module that registered the library has heard, "message:library", in this process:
    /// its modules stay loaded.
    std::string everythingHeardBy(int16_t library) const {
        // Asks the manager, so after shutdown there is no library to find; read the logs before
        // that.
        const ComponentLibrary* found = manager.findLibrary(library, 7);
        if (!found) return "no library";
        using Seen = const char* (*)();
        // The lookup goes through the module's own handle, as both modules export a function of
        // this name and each has its own log.
        const auto seen = reinterpret_cast<Seen>(::dlsym(found->module->handle, "seenMessages"));
        return seen ? seen() : "no log";
    }
    /// What it has heard since the start of the test.
    std::string heardBy(int16_t library) const {
        const std::string all = everythingHeardBy(library);
        const size_t before = m_heardBefore.at(library);
        // The extra 1 skips the comma between old and new entries: with "0:0" noted (3
        // characters), "0:0,2:1" gives "2:1". An unchanged log gives an empty text.
        return all.size() <= before ? std::string() : all.substr(before + 1);
    }

    PluginManager manager;
    std::map<int16_t, size_t> m_heardBefore;
};

TEST_F(Plugins, EachModuleRegistersItsLibrariesAndTheFormatlessOnesGo) {
    ASSERT_EQ(manager.modules().size(), 2U);
    ASSERT_EQ(manager.libraries().size(), 2U);
    const ComponentLibrary* alpha = manager.findLibrary(kAlpha, 99);
    ASSERT_NE(alpha, nullptr);  // component 0 answers for every component
    EXPECT_EQ(alpha->module->fileName, "alpha.so");
    ASSERT_EQ(alpha->formats.size(), 1U);
    EXPECT_EQ(alpha->formats.front().number, kAlphaFormat);
    EXPECT_EQ(alpha->mimeType(kAlphaFormat), "application/x-quelvane-alpha");
    ASSERT_EQ(alpha->importTypes.size(), 1U);
    EXPECT_EQ(alpha->importTypes.front().extension, "alp");
    EXPECT_EQ(alpha->importTypes.front().name, "alpha drawing");
    EXPECT_EQ(manager.findLibrary(kAlpha + 100, 0), nullptr);
    ASSERT_EQ(manager.importTypeCount(), 2U);  // the newest library's first
    EXPECT_EQ(manager.importType(0)->extension, "bet");
    EXPECT_EQ(manager.importTypeOwner(1), alpha);
    EXPECT_EQ(manager.importType(2), nullptr);
    // Only the end is compared, because modules stay loaded and the log may begin with entries
    // from earlier tests.
    EXPECT_TRUE(everythingHeardBy(kAlpha).ends_with("0:0"));
    EXPECT_TRUE(everythingHeardBy(kBeta).ends_with("0:0"));
}

TEST_F(Plugins, MessagesReachTheModuleThatRegisteredTheLibrary) {
    // Values of different libraries are unequal without asking a plug-in: the logs below hold no
    // entry for this call, only beta's two comparisons and alpha's notice.
    EXPECT_FALSE(manager.compareValues(valueOf(kAlpha, "a"), valueOf(kBeta, "a")));
    EXPECT_TRUE(manager.compareValues(valueOf(kBeta, "same"), valueOf(kBeta, "same")));
    EXPECT_FALSE(manager.compareValues(valueOf(kBeta, "same"), valueOf(kBeta, "diff")));
    manager.notifyComponentValue(true, valueOf(kAlpha, "v"), 125, 3);
    EXPECT_EQ(heardBy(kAlpha), "2:1");
    EXPECT_EQ(heardBy(kBeta), "10:2,10:2");
    manager.shutdown();
    EXPECT_TRUE(manager.libraries().empty());
}

TEST_F(Plugins, APictureIsDrawnByThePluginOfItsLibrary) {
    std::vector<uint32_t> pixels(4 * 3, 0);
    // The third number is the length of a row in bytes: 4 pixels of 4 bytes make 16.
    external::plugin::Image device{4, 3, 4 * 4, pixels.data()};
    EXPECT_TRUE(manager.drawPicture(valueOf(kBeta, "pic"), device, 0));
    // Beta paints every pixel with its own number under full alpha, 0xFF000002, so the colour
    // proves which plug-in drew.
    EXPECT_EQ(pixels, std::vector<uint32_t>(12, 0xFF000000u + kBeta));
    EXPECT_EQ(heardBy(kBeta), "4:2");
    EXPECT_FALSE(manager.drawPicture(valueOf(9, "pic"), device, 0));  // no library of that number
}

TEST_F(Plugins, CopyAndPasteGoThroughTheClipboardInTheLibrarysFormat) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    // The clipboard outlives a test, so it is emptied first to make the paste below find nothing.
    Clipboard::clear();
    std::vector<uint8_t> target = valueOf(kBeta, "old");
    EXPECT_EQ(manager.paste(target, 0, 0), PluginManager::kNothingToPaste);
    EXPECT_EQ(manager.copyToClipboard(valueOf(kAlpha, "drawing")), 0);
    const auto copied = Clipboard::get("application/x-quelvane-alpha");
    ASSERT_TRUE(copied);
    const std::string text(copied->begin(), copied->end());
    EXPECT_EQ(text.substr(0, 6), "alpha:");
    EXPECT_EQ(text.substr(10), "drawing");  // after the value's four bytes of header

    // The target held a beta value, but the format on the clipboard decides which library makes
    // the new one.
    ASSERT_EQ(manager.paste(target, 125, 4), 0);
    EXPECT_EQ(target, *copied);  // the alpha library took the clipboard's data as it was
    EXPECT_EQ(manager.copyToClipboard(valueOf(9, "nobody")), PluginManager::kCopyFailed);
}

TEST_F(Plugins, AnImportedFileBecomesTheValueThatItsLibraryMakes) {
    const std::vector<uint8_t> file{'d', 'a', 't', 'a'};
    std::vector<uint8_t> value;
    ASSERT_EQ(manager.importComponentFile(file, kBeta, 7, value), 0);
    EXPECT_EQ(value, file);
    EXPECT_EQ(manager.importComponentFile(file, 9, 7, value), PluginManager::kNothingToPaste);
    // An empty file still reaches the plug-in and is refused there, while library 9 is turned down
    // before any message goes out; hence two entries in the log, not three.
    EXPECT_EQ(manager.importComponentFile({}, kBeta, 7, value), PluginManager::kPasteRefused);
    EXPECT_EQ(heardBy(kBeta), "6:2,6:2");
}

TEST_F(Plugins, AKeyThePluginTakesIsConsumedAndUnmappedEventsAreNotSent) {
    RuntimeEvent key{.eventClass = RuntimeEvent::kInputClass, .code = 4, .character = 'x'};
    EXPECT_TRUE(manager.handleEvent(valueOf(kAlpha, ""), key));
    key.character = 'y';
    EXPECT_FALSE(manager.handleEvent(valueOf(kAlpha, ""), key));
    // Code 99 has no plug-in code, so the log shows two messages for three events.
    EXPECT_FALSE(manager.handleEvent(valueOf(kAlpha, ""), {.code = 99}));
    EXPECT_EQ(heardBy(kAlpha), "9:1,9:1");
}

TEST(PluginFolder, TheRuntimesInterfaceModuleIsNeverLoadedButTheSameNameInAnotherCaseIs) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "interface-module";
    // Leftovers of an earlier run must go, because copy_file throws when its target exists.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path module = std::filesystem::path(QUELVANE_TEST_PLUGINS) / "alpha.so";
    std::filesystem::copy_file(module, folder / "ZARN2UI.so");
    std::filesystem::copy_file(module, folder / "zarn2ui.so");
    PluginManager manager;
    manager.loadAll(folder);
    ASSERT_EQ(manager.modules().size(), 1U);
    EXPECT_EQ(manager.modules().front()->fileName, "zarn2ui.so");
}

TEST(PluginEvents, RuntimeEventsBecomeThePluginsCodes) {
    ComponentLibrary library;
    const auto code = [&](RuntimeEvent event) { return PluginManager::eventCode(library, event); };
    EXPECT_EQ(code({.eventClass = RuntimeEvent::kInputClass, .code = 4}), 6);
    EXPECT_EQ(code({.eventClass = RuntimeEvent::kInputClass, .code = 9}), 21);
    // The result 0 means that the plug-in gets no message; here the event lies outside the active
    // frame.
    EXPECT_EQ(code({.eventClass = RuntimeEvent::kInputClass, .code = 13, .outsideActiveFrame = true}), 0);
    EXPECT_EQ(code({.code = 2}), 4);
    EXPECT_EQ(code({.code = 46}), 7);
    // For code 22 the sub-code decides: 41 is passed on and 40 is not.
    EXPECT_EQ(code({.code = 22, .subCode = 41}), 1);
    EXPECT_EQ(code({.code = 22, .subCode = 40}), 0);
    EXPECT_EQ(code({.code = 18}), 0);
    // An optional event needs the library's opt-in; code 18 gave 0 above and gives 15 once the
    // switch and its flag are set. Code 19 stays at 0.
    library.optionalEvents = true;
    library.optionalEventFlags[4] = true;  // the fifth optional event, runtime code 18
    EXPECT_EQ(code({.code = 18}), 15);
    EXPECT_EQ(code({.code = 19}), 0);
}

// The blocks keep the published offsets, with pointer slots of 8 bytes, so that a plug-in built to them reads its
// answers where it looks for them.
TEST(PluginRequests, BlocksKeepTheirPublishedOffsets) {
    // Each pair holds the compiled offset and the expected one. In the scan block an 8-byte base,
    // then offset and count together taking 8 more, put the one-byte value at 16 and notEqual at
    // 17.
    const std::pair<size_t, size_t> offsets[] = {
        {offsetof(plugin::RedisplayBlock, item), 4},       {offsetof(plugin::RedisplayBlock, allWindows), 6},
        {offsetof(plugin::FieldItemBlock, item), 4},       {offsetof(plugin::FieldCountBlock, count), 6},
        {offsetof(plugin::EntryBlock, currentField), 6},   {offsetof(plugin::EntryBlock, accepts), 8},
        {offsetof(plugin::ItemBlock, group), 8},           {offsetof(plugin::ItemBlock, item), 12},
        {offsetof(plugin::CopyMemoryBlock, count), 24},    {offsetof(plugin::ScanMemoryBlock, value), 16},
        {offsetof(plugin::ScanMemoryBlock, notEqual), 17},
    };
    for (const auto& [offset, published] : offsets) EXPECT_EQ(offset, published);
}

// The request blocks are packed, so their answers are read out by value before they are compared.
TEST(PluginRequests, MemoryServicesWorkOnBasePlusOffset) {
    PluginManager manager;
    uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    uint8_t other[] = {1, 2, 9, 4, 5, 6};
    // Over six bytes the first difference is 3 against 9, so the source is smaller and the answer
    // is -1. Over two bytes the blocks are equal, which gives 0.
    plugin::CompareMemoryBlock compare{.source = bytes, .destination = other, .count = 6};
    EXPECT_EQ(manager.handlePluginRequest(17, &compare), 1);
    EXPECT_EQ(int32_t{compare.answer}, -1);
    compare.count = 2;
    (void)manager.handlePluginRequest(17, &compare);
    EXPECT_EQ(int32_t{compare.answer}, 0);

    // The answer is the distance from the start to the match: the value 4 lies at index 3.
    plugin::ScanMemoryBlock scan{.base = bytes, .count = 6, .value = 4};
    (void)manager.handlePluginRequest(19, &scan);
    EXPECT_EQ(int32_t{scan.answer}, 3);
    scan.count = 0;
    (void)manager.handlePluginRequest(19, &scan);
    EXPECT_EQ(int32_t{scan.answer}, 0);
    // Without a base nothing is read, and the answer is the full count.
    scan = {.base = nullptr, .count = 5};
    (void)manager.handlePluginRequest(19, &scan);
    EXPECT_EQ(int32_t{scan.answer}, 5);
    // A negative count scans downwards from just below the offset: distance -1 is the last byte, a
    // 6, and is passed over; distance -2 is a 5 and ends the scan.
    scan = {.base = bytes, .offset = 6, .count = -6, .value = 6, .notEqual = 1};
    (void)manager.handlePluginRequest(19, &scan);
    EXPECT_EQ(int32_t{scan.answer}, -2);  // backwards from the end, the first byte that is not 6

    // Source and destination overlap by two bytes. A plain forward byte copy would repeat the
    // first byte and give 1, 1, 1, 1; the expected 1, 1, 2, 3 needs a copy that allows for
    // overlap.
    plugin::CopyMemoryBlock copy{.source = bytes, .destination = bytes, .destinationOffset = 1, .count = 3};
    (void)manager.handlePluginRequest(16, &copy);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{1, 1, 2, 3, 5, 6}));
    // Offset 4 and count 2 clear the last two bytes, and the check on index 5 shows that the count
    // is honoured to its end.
    plugin::FillMemoryBlock fill{.base = bytes, .offset = 4, .count = 2, .fill = 0};
    (void)manager.handlePluginRequest(18, &fill);
    EXPECT_EQ(bytes[5], 0);

    EXPECT_EQ(manager.handlePluginRequest(27, &fill), 0);
    plugin::ResizeBlock empty{.size = 0};
    EXPECT_EQ(manager.handlePluginRequest(6, &empty), 0);
}

}  // namespace
}  // namespace pardo::interop
