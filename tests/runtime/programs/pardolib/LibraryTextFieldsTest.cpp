/*
 * Builds library texts with the installed pardolib program, dumps the results back to text, and
 * opens the built libraries in this process to check what their classes hold. The fixture runs the
 * program and keeps its files in the test's folder, while Opened reads a finished library through
 * a data client of its own. A build therefore has to succeed before an Opened is made from its
 * file. Two tests go on to create a file class in a new data file, and one of these stores a
 * record there and finds it again from a second record context. Refused texts are checked by exit
 * code and error text.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/file/DataFileServer.h"
#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// A file class of every sort of field and flag, and a window whose field shows one of its fields.
constexpr std::string_view kCustomers =
    "class 1 Customers\n"
    "    field id (Sequence)\n"
    "    field code (Character 10) indexed unique\n"
    "    field name (Character 40) indexed 12 nullable\n"
    "    field balance (Number 2 dp) empty-as-null\n"
    "    field born (Date)\n"
    "    field active (Boolean) nullable empty-as-null\n"
    "    field visits (Long integer) indexed\n"
    "    field notes (Character)\n"
    "    field photo (Picture)\n"
    "class 2 Edit customer\n"
    "    item 0 10 20 20 100 data Customers.code\n";

// Field numbers as the definitions count them: from 1, in the order in which kCustomers lists the
// fields. A field put into that text needs its name at the same place here, or the later numbers
// point at the wrong fields. kFieldCount follows the last name and is compared with the count of
// the built class. kNotes and kPhoto have no row in kFields, so their types are not looked at one
// by one.
enum Field { kId = 1, kCode, kName, kBalance, kBorn, kActive, kVisits, kNotes, kPhoto, kFieldCount = kPhoto };

// One field of kCustomers after a build: the line that the dump must write for it and the values
// that its stored definition must give. Both come from one row, so that text and definition cannot
// drift apart in the test.
struct Expected {
    Field field;
    // Without the indentation and the line feed, which the test adds when it searches the dump.
    std::string_view line;
    TypeDesc type;
    bool indexed;
    // The length given after "indexed", so 12 for "indexed 12", and 0 where the text gives none or
    // the field has no index.
    uint8_t keyLength;
    bool unique;
    // The whole word is compared, so a stray bit fails the test as much as a missing one.
    int32_t countWord;
};

/// The count word keeps "may be null" as bit 0 clear and "empty reads as null" as bit 1.
constexpr int32_t kPlain = DefinitionList::kMustNotBeNull;

/// "Date" names the dates as a whole, which is a date of the default format.
constexpr TypeDesc kDefaultDate{DataType::Date, date_format::kDateAndTime};

// The count words follow from the flags: "empty-as-null" alone leaves bit 0 set and adds bit 1,
// which makes 3; "nullable" alone clears bit 0 and gives 0; both together give 2. The lines differ
// from those of kCustomers where the dump has a fuller form, such as "Date and time   default
// format" for "Date".
const Expected kFields[] = {
    {kId, "field id (Sequence)", {DataType::Sequence}, false, 0, false, kPlain},
    {kCode, "field code (Character   10) indexed unique", {DataType::Character, 0, 10}, true, 0, true, kPlain},
    {kName, "field name (Character   40) indexed 12 nullable", {DataType::Character, 0, 40}, true, 12, false, 0},
    {kBalance, "field balance (Number   2 dp) empty-as-null", {DataType::Number, 2}, false, 0, false, 3},
    {kBorn, "field born (Date and time   default format)", kDefaultDate, false, 0, false, kPlain},
    {kActive, "field active (Boolean) nullable empty-as-null", {DataType::Boolean}, false, 0, false, 2},
    {kVisits, "field visits (Long integer) indexed", {DataType::Integer}, true, 0, false, kPlain},
};

/// A data client with the engine's objects, and the library open on it.
class Opened {
public:
    // Makes a context before anything else, as createInNewDataFile dereferences the main context
    // without a check. The file classes are registered last, because they are read from the
    // library that has just been opened.
    explicit Opened(const std::filesystem::path& path) {
        m_client.createContext();
        test::require(m_library.open(path.native(), {}, {.readOnly = true}));
        registerFileClasses(m_library);
    }

    LibraryFile& library() { return m_library; }
    DataFileServer& server() { return m_server; }
    DataClient& client() { return m_client; }

    // A name that is not found fails the test but gives 0 instead of dereferencing an empty
    // result, so the failure names the class and the test can go on.
    ClassNumber classNumber(std::string_view name) {
        const auto found = m_library.findClass(name, {});
        EXPECT_TRUE(found) << name;
        return found ? found->number : 0;
    }

    // Gives an empty list where the class has no file class definitions. The caller then sees a
    // failed comparison, such as a wrong field count, and not a crash.
    DefinitionList definitions(std::string_view name) {
        const auto definitions = fileClassDefinitions(m_library, classNumber(name));
        return definitions ? *definitions : DefinitionList();
    }

    /// The class of that name, made in a new data file in the main context.
    FileClass* createInNewDataFile(const std::filesystem::path& path, std::string_view name) {
        // The server makes the file before the client opens it, and opening it sets m_handle,
        // which the next steps use.
        test::require(m_server.createDataFile(path.native(), {}));
        test::require(m_client.openDataFile(m_handle, path.native(), {}, {}));
        RecordContext& context = *m_client.mainContext();
        FileClass* made = m_handle->dataFile().createClass(context, name, definitions(name), NameCase::Ignore);
        // The error is asked of the context, since createClass itself returns just the pointer.
        // Callers still check that pointer for null before they use it.
        test::require(context.error());
        return made;
    }
    // Null until createInNewDataFile has opened a data file.
    DataFileHandle* handle() const { return m_handle; }

private:
    // The order of these members matters: the client comes from the server, and the library and
    // the services are built on the client. Members are destroyed in reverse, so the library and
    // the services go while the server is still there.
    DataFileServer m_server;
    DataClient& m_client = m_server.connect();
    LibraryFile m_library{m_client};
    MethodEngineServices m_services{m_client};
    DataFileHandle* m_handle = nullptr;
};

// Runs pardolib on files in the test's folder. Outcomes are returned unchecked, because some tests
// expect a build to fail.
class FileClassTexts : public test::DataFileTest {
protected:
    // Binary mode keeps each line feed a single byte on every platform, which matters where a dump
    // is compared with its source. The stream is a temporary, so the file is flushed and closed
    // before the path is returned and the program reads it.
    std::filesystem::path write(std::string_view name, std::string_view text) {
        const auto written = folder / name;
        std::ofstream(written, std::ios::binary) << text;
        return written;
    }

    test::Outcome build(const std::filesystem::path& text, const std::filesystem::path& library) {
        return test::run({{program, "build", text.string(), "-o", library.string()}});
    }

    test::Outcome dump(const std::filesystem::path& library) {
        return test::run({{program, "dump", library.string()}});
    }

    const std::string program = test::installedPath("pardolib").string();
};

// The first dump rewrites the source in the dump's own form, so it is compared line by line with
// kFields. From then on nothing may change: building the dump and dumping again must give the same
// text.
TEST_F(FileClassTexts, FieldsKeepTheirTypesAndFlagsThroughBuildDumpAndBuild) {
    const auto first = folder / "first.lbs";
    ASSERT_EQ(build(write("customers.txt", kCustomers), first).exitCode, 0);
    const test::Outcome dumped = dump(first);
    ASSERT_EQ(dumped.exitCode, 0) << dumped.errors;
    // The line feeds around the line make it match a whole line. Without the last one, "field
    // visits (Long integer) indexed" would also be found in a line that goes on with "unique".
    for (const Expected& expected : kFields)
        EXPECT_NE(dumped.output.find(fmt::format("\n    {}\n", expected.line)), std::string::npos) << expected.line;

    const auto again = folder / "again.lbs";
    ASSERT_EQ(build(write("dumped.txt", dumped.output), again).exitCode, 0);
    EXPECT_EQ(dump(again).output, dumped.output);

    Opened built(first);
    Opened rebuilt(again);
    const DefinitionList definitions = built.definitions("Customers");
    // Comparing the definitions as bytes covers what the loop below does not ask for, such as the
    // notes and photo fields.
    const MemHandle bytes = definitions.toBinary();
    const MemHandle rebuiltBytes = rebuilt.definitions("Customers").toBinary();
    EXPECT_TRUE(std::ranges::equal(bytes.bytes(), rebuiltBytes.bytes()));
    ASSERT_EQ(definitions.count(), kFieldCount);
    for (const Expected& expected : kFields) {
        const int n = expected.field;
        // An index number of 0 means that the field has none. The loop still passes that 0 to
        // firstIndexComponent and indexOption, and the rows without an index expect a key length
        // of 0 and no unique option from them.
        const int index = definitions.findIndexForField(n);
        EXPECT_EQ(definitions.getType(n), expected.type) << expected.line;
        EXPECT_EQ(index != 0, expected.indexed) << expected.line;
        EXPECT_EQ(definitions.firstIndexComponent(index).keyLength, expected.keyLength) << expected.line;
        EXPECT_EQ(definitions.indexOption(index) != 0, expected.unique) << expected.line;
        EXPECT_EQ(definitions.getCount(n), expected.countWord) << expected.line;
    }
}

// The source is already in the dump's form, so the dump must equal it as a whole, including the
// order of a field's flags and of the class's settings. The second half checks lines that the
// build must refuse.
TEST_F(FileClassTexts, DescriptionsMasksIndexesAndTheClassSettingsComeBackAsTheyWereWritten) {
    // As the dump writes it: classes in name order, a type's detail three blanks after its name.
    const std::string text =
        "class 1 Customers\n"
        "    listed\n"
        "    description Who buys\n"
        "    note Kept since the first shop\n"
        "    field customer (Character   20) access -3\n"
        "class 1 Orders\n"
        "    field number (Long integer) indexed unique named byNumber mask 7FFFFFFF access 246 description The "
        "order's number\n"
        "    field name (Character   40) indexed 12 descending\n"
        "    field placed (Date and time   default format) mask 5\n"
        "    field id (Sequence)\n"
        "    index (name,placed) key 8 unique named byNameAndDay\n"
        "    index (placed,number) descending\n"
        "    mode 2\n"
        "    records 5000\n"
        "    mask 7FFFFFFF\n"
        "    linked Customers\n";
    const auto first = folder / "first.lbs";
    const test::Outcome built = build(write("orders.txt", text), first);
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    const test::Outcome dumped = dump(first);
    ASSERT_EQ(dumped.exitCode, 0) << dumped.errors;
    EXPECT_EQ(dumped.output, text);
    {
        Opened opened(first);
        // Access values are signed, and a field whose line gives none has 0, as the second field
        // of Orders shows.
        EXPECT_EQ(opened.definitions("Customers").getAccess(1), -3);
        EXPECT_EQ(opened.definitions("Orders").getAccess(1), 246);
        EXPECT_EQ(opened.definitions("Orders").getAccess(2), 0);
        // Masks out the other class flags, so the result is either kAlwaysListed or 0 whatever
        // else the class has set.
        const auto flags = [&](std::string_view name) {
            return opened.library().classFlags(opened.classNumber(name)) & class_flag::kAlwaysListed;
        };
        EXPECT_EQ(flags("Customers"), class_flag::kAlwaysListed);
        EXPECT_EQ(flags("Orders"), 0);
        const ClassNumber customers = opened.classNumber("Customers");
        EXPECT_EQ(opened.library().classDescription(customers).view(), "Who buys");
        // The class's note is kept in the first spare field of its directory entry, apart from the
        // description.
        EXPECT_EQ(opened.library().directoryField(customers, class_field::kFirstSpare).toText().view(),
                  "Kept since the first shop");
        EXPECT_EQ(opened.library().classDescription(opened.classNumber("Orders")).view(), "");
    }

    // Each message starts with its column. In these cases a line of the wrong shape is reported at
    // column 5, behind the four blanks, and a well-formed line that names something absent at
    // column 1.
    const struct {
        std::string_view line;
        std::string_view message;
    } refused[] = {
        {"    index (name,nothing)", "1: The class has no field nothing for its index."},
        {"    index name", "5: Expected \"index (FIELD,...) FLAG...\"."},
        {"    linked Nowhere", "1: There is no file class Nowhere to link to."},
        {"    records many", "5: Expected \"records NUMBER\"."},
    };
    for (const auto& bad : refused) {
        const auto badText =
            write("bad.txt", fmt::format("class 1 Orders\n    field name (Character 10)\n{}\n", bad.line));
        const test::Outcome outcome = build(badText, folder / "bad.lbs");
        EXPECT_EQ(outcome.exitCode, 1) << bad.line;
        const int line = bad.line.starts_with("    linked") ? 1 : 3;  // a link is made once every class is there
        EXPECT_EQ(outcome.errors, fmt::format("pardolib: {}:{}:{}\n", badText.string(), line, bad.message)) << bad.line;
    }
}

// Both Things and Stock have a field "code", while "name" is in Stock alone, so just the first
// item needs its class in front.
TEST_F(FileClassTexts, AFieldNameThatTwoFileClassesHaveIsDumpedWithItsClass) {
    // The first file class's field has the name too: the second's is named with its class, and reads back as it.
    const std::string text =
        "class 1 Things\n    field code (Character   12)\n"
        "class 1 Stock\n    field name (Character   30)\n    field code (Character   6)\n"
        "class 3 Listing\n    main Stock\n    item 0 6 0 -1 700 data Stock.code\n"
        "    item 0 8 0 -1 700 data name\n";
    const auto first = folder / "first.lbs";
    ASSERT_EQ(build(write("stock.txt", text), first).exitCode, 0);
    const std::string dumped = dump(first).output;
    EXPECT_NE(dumped.find("    item 0 6 0 -1 700 data Stock.code\n    item 0 8 0 -1 700 data name\n"),
              std::string::npos)
        << dumped;
    const auto again = folder / "again.lbs";
    ASSERT_EQ(build(write("again.txt", dumped), again).exitCode, 0);
    Opened opened(again);
    ItemList report(opened.library(), opened.classNumber("Listing"), true);
    ASSERT_TRUE(report.selectItem(1));
    ItemDescriptor field;
    report.describeItem(field, false);
    // The data name must lead to the second field of Stock. Bound to the field of the same name in
    // Things, it would have that class's record as its group code and 1 as its item number.
    EXPECT_EQ(field.dataName.groupCode(),
              static_cast<int32_t>(opened.library().fileClassRecord(opened.classNumber("Stock"))));
    EXPECT_EQ(field.dataName.itemNumber(), 2);
}

// Follows one class from its text to a window's field and on to the indexes of a real data file.
TEST_F(FileClassTexts, AWindowFieldShowsAFileFieldAndADataFileGetsTheClassWithItsIndexes) {
    const auto library = folder / "customers.lbs";
    ASSERT_EQ(build(write("customers.txt", kCustomers), library).exitCode, 0);
    // The source says "Customers.code", but with a single file class the short name is enough, so
    // the dump drops the class. It also writes the 34 that the source line left out.
    EXPECT_NE(dump(library).output.find("    item 0 10 20 20 100 34 data code\n"), std::string::npos);

    Opened opened(library);
    const ClassNumber customers = opened.classNumber("Customers");
    ItemList window(opened.library(), opened.classNumber("Edit customer"), false);
    ASSERT_EQ(window.foregroundCount(), 1);
    window.selectItem(1);
    ItemDescriptor field;
    window.describeItem(field, false);
    EXPECT_EQ(field.dataName.groupCode(), static_cast<int32_t>(opened.library().fileClassRecord(customers)));
    EXPECT_EQ(field.dataName.itemNumber(), kCode);

    FileClass* made = opened.createInNewDataFile(path, "Customers");
    ASSERT_NE(made, nullptr);
    // Indexes are looked up by field number, and a field without one gives null. The balance field
    // proves that no index is made unasked.
    ASSERT_NE(made->indexOnColumn(kCode), nullptr);
    EXPECT_TRUE(made->indexOnColumn(kCode)->header().unique);
    ASSERT_NE(made->indexOnColumn(kName), nullptr);
    EXPECT_FALSE(made->indexOnColumn(kName)->header().unique);
    EXPECT_NE(made->indexOnColumn(kVisits), nullptr);
    EXPECT_EQ(made->indexOnColumn(kBalance), nullptr);
}

TEST_F(FileClassTexts, AReportShowsAndPrintsTheFieldsOfAFileClassThatComesAfterItInTheText) {
    // A dump may write a report before the file class whose fields it shows and whose records it prints.
    const auto library = folder / "listing.lbs";
    // Both "main Stock" and "data code" stand before the class that they refer to, so neither can
    // be bound at the moment its line is read.
    const std::string listing =
        "class 3 Listing\n    main Stock\n    item 0 1 0 -1 1000 data code\nclass 1 Stock\n    field code (Character "
        "6)\n";
    const test::Outcome built = build(write("listing.txt", listing), library);
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    const std::string dumped = dump(library).output;
    EXPECT_NE(dumped.find("class 3 Listing\n    main Stock\n"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find(" data code\n"), std::string::npos) << dumped;

    std::string misnamed = listing;
    misnamed.replace(misnamed.find("main Stock"), 10, "main Listing");
    const test::Outcome refused = build(write("misnamed.txt", misnamed), folder / "misnamed.lbs");
    EXPECT_NE(refused.errors.find("misnamed.txt:2:1: The main file Listing is no file class."), std::string::npos)
        << refused.errors;
}

// "Date" and "Number" without a detail must not narrow what is stored: the time of day and all
// decimals have to survive.
TEST_F(FileClassTexts, FieldsOfATypeAsAWholeKeepWhatIsStoredForAnotherRecordContext) {
    // Numbered like Field above, in the order of the text that follows.
    enum EventField { kKey = 1, kWhen, kAmount };
    const auto library = folder / "events.lbs";
    const auto text = write("events.txt",
                            "class 1 Events\n"
                            "    field key (Character 10) indexed unique\n"
                            "    field when (Date)\n"
                            "    field amount (Number)\n");
    ASSERT_EQ(build(text, library).exitCode, 0);
    const std::string dumped = dump(library).output;
    EXPECT_NE(dumped.find("    field when (Date and time   default format)\n"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("    field amount (Number   floating dp)\n"), std::string::npos) << dumped;

    Opened opened(library);
    FileClass* events = opened.createInNewDataFile(path, "Events");
    ASSERT_NE(events, nullptr);
    RecordContext& writer = *opened.client().mainContext();

    // Makes a buffer for one context with the key already filled in; the writer adds its values to
    // it and the reader searches with it. The key is set after clearRecord, which would otherwise
    // empty it again.
    const auto bufferIn = [&](RecordContext& context) {
        std::unique_ptr<RecordBuffer> buffer = RecordBuffer::forFileClass(context, *events);
        buffer->home() = {&context, opened.handle(), ClassKind::ReadWrite};
        buffer->clearRecord();
        buffer->setCell(kKey, Value::ofText("first"));
        return buffer;
    };
    // Values that a narrower type would damage: a pure date would lose 14:30, and two decimal
    // places would turn 1234.5678 into 1234.57.
    const DateTime when = DateTime::ofDate(1987, 6, 5).withTime(14, 30);
    const double amount = 1234.5678;
    const std::unique_ptr<RecordBuffer> written = bufferIn(writer);
    written->setCell(kWhen, Value::ofDate(when));
    written->setCell(kAmount, Value::ofNumber(amount));
    // The record is added and the operation ended before the second context looks for it.
    test::require(writer.resolve(events->addRecord(writer, *written)));
    test::require(writer.endOperation(true));

    // The reader's buffer starts with nothing but the key, so the date and the amount checked
    // below can only come from what was stored.
    RecordContext& reader = opened.client().createContext();
    const std::unique_ptr<RecordBuffer> read = bufferIn(reader);
    ASSERT_EQ(events->indexOnColumn(kKey)->find(reader, FindOperation::AtOrAfter, *read), DataFileError::KeyFound);
    const DateTime stored = read->copyOfCell(kWhen).getDate();
    EXPECT_TRUE(stored.hasDate && stored.hasTime);
    EXPECT_EQ(std::tuple(stored.year, stored.month, stored.day, stored.hour, stored.minute),
              std::tuple(when.year, when.month, when.day, when.hour, when.minute));
    EXPECT_DOUBLE_EQ(read->copyOfCell(kAmount).getNumber(), amount);
}

TEST_F(FileClassTexts, AFieldThatCannotBeDefinedIsRefusedWithItsPlace) {
    const struct {
        std::string_view field;
        std::string_view message;
    } cases[] = {
        {"    field code (Colour)", "1: Colour is not a data type."},
        {"    field code (Number) unique", "1: The field code is unique but not indexed."},
        {"    field id (Sequence) indexed unique", "1: The field id is unique but not indexed."},
        {"    field Name (Number)", "1: The class has a field Name already."},
        {"    field code (Number) sorted", "5: Expected \"field NAME (TYPE) FLAG...\"."},
        {"    field code (Number) access some", "5: Expected \"field NAME (TYPE) FLAG...\"."},
        {"    field code Number", "5: Expected \"field NAME (TYPE) FLAG...\"."},
        {"    method 0 0",
         "5: Expected \"field NAME (TYPE) FLAG...\", \"index\", \"mode\", \"records\", \"mask\" or \"linked\"."},
    };
    for (const auto& bad : cases) {
        const auto text =
            write("bad.txt", fmt::format("class 1 Customers\n    field name (Character 10)\n{}\n", bad.field));
        const auto library = folder / "bad.lbs";
        const test::Outcome outcome = build(text, library);
        EXPECT_EQ(outcome.exitCode, 1) << bad.field;
        // The whole error output is compared, so a second message after the expected one would
        // fail the test.
        EXPECT_EQ(outcome.errors, fmt::format("pardolib: {}:3:{}\n", text.string(), bad.message)) << bad.field;
        // A refused build must leave no library behind. All cases share the name bad.lbs, so a
        // file left by one would make the later ones fail as well.
        EXPECT_FALSE(std::filesystem::exists(library)) << bad.field;
    }
}

}  // namespace
}  // namespace pardo
