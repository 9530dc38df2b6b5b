/*
 * Creates data files, opens them in various modes, and checks both the error returned and the
 * bytes left on disk. The fixture plays two parts: it is the test, and it is the host that gets
 * asked before a file is converted, so a test steers a conversion by setting the answer before it
 * opens. Some tests rewrite raw header blocks between openings, while no handle is open on the
 * file. Others go through the handle filled in by the open to look up directory records, segments
 * and classes.
 */
#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/file/DirectoryRecords.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

using namespace test;
using enum DataFileError;

class Opening : public DataFileTest, public DataFileHost {
protected:
    bool confirm(std::string_view text) override {
        question = text;
        return answer;
    }
    DataFileError open(const OpenOptions& options = {}) {
        return client.openDataFile(handle, path.native(), {}, options);
    }
    DataFileError create(const CreateOptions& options = {}) {
        return server.createDataFile(path.native(), {}, options);
    }

    bool answer = false;
    std::string question;
    // Puts the fixture in place as DataFileHost. Members are destroyed in reverse order, so it is
    // still installed while the client and server below go away.
    Service<DataFileHost>::Scope installed{*this};
    DataFileServer server;
    DataClient& client = server.connect();
    DataFileHandle* handle = nullptr;
    Operation operation;
};

TEST_F(Opening, NewFilesHaveTenToTwentyBlocks) {
    // The size is rounded up to blocks of 512 bytes, and the file starts with that many, but with
    // at least 10 and at most 20. 5121 bytes are one more than 10 blocks, so 11 are made; 10241
    // bytes would need 21 and get 20. The last size is 524,288 blocks, just as many as the block
    // numbers 0 to 524,287 can name.
    const std::pair<int64_t, size_t> sizes[] = {{0, 10}, {5121, 11}, {10241, 20}, {256 << 20, 20}};
    for (const auto& [size, blocks] : sizes) {
        ASSERT_EQ(create({.size = size, .replace = true}), None);
        EXPECT_EQ(file_size(path), blocks * kBlockSize);
    }
    EXPECT_EQ(create({.size = 300 << 20, .replace = true}), FileTooLarge);
    EXPECT_EQ(create(), FileExists);
    ASSERT_EQ(open(), None);
    EXPECT_EQ(create(), FileExists);
    // While the file is open, even a create that may replace it fails, and with a different error
    // from the one for a file that merely exists.
    EXPECT_EQ(create({.replace = true}), DeleteFailed);
}

TEST_F(Opening, TheFirstOpenMakesTheDirectories) {
    ASSERT_EQ(create(), None);
    // A new file still lacks its directories, and making them means writing, so a read-only first
    // open is refused. After one writable open the same file can be opened read-only.
    EXPECT_EQ(open({.readOnly = true}), AccessDenied);
    ASSERT_EQ(open(), None);
    client.closeDataFile(*handle);
    ASSERT_EQ(open({.shared = true, .readOnly = true}), None);

    DataFile& file = handle->dataFile();
    EXPECT_EQ(file.slotDirectory().descriptor().recordCount, 2U);
    // Numbers up to 512 are reserved by this start value: the first class made later gets 513.
    EXPECT_EQ(file.slotDirectory().descriptor().lastSequenceNumber, 512);
    EXPECT_EQ(file.indexDirectory().descriptor().lastSequenceNumber, 16640);
    std::vector<std::pair<int32_t, uint32_t>> indexes;
    IndexRecord index(file);
    for (auto how = FindOperation::First; findByIndexNumber(operation, how, index, 16385) == None;
         how = FindOperation::Next) {
        indexes.emplace_back(index.sequenceNumber(), index.classNumber());
    }
    EXPECT_EQ(indexes, (decltype(indexes){{16385, 258}, {16386, 258}, {16387, 257}, {16388, 257}}));
    SlotRecord slot(file);
    ASSERT_TRUE(slot.read(operation, file.header().indexDirectoryRecord, 258));
    EXPECT_EQ(slot.cellValue(slot_directory::kBuiltIn)->getBoolean(), BooleanState::True);
    EXPECT_EQ(slot.cellValue(slot_directory::kDefinitions)->getDefinitionList().getName(9).view(), "HI9");
}

TEST_F(Opening, AnOpenFileIsRecognisedUnderAnyName) {
    ASSERT_EQ(create(), None);
    ASSERT_EQ(open(), None);
    DataFileHandle* first = handle;
    create_symlink(path, folder / "other");
    path = folder / "other";
    EXPECT_EQ(open({.shared = true}), OpenExclusively);
    ASSERT_EQ(open(), None);
    EXPECT_EQ(&handle->dataFile(), &first->dataFile());
    // The result is the state afterwards. With two handles on one DataFile it stays exclusive,
    // hence false, until one of them is closed.
    EXPECT_FALSE(handle->setShared(true));
    client.closeDataFile(*first);
    EXPECT_TRUE(handle->setShared(true));
}

TEST_F(Opening, AnAdoptedFileStaysOpenForItsOwner) {
    FileObject temporary;
    ASSERT_EQ(temporary.openTemporary(), None);
    ASSERT_EQ(create({.kind = FileKind::Library, .adopted = &temporary}), None);
    ASSERT_EQ(open({.kind = FileKind::Library, .adopted = &temporary}), None);
    client.closeDataFile(*handle);
    EXPECT_EQ(readFile(temporary.getName(true))[0], '`');
}

TEST_F(Opening, MarksAreAcceptedConvertedOrRefused) {
    // A library marked '*' becomes '`' after a yes, but opened read-only it keeps its mark and
    // still opens. A '+' file does not open unconverted: read-only gives AccessDenied in spite of
    // the yes, and a no gives ConversionDeclined. Unknown marks are refused although the answer is
    // yes.
    const struct {
        char mark;
        OpenOptions options;
        bool agrees;
        DataFileError result;
        char markAfterwards;
    } cases[] = {
        {',', {}, false, None, ','},
        {'`', {}, false, None, '`'},
        {'*', {.readOnly = true, .kind = FileKind::Library}, false, None, '*'},
        {'*', {.kind = FileKind::Library}, true, None, '`'},
        {'+', {.readOnly = true}, true, AccessDenied, '+'},
        {'+', {}, false, ConversionDeclined, '+'},
        {'(', {}, true, None, '*'},
        {'D', {}, true, NotADataFile, 'D'},
        {'x', {}, true, NotADataFile, 'x'},
    };
    // The temporary Session ends with this statement, so the file is closed before its header is
    // rewritten. All rows then work on this one file.
    Session(path).fill(1);
    for (const auto& [mark, options, agrees, result, markAfterwards] : cases) {
        Block header = readBlockOf(path, 0);
        header[0] = mark;
        writeBlockOf(path, 0, header);
        answer = agrees;
        EXPECT_EQ(open(options), result) << mark;
        // Relies on a failed open leaving the handle null. Otherwise the handle closed in an
        // earlier round would be closed a second time.
        if (handle) client.closeDataFile(*handle);
        EXPECT_EQ(readFile(path)[0], markAfterwards) << mark;
    }
    EXPECT_THAT(question, testing::HasSubstr("Sales.df1"));
    writeFile(path, "short");
    EXPECT_EQ(open(), NotADataFile);
}

TEST_F(Opening, AnOlderHeaderIsConverted) {
    // Addresses in the older layout: the block number little-endian, then segment 1 as the bytes 0 and 2.
    Block header{1, 0, 0, 2};
    header[19] = header[83] = 5;
    // Bytes 148 to 151 are the address of block 3, the description of class 2; bytes 12 to 15 are
    // that of block 4, the user table.
    header[148] = 3, header[151] = 2;
    header[12] = 4, header[15] = 2;
    header[465] = '%';
    Block names{};
    // A name takes 16 bytes and starts with its length, so offset 16 is the second name and Stock
    // becomes class 2.
    std::ranges::copy(std::string_view("\5Stock"), &names[16]);
    names[506] = 2, names[509] = 2;
    Block description{};
    description[510] = 2, description[511] = 255;
    Block users{};
    setBlockType(header, BlockType::Header);
    users[510] = 255, users[511] = 253;
    writeFile(path, "");
    uint32_t number = 0;
    // The order gives the blocks the numbers 0 to 4 that the addresses above refer to.
    for (const Block& block : {header, names, Block{}, description, users}) writeBlockOf(path, number++, block);

    EXPECT_EQ(open(), Declined);
    answer = true;
    ASSERT_EQ(open({.shared = true}), None);
    DataFile& file = handle->dataFile();
    // Only the header is renewed: addresses in the file stay in the older layout and must go on
    // being unpacked that way. The block that held the names is freed.
    EXPECT_EQ(file.layout(), AddressLayout::Older);
    EXPECT_TRUE(file.header().oldHeaderCopy.isNull());
    EXPECT_EQ(file.header().userTable, (BlockAddress{1, 0, 4}));
    EXPECT_EQ(blockType(readBlockOf(path, 4)), BlockType::UserTable);
    EXPECT_TRUE(isFreeBlock(readBlockOf(path, 1)));
    SlotRecord slot(file);
    ASSERT_EQ(findByIndexNumber(operation, FindOperation::First, slot, slot_directory::kNumberIndex), None);
    EXPECT_EQ(slot.sequenceNumber(), 2);
    EXPECT_EQ(slot.name(), "Stock");
    EXPECT_EQ(slot.oldDescription(), (BlockAddress{1, 0, 3}));

    Session session(path, {.shared = true});
    session.fill(200);
    EXPECT_EQ(session.idsBy(kName).size(), 200U);
}

TEST_F(Opening, FurtherSegmentsAreFoundByName) {
    const std::pair<const char*, const char*> names[] = {{"Sales.df1", "Sales.df2"}, {"Stock", "Stock.OD2"}};
    for (const auto& [first, second] : names) {
        path = folder / first;
        Session(path).commit();
        Block block = readBlockOf(path, 0);
        FileHeader header = FileHeader::decode(block);
        // The header now promises a second segment of 400 blocks with no file behind it, so the
        // open must fail until a file with the expected name exists.
        header.segments.push_back({.size = 400});
        header.encode(block);
        writeBlockOf(path, 0, block);
        EXPECT_EQ(open(), SegmentMissing);

        writeFile(folder / second, std::string(400 * kBlockSize, '\0'));
        Session(path).fill(1000);
        Session session(path);
        EXPECT_GT(session.file().header().segment(2).highWaterMark, 0U);
        EXPECT_EQ(session.idsBy(kId).size(), 1000U);
        // After segment 9 the last character goes on with '0' for 10 and 'B' for 11.
        EXPECT_EQ(session.file().segments().namesOf(10).front().back(), '0');
        EXPECT_EQ(session.file().segments().namesOf(11).front().back(), 'B');
    }
}

TEST_F(Opening, ClassesAreFoundByNumberAndByNameInEitherCaseMode) {
    const std::string longStem(100, 'x');
    {
        Session session(path);
        // The long names differ only in their 101st character, so a comparison that stopped
        // earlier would find 515 instead of 516.
        for (const std::string& name : {std::string("CUSTOMERS"), longStem + "1", longStem + "2"}) {
            ASSERT_NE(session.file().createClass(operation, name, customerDefinitions(), NameCase::Exact), nullptr);
        }
        ASSERT_NE(session.file().createClass(operation, "Seven", {}, NameCase::Exact, 7), nullptr);
    }
    ASSERT_EQ(open(), None);
    const auto numberOf = [&](std::string_view name, NameCase nameCase) {
        const FileClass* found = handle->dataFile().findClassByName(operation, name, nameCase);
        return found ? found->number() : 0;
    };
    EXPECT_EQ(numberOf("customers", NameCase::Ignore), 513U);
    EXPECT_EQ(numberOf("customers", NameCase::Exact), 0U);
    EXPECT_EQ(numberOf("CUSTOMERS", NameCase::Exact), 514U);
    EXPECT_EQ(numberOf(longStem + "2", NameCase::Ignore), 516U);
    EXPECT_EQ(handle->dataFile().findClassByNumber(operation, 7)->name(), "Seven");
    // An unknown number is an ordinary result: it gives nullptr and leaves no error in the
    // operation.
    EXPECT_EQ(handle->dataFile().findClassByNumber(operation, 8), nullptr);
    EXPECT_EQ(operation.error(), None);
}

}  // namespace
}  // namespace pardo
