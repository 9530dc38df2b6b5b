#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "InteropTesting.h"
#include "runtime/interop/ValueTransfer.h"

namespace pardo::interop {
namespace {

using external::Op;
using external::ValueType;
using testing::constant;
using testing::InsideCall;
using testing::textOf;

// Parameters that a test leaves out go as 0, so each test states just those that count for its op.
int16_t callback(Op op, intptr_t p1 = 0, intptr_t p2 = 0, intptr_t p3 = 0, intptr_t p4 = 0, intptr_t p5 = 0) {
    return engineCallback(static_cast<int32_t>(op), p1, p2, p3, p4, p5);
}

// Pointers travel in the same integer parameters as numbers, and nothing is copied here. The
// object pointed to must therefore live until the callback returns, which is why the tests keep
// their texts in named locals.
template <class T>
intptr_t address(T* pointer) {
    return reinterpret_cast<intptr_t>(pointer);
}

intptr_t type(ValueType valueType) {
    return static_cast<intptr_t>(valueType);
}

/// A length-byte text as the glue sends one.
std::string lengthText(std::string_view text) {
    // The length has a single byte, so this holds for texts of up to 255 bytes. "abc" becomes the
    // four bytes 3, 'a', 'b', 'c', and an empty text becomes one zero byte.
    return std::string(1, static_cast<char>(text.size())) + std::string(text);
}

// Gives 0 for an unknown name, and also when no InsideCall is open, so callers need the call
// first.
int16_t referenceOf(std::string_view name) {
    const std::string text = lengthText(name);
    return callback(Op::GetFldRef, address(text.data()));
}

TEST(EngineCallback, AnswersZeroOutsideItsOpsItsThreadAndItsCalls) {
    StandInRuntime runtime;
    runtime.variable("v");
    const std::string name = lengthText("v");
    EXPECT_EQ(callback(Op::GetFldRef, address(name.data())), 0);  // no entry call under way
    const InsideCall call;
    EXPECT_NE(callback(Op::GetFldRef, address(name.data())), 0);
    // The parameters are all 1, which is no usable address: an op that took one for a pointer
    // would most likely crash here instead of answering 0.
    for (const int32_t op : {9, 15, 21, 72, 0x10000 + 9}) EXPECT_EQ(engineCallback(op, 1, 1, 1, 1, 1), 0) << op;
    // Starts at -1 so that the 0 checked below must have come from the callback on the other
    // thread.
    int16_t answer = -1;
    // The same request has just succeeded on the test's own thread, so the thread alone makes the
    // difference. The join comes before the check, so the answer is written by the time it is
    // read.
    std::thread([&] { answer = callback(Op::GetFldRef, address(name.data())); }).join();
    EXPECT_EQ(answer, 0);
}

TEST(EngineCallback, ReferencesNameGroupAndItem) {
    StandInRuntime runtime;
    const ItemRef item = runtime.variable("v");
    const InsideCall call;
    // The variable was made as "v"; finding it as "V" shows that names match without regard to
    // case.
    const int16_t reference = referenceOf("V");
    // A reference packs the group into the high byte and the item into the low one: group 5, item
    // 3 gives 5 * 256 + 3 = 1283.
    EXPECT_EQ(reference, item.groupCode() * 256 + item.itemNumber());
    EXPECT_EQ(referenceOf("unknown"), 0);
    // Numbers pass by address as doubles in both directions. 2.5 has an exact binary form, so
    // plain equality is enough.
    const double number = 2.5;
    callback(Op::SetFldNumber, reference, address(&number));
    EXPECT_EQ(runtime.value("v").getNumber(), 2.5);
    double read = 0;
    callback(Op::GetFldNumber, reference, address(&read));
    EXPECT_EQ(read, 2.5);
}

TEST(EngineCallback, GivesTheCommandsRowAndParameters) {
    StandInRuntime runtime;
    const InsideCall call({constant("one"), constant("two"), constant("three")}, 3);
    int16_t row = 0;
    callback(Op::GetPackageId, address(&row));
    EXPECT_EQ(row, 3);
    double count = 0;
    callback(Op::GetFldNumber, external::field::kParameterCount, address(&count));
    EXPECT_EQ(count, 3);
    char text[16] = {};
    // Field 213 is the third parameter here, and 214 lies past the last one. The limit of 15
    // leaves the sixteenth byte of the buffer for the closing null.
    callback(Op::GetFldVal, 213, type(ValueType::Text), 15, address(text));
    EXPECT_STREQ(text, "three");
    // The buffer still holds "three", so an empty text shows that the op wrote to it and did not
    // merely skip the missing parameter.
    callback(Op::GetFldVal, 214, type(ValueType::Text), 15, address(text));
    EXPECT_STREQ(text, "");
}

TEST(EngineCallback, TheResultFieldReachesAWaitingCalculationOnly) {
    StandInRuntime runtime;
    InsideCall call;
    callback(Op::SetFldVal, external::field::kResult, type(ValueType::Text), address("answer"));
    EXPECT_EQ(textOf(call.result), "answer");
    // Without a place for the result the write has to be dropped. The earlier "answer" must
    // survive, which shows that no stale pointer to it is used.
    call.frame().functionResult = nullptr;
    callback(Op::SetFldVal, external::field::kResult, type(ValueType::Text), address("lost"));
    EXPECT_EQ(textOf(call.result), "answer");
}

TEST(ValueForms, TextsAreCutWhereTheirFormAsks) {
    const Value text = Value::ofText(std::string(25, 't'));
    // Large enough for the longest form below: two length bytes and 65535 characters make 65537.
    unsigned char buffer[70000] = {};
    // The third argument is the caller's maximum: 25 characters are cut to 10. With 0 the caller
    // sets no maximum and just the limit of the form itself remains.
    valueToExternal(text, ValueType::ShortText, 10, buffer);
    EXPECT_EQ(buffer[0], 10);
    valueToExternal(text, ValueType::ShortText, 0, buffer);
    EXPECT_EQ(buffer[0], 25);
    valueToExternal(Value::ofText(std::string(300, 'x')), ValueType::ShortText, 0, buffer);
    EXPECT_EQ(buffer[0], 255);  // never more than the length byte can tell
    // This form begins with a two-byte length. 66000 is held at 65535; plain narrowing would have
    // left 66000 - 65536 = 464.
    valueToExternal(Value::ofText(std::string(66000, 'x')), ValueType::LongText, 0, buffer);
    uint16_t longLength = 0;
    std::memcpy(&longLength, buffer, 2);
    EXPECT_EQ(longLength, 65535);
    int16_t shortLength = 0;
    // For a length the third argument is the size of the target integer in bytes. In two signed
    // bytes 40000 would turn negative, so it stops at 32767, while four bytes below hold it whole.
    valueToExternal(Value::ofText(std::string(40000, 'x')), ValueType::Length, 2, &shortLength);
    EXPECT_EQ(shortLength, 32767);
    uint32_t wideLength = 0;
    valueToExternal(Value::ofText(std::string(40000, 'x')), ValueType::Length, 4, &wideLength);
    EXPECT_EQ(wideLength, 40000u);
}

TEST(ValueForms, DatesAndBlocksMakeTheRoundTrip) {
    const int16_t date[7] = {2026, 12, 28, 23, 59, 30, 5};
    const Value value = valueFromExternal(ValueType::DateTime, date);
    // None of the seven source words is zero, so a word that the conversion failed to write would
    // show up in the comparison.
    int16_t back[7] = {};
    valueToExternal(value, ValueType::DateTime, 0, back);
    EXPECT_EQ(std::vector<int16_t>(back, back + 7), std::vector<int16_t>(date, date + 7));
    external::MemoryBlock* block = nullptr;
    // The target is the address of a pointer: the conversion allocates a block and stores its
    // address there. The caller then owns the block and releases it with std::free.
    valueToExternal(Value::ofText("in a block"), ValueType::TextBlock, 0, &block);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->length, 10u);
    // Reading takes the address of the pointer too and leaves the block allocated, so freeing it
    // afterwards is still the test's task.
    EXPECT_EQ(textOf(valueFromExternal(ValueType::TextBlock, &block)), "in a block");
    std::free(block);
    for (const ValueType picture : {ValueType::PictureBlock, ValueType::OwnPictureBlock}) {
        // Reset because the pointer still holds the address of a freed block, which would satisfy
        // the null check even if no new block were made.
        block = nullptr;
        // The hexadecimal escape ends at 'P', so the text is four bytes long, and a string_view of
        // it leaves out the closing null.
        const Value png = Value::ofBinary(asBytes(std::string_view("\x89PNG")));
        valueToExternal(png, picture, 0, &block);
        ASSERT_NE(block, nullptr) << static_cast<int>(picture);
        EXPECT_EQ(block->length, 4u);
        std::free(block);
        uint32_t length = 0;
        valueToExternal(png, ValueType::BinaryLength, sizeof length, &length);
        EXPECT_EQ(length, 4u);
    }
    // Bitmap and metafile handles have no counterpart: a read leaves the buffer alone, a write stores nothing.
    for (const ValueType handle : {ValueType::Bitmap, ValueType::Metafile, ValueType::MetafileRecord}) {
        // A value that no conversion would produce by chance, so any write to the buffer is
        // noticed.
        intptr_t untouched = 42;
        valueToExternal(Value::ofText("x"), handle, 0, &untouched);
        EXPECT_EQ(untouched, 42);
        EXPECT_EQ(textOf(valueFromExternal(handle, &untouched)), "");
    }
}

TEST(EngineCallback, ConvertsHexadecimalData) {
    StandInRuntime runtime;
    const InsideCall call;
    const std::pair<const char*, std::vector<unsigned char>> cases[] = {
        {"DATA(0A1BFF)", {0x0A, 0x1B, 0xFF}},
        {"xxxx414", {0x41}},     // from the fifth character; an odd digit stops it
        {"DATA(41G2)", {0x41}},  // so does one that is no hexadecimal digit
        {"abcd", {}},            // fewer than five characters convert nothing
    };
    for (const auto& [text, expected] : cases) {
        unsigned char output[8] = {};
        callback(Op::ConvHex2Bin, address(text), address(output));
        EXPECT_EQ(std::vector<unsigned char>(output, output + expected.size()), expected) << text;
        // The buffer starts as zeros for each case, so a zero after the expected bytes shows that
        // the conversion stopped there and stored no extra byte.
        EXPECT_EQ(output[expected.size()], 0) << text;
    }
}

/// Lists as the list ops see them: "rows" over columns a and b, and the built-in list 3.
class ListOps : public ::testing::Test {
protected:
    // The order of these members matters, as they are initialised from top to bottom: the
    // references need the runtime, an open call and the list with its columns to exist already.
    StandInRuntime runtime;
    InsideCall call;
    // Refers to the runtime's own list, so the tests see through it what the ops have changed.
    ListValue& list = runtime.list("rows", {"a", "b"});
    int16_t rows = referenceOf("rows");
    int16_t a = referenceOf("a");
    int16_t b = referenceOf("b");

    void fill(std::initializer_list<int> numbers) {
        for (const int number : numbers) {
            ASSERT_EQ(list.appendRow(), ErrorCode::None);
            Value value;
            value.setInt(number);
            list.setCellAt(list.rowCount(), 1, value);
            list.setCellAt(list.rowCount(), 2, Value::ofText("line " + std::to_string(list.rowCount())));
        }
    }
};

TEST_F(ListOps, ReadAndWriteCellsByLineAndColumnField) {
    fill({2, 4, 9, 1});
    char text[81] = {};
    // Line number first, then the maximum length; 80 leaves one of the 81 bytes for the closing
    // null.
    const external::ValueBlock where{4, 80};
    callback(Op::GetLstVal, rows, b, type(ValueType::Text), address(text), address(&where));
    EXPECT_STREQ(text, "line 4");
    const std::string lineCount = lengthText("#LN");
    const external::ValueBlock atZero{0, 80};
    callback(Op::GetLstVal, rows, callback(Op::GetFldRef, address(lineCount.data())), type(ValueType::Text),
             address(text), address(&atZero));
    EXPECT_STREQ(text, "4");
    const double number = 7;
    callback(Op::SetLstNumber, rows, 2, a, address(&number));
    double read = 0;
    callback(Op::GetLstNumber, rows, 2, a, address(&read));
    EXPECT_EQ(read, 7);
    // Writing beyond the last line must not lengthen the list: it keeps its four lines.
    callback(Op::SetLstVal, rows, 9, a, type(ValueType::Text), address("beyond"));
    EXPECT_EQ(list.rowCount(), 4);
}

TEST_F(ListOps, ListOperationsRunTheirCommandsOnTheList) {
    fill({1, 2, 3});
    std::vector<CommandRequest> seen;
    runtime.onCommand = [&](const CommandRequest& request) -> std::optional<bool> {
        seen.push_back(request);
        // Has to be checked inside the hook, since the list named in the op is the current one
        // only while its command runs.
        EXPECT_EQ(runtime.currentList().itemNumber(), runtime.listItem("rows").itemNumber());
        return std::nullopt;
    };
    EXPECT_EQ(callback(Op::DoListOp, 2, rows, 5), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].number, 266);
    EXPECT_EQ(seen[0].parameters, std::vector<std::string>{"5"});
    EXPECT_TRUE(runtime.currentList().isEmpty());  // put back afterwards
    EXPECT_EQ(callback(Op::DoListOp, 3, rows, 1), 1);
    EXPECT_EQ(list.rowCount(), 3);  // the insert appended a line, the delete took line 1
    EXPECT_EQ(callback(Op::DoListOp, 7, rows, 0), 1);
    // A reference to something that is no list answers 0, and so does the unknown operation 9
    // below.
    EXPECT_EQ(callback(Op::DoListOp, 7, referenceOf("a"), 0), 0);
    EXPECT_EQ(callback(Op::DoListOp, 9, rows, 0), 0);
}

TEST_F(ListOps, ALineIsClearedInPlaceAndTheLineCountIsSet) {
    fill({1, 2, 3});
    EXPECT_EQ(callback(Op::DoListOp, 4, rows, 2), 1);
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_TRUE(list.cellAt(2, 1)->isEmpty());
    EXPECT_EQ(list.cellAt(3, 1)->getInt(), 3);
    EXPECT_EQ(callback(Op::DoListOp, 4, rows, 9), 0);
    // This operation sets the line count outright, growing the list from 3 to 5 and then cutting
    // it to 1. A refused count answers 0 and leaves the list as it was.
    EXPECT_EQ(callback(Op::DoListOp, 6, rows, 5), 1);
    EXPECT_EQ(list.rowCount(), 5);
    EXPECT_EQ(callback(Op::DoListOp, 6, rows, 1), 1);
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(callback(Op::DoListOp, 6, rows, 1000000001), 0);
    EXPECT_EQ(list.rowCount(), 1);
}

TEST_F(ListOps, BuiltInListsAreItemsOfTheSystemClass) {
    ASSERT_EQ(runtime.list("#L3", {"a"}).appendRow(), ErrorCode::None);
    // The bare 3 is a full reference: split by 256 it gives group 0 and item 3, the list "#L3".
    EXPECT_EQ(callback(Op::DoListOp, 7, 3, 0), 1);
    char names[32] = {};
    callback(Op::GetListDef, 3, 31, address(names));
    EXPECT_STREQ(names, "a");
    callback(Op::GetListDef, rows, 31, address(names));
    EXPECT_STREQ(names, "a,b");
}

TEST_F(ListOps, StatisticsOfANumericColumn) {
    fill({2, 4, 9});
    unsigned char record[48] = {};
    // The caller supplies the column's reference in the first two bytes, and the op fills in the
    // rest of the record.
    std::memcpy(record, &a, sizeof a);
    callback(Op::MoreListOps, rows, address(record));
    const auto at = [&](size_t offset) {
        double value = 0;
        std::memcpy(&value, record + offset, sizeof value);
        return value;
    };
    int32_t count = 0;
    // Offset 6 is not aligned for a four-byte integer, so the count is copied out and not read
    // through a cast pointer.
    std::memcpy(&count, record + 6, sizeof count);
    EXPECT_EQ(count, 3);
    // For 2, 4 and 9 the record holds the minimum 2, the maximum 9, the average 15 / 3 = 5 and the
    // total 15, each as a double.
    EXPECT_EQ(at(16), 2);
    EXPECT_EQ(at(24), 9);
    EXPECT_EQ(at(32), 5);
    EXPECT_EQ(at(40), 15);
    list.dropAll();
    // The record still says 3 from the call before, so an empty list must write its count of 0
    // even though the op answers 0.
    EXPECT_EQ(callback(Op::MoreListOps, rows, address(record)), 0);
    std::memcpy(&count, record + 6, sizeof count);
    EXPECT_EQ(count, 0);
}

TEST_F(ListOps, DefinitionInformationStaysWithinItsMaximum) {
    runtime.list("greek", {"alpha", "beta"});
    char text[16] = {};
    // Filled with -1 so that the written reference and the 0 that ends the list stand out from
    // untouched elements.
    int16_t references[4] = {-1, -1, -1, -1};
    unsigned char record[28] = {};
    record[1] = 1;  // names as text
    record[3] = 1;  // references
    // Exactly the length of "alpha", so the first name fits with nothing to spare.
    const int16_t maxLength = 5;
    const int16_t maxNames = 1;
    std::memcpy(record + 4, &maxLength, 2);
    std::memcpy(record + 6, &maxNames, 2);
    char* textPointer = text;
    int16_t* referencePointer = references;
    // The two addresses fill bytes 12 to 19 and 20 to 27, which completes the 28-byte record where
    // pointers have eight bytes. Neither offset is a multiple of eight, hence memcpy.
    std::memcpy(record + 12, &textPointer, sizeof textPointer);
    std::memcpy(record + 20, &referencePointer, sizeof referencePointer);
    EXPECT_EQ(callback(Op::GetListDefInfo, referenceOf("greek"), address(record)), 0);
    EXPECT_STREQ(text, "alpha");
    int16_t total = 0;
    int16_t columns = 0;
    std::memcpy(&total, record + 8, 2);
    std::memcpy(&columns, record + 10, 2);
    EXPECT_EQ(total, 14);
    // The column count tells of both columns although the maximum allowed only one name to be
    // delivered.
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(references[0], referenceOf("alpha"));
    EXPECT_EQ(references[1], 0);  // one reference, as many as the maximum, and the end mark
    EXPECT_EQ(callback(Op::GetListDefInfo, referenceOf("greek"), 0), -1);

    // Names as text alone, with no maximum count: the comma after the first name would pass the maximum length.
    std::memset(text, '-', sizeof text);
    record[3] = 0;
    // A maximum count of 0 means no limit on the names. The length still rules: "alpha," would
    // need 6 characters where 5 are allowed.
    std::memset(record + 6, 0, 2);
    EXPECT_EQ(callback(Op::GetListDefInfo, referenceOf("greek"), address(record)), 0);
    EXPECT_STREQ(text, "alpha");
}

TEST(EngineCallback, MessagesRunTheirCommands) {
    StandInRuntime runtime;
    const InsideCall call;
    const std::string text = lengthText("Hello");
    EXPECT_EQ(callback(Op::ShowMessage, 1, 1, 0, 1, address(text.data())), 1);
    runtime.messageAnswer = false;
    EXPECT_EQ(callback(Op::ShowMessage, 2, 0, 0, 0, address(text.data())), 0);
    // Kind 3 is unknown: it answers 0 and shows nothing, so only two messages are recorded below.
    EXPECT_EQ(callback(Op::ShowMessage, 3, 0, 0, 0, address(text.data())), 0);
    ASSERT_EQ(runtime.messages.size(), 2u);
    EXPECT_EQ(runtime.messages[0].command, 141);
    EXPECT_EQ(runtime.messages[0].text, "Hello");
    // The three options repeat the parameters 1, 0, 1 of the first request in their order.
    EXPECT_TRUE(runtime.messages[0].options[0]);
    EXPECT_FALSE(runtime.messages[0].options[1]);
    EXPECT_TRUE(runtime.messages[0].options[2]);
    EXPECT_EQ(runtime.messages[1].command, 142);
    const std::string method = lengthText("Do this");
    callback(Op::PushSequence, address(method.data()));
    EXPECT_EQ(runtime.sequences, std::vector<std::string>{"Do this"});
}

TEST(EngineCallback, NamedValuesBelowAnItemOrByName) {
    StandInRuntime runtime;
    runtime.value("v").setText("by name");
    const InsideCall call;
    char text[32] = {};
    const std::string byName = lengthText("v");
    // The block holds two addresses: the length-byte name, then the buffer for the value.
    const external::ValueBlock named{address(byName.data()), address(text)};
    // With reference 0 the name is looked up by itself; with any other reference below it is taken
    // as a path under that item.
    callback(Op::GetNamedVal, 0, type(ValueType::Text), 31, address(&named));
    EXPECT_STREQ(text, "by name");
    const std::string path = lengthText("$nothing");
    const external::ValueBlock missing{address(path.data()), address(text)};
    callback(Op::GetNamedVal, referenceOf("v"), type(ValueType::Text), 31, address(&missing));
    // A path that leads nowhere puts this mark into the buffer, so the caller does not go on with
    // the earlier "by name".
    EXPECT_STREQ(text, "#???");
    // An empty path means the item itself, so the write lands in "v".
    const std::string empty = lengthText("");
    const external::ValueBlock write{address(empty.data()), address("set")};
    callback(Op::SetNamedVal, referenceOf("v"), type(ValueType::Text), address(&write));
    EXPECT_EQ(textOf(runtime.value("v")), "set");
}

TEST(EngineCallback, NullsAndFieldInformation) {
    StandInRuntime runtime;
    runtime.variable("v", {DataType::Number, 2, 0});
    // Gives the variable content first, so that the change from 0 to 1 in IsNull is the work of
    // SetNull.
    runtime.value("v").setText("x");
    const InsideCall call;
    const int16_t v = referenceOf("v");
    EXPECT_EQ(callback(Op::IsNull, v), 0);
    EXPECT_EQ(callback(Op::SetNull, v), 1);
    EXPECT_EQ(callback(Op::IsNull, v), 1);
    // Reference 0 names no item, so there is nothing to set to null.
    EXPECT_EQ(callback(Op::SetNull, 0), 0);
    unsigned char record[external::info_record::kSize] = {};
    std::memcpy(record + external::info_record::kReference, &v, sizeof v);
    callback(Op::GetFldInfo, address(record));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record + 1), record[0]), "v");
    int16_t flag = 0;
    int16_t dataType = 0;
    std::memcpy(&flag, record + external::info_record::kFlag, 2);
    std::memcpy(&dataType, record + external::info_record::kInfoWord, 2);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(dataType, 1);  // a number with decimal places
}

// Copies the bytes out, so the offset may be unaligned. The word must be trivially copyable and
// lie wholly within the record, as nothing is checked here.
template <class Word>
Word wordAt(const unsigned char* record, size_t offset) {
    Word word{};
    std::memcpy(&word, record + offset, sizeof word);
    return word;
}

TEST(EngineCallback, TheSecondFieldInformationFindsByReferenceOrName) {
    namespace record = external::info_record2;
    StandInRuntime runtime;
    runtime.variable("amount", {DataType::Character, 0, 30});
    const InsideCall call;
    const int16_t amount = referenceOf("amount");
    unsigned char info[record::kSize] = {};
    // Clears the record before each request, so whatever is read afterwards came from this request
    // or its answer. The name's length has to fit into one byte and its text into the record.
    const auto ask = [&](int16_t control, int16_t reference, std::string_view name) {
        std::memset(info, 0, sizeof info);
        std::memcpy(info + record::kControl, &control, sizeof control);
        std::memcpy(info + record::kReference, &reference, sizeof reference);
        info[record::kNameLength] = static_cast<unsigned char>(name.size());
        std::memcpy(info + record::kName, name.data(), name.size());
        return callback(Op::GetFldInfo2, address(info));
    };

    // The probe asks for no field: it answers 0 and replaces the control word with its own mark.
    EXPECT_EQ(ask(record::kProbe, 0, ""), 0);
    EXPECT_EQ(wordAt<int16_t>(info, record::kControl), record::kProbeAnswer);
    EXPECT_EQ(ask(0, amount, ""), 1);
    // Errors are told apart: 4 when neither a reference nor a name is given, 3 when the name is
    // not found.
    EXPECT_EQ(ask(1, 0, ""), 4);
    EXPECT_EQ(ask(1, 0, "absent"), 3);

    // Found by name, in any case, the record gains the reference; found by reference further down,
    // it gains the name.
    EXPECT_EQ(ask(1, 0, "AMOUNT"), 0);
    EXPECT_EQ(wordAt<int16_t>(info, record::kReference), amount);
    EXPECT_EQ(wordAt<int16_t>(info, record::kTypeCode), 0);  // character
    EXPECT_EQ(wordAt<int32_t>(info, record::kLength), 30);

    EXPECT_EQ(ask(1, amount, ""), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(info + record::kName), info[record::kNameLength]), "amount");
    EXPECT_EQ(wordAt<int32_t>(info, record::kLength), 30);
}

TEST(EngineCallback, HelpRequestsGoToTheNamedFilesViewer) {
    StandInRuntime runtime;
    InsideCall call;
    const char file[] = "orders.hlp";
    const char keyword[] = "customers";
    EXPECT_EQ(callback(Op::ZarnoHelp, address(file), 1, 42), 0);
    // The second number decides how the last parameter is read: as a plain number with 1, as the
    // address of a keyword with 257. The refused 5 answers -1 and never reaches the viewer.
    EXPECT_EQ(callback(Op::ZarnoHelp, address(file), 257, address(keyword)), 0);
    EXPECT_EQ(callback(Op::ZarnoHelp, address(file), 5, 0), -1);
    EXPECT_EQ(runtime.helpRequests, (std::vector<std::string>{"orders.hlp|1|42", "orders.hlp|257|customers"}));
}

TEST(EngineCallback, ExtensionValuesAreSharedByNameAndNewestFirst) {
    namespace record = external::extension_record;
    StandInRuntime runtime;
    const InsideCall call;
    unsigned char values[record::kSize] = {};
    /// The request on the named value; the value and the done flag that it leaves.
    const auto ask = [&](record::Request request, std::string_view name, int32_t value = 0) {
        std::memset(values, 0, sizeof values);
        values[record::kNameLength] = static_cast<unsigned char>(name.size());
        std::memcpy(values + record::kName, name.data(), name.size());
        const auto word = static_cast<int16_t>(request);
        std::memcpy(values + record::kRequest, &word, sizeof word);
        std::memcpy(values + record::kValue, &value, sizeof value);
        callback(Op::ExtensionInfo, address(values));
        return std::pair{wordAt<int32_t>(values, record::kValue), wordAt<int16_t>(values, record::kDone)};
    };
    using Answer = std::pair<int32_t, int16_t>;

    EXPECT_EQ(ask(record::Get, "x"), (Answer{0, 0}));
    EXPECT_EQ(ask(record::Add, "x", 5), (Answer{5, 1}));
    EXPECT_EQ(ask(record::Get, "x"), (Answer{5, 1}));
    EXPECT_EQ(ask(record::Get, "X"), (Answer{0, 0}));  // byte for byte
    EXPECT_EQ(ask(record::Add, "x", 6), (Answer{6, 1}));
    EXPECT_EQ(ask(record::Get, "x"), (Answer{6, 1}));  // the newest
    // Changes the newest value only. The values under "x" go from 5 to 5, 6 and then 5, 7, so the
    // Remove below takes away the 7 and uncovers the 5.
    EXPECT_EQ(ask(record::Set, "x", 7), (Answer{7, 1}));
    EXPECT_EQ(ask(record::Set, "y", 7), (Answer{7, 0}));
    // Remove ignores the 9 sent with it and hands back 0.
    EXPECT_EQ(ask(record::Remove, "x", 9), (Answer{0, 1}));
    EXPECT_EQ(ask(record::Get, "x"), (Answer{5, 1}));  // the one added before
    EXPECT_EQ(ask(record::Remove, "x"), (Answer{0, 1}));
    EXPECT_EQ(ask(record::Get, "x"), (Answer{0, 0}));
    EXPECT_EQ(ask(static_cast<record::Request>(5), "x"), (Answer{0, 0}));
}

/// A host with one window instance, "Customers" of the library "SHOP", whose item 1003 shows a field.
class OneWindow final : public InteropHost {
public:
    // An empty class or library matches the one window; any other name must match exactly.
    bool describeWindowObject(WindowObjectQuery& query) override {
        // Recorded before any test, so refused queries appear in the list as well.
        asked.push_back(query.library + "." + query.className + "/" + std::to_string(query.field));
        if (!query.className.empty() && query.className != "Customers") return false;
        if (!query.library.empty() && query.library != "SHOP") return false;
        // Comes before the field test because a count concerns the whole window and its query
        // carries field 0.
        if (query.countItems) {
            query.itemCount = 12;
            return true;
        }
        if (query.field != 1003) return false;
        query.dataName = ItemRef({}, 5, 3);
        query.name = "cName";
        query.kind = 4;
        query.defined = {10, 20, 100, 16};
        query.value = 21;
        // Given as edges, where the defined rectangle has a width and a height: 11 + 100 = 111 and
        // 22 + 16 = 38.
        query.shown = {11, 22, 111, 38};
        query.fontSize = 9;
        return true;
    }
    std::vector<std::string> asked;
};

TEST(EngineCallback, WindowObjectsAreDescribedByClassAndField) {
    namespace record = external::window_record;
    OneWindow host;
    // Declared after the host, so the scope ends first and the installed host is never a destroyed
    // one.
    const Service<InteropHost>::Scope installed(host);
    const InsideCall call;
    unsigned char info[record::kSize] = {};
    const auto ask = [&](std::string_view name, int16_t request, int16_t field) {
        std::memset(info, 0, sizeof info);
        info[record::kNameLength] = static_cast<unsigned char>(name.size());
        std::memcpy(info + record::kName, name.data(), name.size());
        std::memcpy(info + record::kRequest, &request, sizeof request);
        std::memcpy(info + record::kField, &field, sizeof field);
        callback(Op::WindowObjInfo, address(info));
        return wordAt<uint16_t>(info, record::kDone);
    };

    // The name is split at the dot, and the library reaches the host in capitals, as the list of
    // queries at the end shows.
    EXPECT_EQ(ask("shop.Customers", record::FieldInformation, 1003), 1);
    // The same field carries the item number 1003 in and the reference of the data name out: 1283
    // for group 5, item 3.
    EXPECT_EQ(wordAt<int16_t>(info, record::kField), 5 * 256 + 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info + record::kName), info[record::kNameLength]), "cName");
    EXPECT_EQ(wordAt<int16_t>(info, record::kKind), 4);
    EXPECT_EQ(wordAt<int16_t>(info, record::kLeft + 4), 100);  // the width
    EXPECT_EQ(wordAt<int32_t>(info, record::kValue), 21);
    // These are four-byte integers, so the fourth, the bottom edge, starts at 3 * 4 = 12. The
    // defined rectangle above uses two-byte ones, with the width at 2 * 2 = 4.
    EXPECT_EQ(wordAt<int32_t>(info, record::kRectangle + 12), 38);
    EXPECT_EQ(wordAt<int16_t>(info, record::kFontSize), 9);

    EXPECT_EQ(ask("Customers", record::ItemCount, 0), 1);
    EXPECT_EQ(wordAt<int32_t>(info, record::kItemCount), 12);
    EXPECT_EQ(ask("", record::FieldInformation, 1003), 1);  // the first window instance
    EXPECT_EQ(ask("Orders", record::FieldInformation, 1003), 0);
    EXPECT_EQ(ask("Customers", record::FieldInformation, 1009), 0);
    EXPECT_EQ(ask("Customers", 3, 1003), 0);  // no such request: the host is not asked
    EXPECT_EQ(host.asked, (std::vector<std::string>{"SHOP.Customers/1003", ".Customers/0", "./1003", ".Orders/1003",
                                                    ".Customers/1009"}));
}

/// A host whose printer has settings of three bytes, while it has one.
class WithPrinter final : public InteropHost {
public:
    bool printerSettings(std::vector<uint8_t>& block) override {
        if (!hasPrinter) return false;
        block = {1, 2, 3};
        return true;
    }
    bool hasPrinter = true;
};

TEST(EngineCallback, ThePrinterSetupIsACopyOfTheCurrentSettings) {
    WithPrinter host;
    const Service<InteropHost>::Scope installed(host);
    const InsideCall call;
    external::MemoryBlock* block = nullptr;
    EXPECT_EQ(callback(Op::PrinterSetup, address(&block)), 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->length, 3u);
    EXPECT_EQ(block->bytes[2], 3);
    host.hasPrinter = false;
    // The pointer still has the address from the first request, so the null must be written by the
    // op when there is no printer.
    callback(Op::PrinterSetup, address(&block));
    EXPECT_EQ(block, nullptr);
}

/// A host whose current SQL cursor has no maps loaded, while it has one.
class WithSqlCursor final : public InteropHost {
public:
    // Leaves the text alone and tells only whether there is a cursor, which is how a cursor
    // without maps behaves.
    bool mapThroughSqlCursor(std::string&, bool) override { return hasCursor; }
    bool hasCursor = true;
};

TEST(EngineCallback, CharacterConversionNeedsACursorThenABufferThenADirection) {
    WithSqlCursor host;
    const Service<InteropHost>::Scope installed(host);
    const InsideCall call;
    char text[] = "plain";
    EXPECT_EQ(callback(Op::ConvertCharacters, 0, 5, 1), 5);
    // Direction 4 is refused with -3, while 2 is accepted below.
    EXPECT_EQ(callback(Op::ConvertCharacters, address(text), 5, 4), -3);
    EXPECT_EQ(callback(Op::ConvertCharacters, address(text), 5, 2), 0);
    EXPECT_STREQ(text, "plain");  // no map is loaded
    host.hasCursor = false;
    // Cursor, buffer and direction are all wrong at once; the answer -2 shows that the missing
    // cursor is reported first.
    EXPECT_EQ(callback(Op::ConvertCharacters, 0, 5, 7), -2);
}

}  // namespace
}  // namespace pardo::interop
