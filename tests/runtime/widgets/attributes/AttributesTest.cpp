/*
 * Sends numbered attribute requests to the definitions of window and report items, and of the
 * classes themselves, and checks the answers and what is stored. A test selects an item in a list,
 * then the fixture's helpers pack the attribute number and value into a request and pass it to the
 * field or the class function, whose boolean result tells whether it was taken. Requests act on
 * the list's current selection, so the order of selecting, adding and assigning matters
 * throughout. Many tests pair a refused value with a later read, to show that a refusal leaves the
 * stored value alone. The metric setting, the entry mask check and the record contexts outlive a
 * single test and are put back or stopped by the test that changes them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../AnotherProcess.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/fields/EntryMask.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/widgets/attributes/ClassAttributes.h"
#include "runtime/widgets/attributes/FieldAttributes.h"
#include "runtime/widgets/attributes/GridPaneMembers.h"
#include "runtime/widgets/attributes/Measurement.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

/// Keeps the metric setting as it was.
struct MetricSetting {
    // The old value is saved in the initialiser, before the body overwrites the setting. Two of
    // these may be alive in one scope: they are destroyed in reverse order, so the outermost one
    // restores the first value.
    explicit MetricSetting(bool on) : m_was(settings().metric) { settings().metric = on; }
    ~MetricSetting() { settings().metric = m_was; }

private:
    bool m_was;
};

/// A library with a window class and a report class, each with one field, and the requests that methods make.
class Attributes : public test::DataFileTest {
protected:
    // EXPECT is used because the ASSERT macros return from the enclosing function and so cannot
    // stand in a constructor. A failure here is recorded, but the test body still runs.
    Attributes() {
        EXPECT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None);
        loadLibraryColourMap(library);
        window = make("Orders", LibraryClassKind::Window, false);
        report = make("Sales", LibraryClassKind::Report, true);
    }

    // Creates the class first, because the list needs the number that createClass hands back. The
    // four numbers are top 10, left 20, height 30 and width 40; the entry field becomes item 1,
    // which later tests select and measure against.
    std::unique_ptr<ItemList> make(std::string_view name, LibraryClassKind kind, bool isReport) {
        ClassNumber number = 0;
        EXPECT_EQ(library.createClass(name, kind, number), DataFileError::None);
        auto items = std::make_unique<ItemList>(library, number, isReport);
        EXPECT_EQ(items->addItem(item_kind::kEntry, true, 10, 20, 30, 40, true), ItemList::Error::None);
        return items;
    }

    /// The value read, or nothing when the request was refused.
    std::optional<Value> read(ItemList& items, int32_t property, bool ofClass = false) {
        // The request only points at this local value, so it is copied into the optional before
        // the function returns. An empty optional therefore means refused, which differs from an
        // answered request whose value is empty or 0.
        Value result;
        PropertyRequest request{.property = property, .access = PropertyRequest::Access::Read, .result = &result};
        const bool answered =
            ofClass ? classDefinitionAttribute(items, request) : fieldDefinitionAttribute(items, request);
        return answered ? std::optional<Value>(result) : std::nullopt;
    }
    // The argument is passed by address, so a temporary given by the caller lives long enough: it
    // lasts until the full expression with the call ends. The result value is there for the
    // request and is dropped.
    bool assign(ItemList& items, int32_t property, const Value& value, bool ofClass = false) {
        Value result;
        PropertyRequest request{
            .property = property, .access = PropertyRequest::Access::Assign, .argument = &value, .result = &result};
        return ofClass ? classDefinitionAttribute(items, request) : fieldDefinitionAttribute(items, request);
    }
    // The optional is dereferenced without a check, here and in the two helpers below, so these
    // are for attributes known to be readable. Tests that expect a refusal call read and look at
    // has_value.
    double number(ItemList& items, int32_t property) { return read(items, property)->getNumber(); }
    int32_t integer(ItemList& items, int32_t property, bool ofClass = false) {
        return read(items, property, ofClass)->getInt();
    }
    // Compares with True explicitly, so a boolean in any other state counts as false.
    bool truth(ItemList& items, int32_t property, bool ofClass = false) {
        return read(items, property, ofClass)->getBoolean() == BooleanState::True;
    }

    // The declaration order of these members is also their lifetime order. Each one is built from
    // those above it, and destruction runs backwards: the item lists go before the library, the
    // library before its client, and the server last.
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    std::unique_ptr<ItemList> window;
    std::unique_ptr<ItemList> report;
};

// Internal lengths are thousandths of an inch, whatever the setting. The setting decides only how
// a user's number is converted on the way in and out.
TEST(Measurement, ConvertsThousandthsOfAnInchToInchesOrCentimetres) {
    int32_t internal = 0;
    {
        const MetricSetting inches(false);
        // 30 inches is 30 * 1000 = 30000 and is still accepted, while 31 inches is not.
        EXPECT_TRUE(userUnitsToInternal(30, internal));
        EXPECT_EQ(internal, 30000);
        EXPECT_FALSE(userUnitsToInternal(31, internal));
        // A refusal overwrites the output with -1; the 30000 of the call before does not survive.
        // Callers must go by the returned boolean before they use the number.
        EXPECT_EQ(internal, -1);
        EXPECT_FALSE(userUnitsToInternal(-0.001, internal));
        EXPECT_DOUBLE_EQ(internalToUserUnits(1500), 1.5);
    }
    const MetricSetting centimetres(true);
    // 2.54 centimetres are one inch, hence 1000 internally. The same 1000 would read as 1.0 with
    // the setting off.
    EXPECT_TRUE(userUnitsToInternal(2.54, internal));
    EXPECT_EQ(internal, 1000);
    EXPECT_DOUBLE_EQ(internalToUserUnits(1000), 2.54);
    EXPECT_DOUBLE_EQ(internalToUserUnits(1), 0.003);  // 2.54 thousandths of a centimetre round to 3
}

// The same attribute numbers mean different units in the two classes: windows take plain integers
// as they stand, reports take lengths in the user's unit. Negative heights count text lines in
// both.
TEST_F(Attributes, ReportPositionsAreLengthsAndWindowPositionsStoredIntegers) {
    const MetricSetting inches(false);
    report->selectItem(1);
    window->selectItem(1);
    // 401 to 404 are top, left, height and width.
    ASSERT_TRUE(assign(*window, 402, Value::ofInt(123)));
    EXPECT_EQ(integer(*window, 402), 123);
    EXPECT_TRUE(assign(*window, 403, Value::ofInt(-10)));  // ten text lines
    EXPECT_FALSE(assign(*window, 403, Value::ofInt(-11)));
    EXPECT_FALSE(assign(*window, 401, Value::ofInt(30001)));
    EXPECT_EQ(integer(*window, 403), -10);

    // The upper limit of 30 inches is the one that the conversion itself sets, so 31 fails here as
    // it does there.
    EXPECT_TRUE(assign(*report, 402, Value::ofNumber(30, 0)));
    EXPECT_DOUBLE_EQ(number(*report, 402), 30);
    EXPECT_FALSE(assign(*report, 402, Value::ofNumber(31, 0)));
    EXPECT_TRUE(assign(*report, 403, Value::ofNumber(-2, 0)));
    EXPECT_EQ(integer(*report, 403), -2);
    // A fractional count of lines is rounded, -9.6 becoming -10. The value -10.4 below would also
    // round to -10 but is refused, so the limit of ten lines applies to the number as given and
    // not to its rounded form.
    EXPECT_TRUE(assign(*report, 403, Value::ofNumber(-9.6, 1)));
    EXPECT_EQ(integer(*report, 403), -10);
    EXPECT_FALSE(assign(*report, 403, Value::ofNumber(-10.4, 1)));
    // A height is kept in points: half an inch is 36.
    EXPECT_TRUE(assign(*report, 403, Value::ofNumber(0.5, 1)));
    ItemDescriptor descriptor;
    report->describeItem(descriptor, false);
    // 0.5 inch * 72 points gives 36, and reading divides again: 36 / 72 = 0.5. Heights thus use
    // another stored unit than the tops and lefts, which are kept in thousandths of an inch.
    EXPECT_EQ(descriptor.height, 36);
    EXPECT_DOUBLE_EQ(number(*report, 403), 0.5);

    // From here to the end of the test lengths are centimetres. The earlier guard is still alive
    // and takes effect again only after this one is destroyed.
    const MetricSetting centimetres(true);
    EXPECT_TRUE(assign(*report, 401, Value::ofNumber(2.54, 2)));
    report->describeItem(descriptor, false);
    // 2.54 centimetres are one inch, stored as 1000 thousandths. The stored number does not depend
    // on the unit it was entered in.
    EXPECT_EQ(descriptor.top, 1000);
    EXPECT_DOUBLE_EQ(number(*report, 401), 2.54);

    // Another process that opens the library reads the item back in centimetres.
    const ClassNumber sales = report->classNumber();
    // Both lists refer to the library, so they are released before it closes. The class number was
    // copied out beforehand because the report list no longer exists when the other process needs
    // it.
    report.reset();
    window.reset();
    ASSERT_EQ(library.close(), DataFileError::None);
    // The callback can only hand back an integer, so the length travels in hundredths: 2.54 * 100
    // = 254. Rounding guards against a product just below 254, which a plain cast would cut to
    // 253. The codes -1, -2 and -3 tell apart a failed open, a failed selection and a refused
    // read.
    const int32_t hundredths = widgets::inAnotherProcess([&]() -> int32_t {
        // The callback builds its own server, client and services instead of using the captured
        // fixture's, so the value has to come from the file and not from objects already in
        // memory.
        DataFileServer otherServer;
        DataClient& otherClient = otherServer.connect();
        MethodEngineServices otherServices{otherClient};
        LibraryFile reopened{otherClient};
        if (reopened.open(path.native()) != DataFileError::None) return -1;
        ItemList items(reopened, sales, true);
        if (!items.selectItem(1)) return -2;
        Value top;
        PropertyRequest request{.property = 401, .access = PropertyRequest::Access::Read, .result = &top};
        if (!fieldDefinitionAttribute(items, request)) return -3;
        return static_cast<int32_t>(std::lround(top.getNumber() * 100));
    });
    EXPECT_EQ(hundredths, 254);
}

// Shows for each attribute the outermost values taken or refused, and where the value ends up in
// the item: in a style attribute, in an option bit or in a column.
TEST_F(Attributes, ColoursPatternsAndOptionBitsKeepToTheirRanges) {
    window->selectItem(1);
    // The accepted values are not one continuous range: 300 is refused although the larger 5000 is
    // taken.
    EXPECT_FALSE(assign(*window, 416, Value::ofInt(300)));
    EXPECT_TRUE(assign(*window, 416, Value::ofInt(5000)));  // stored, and drawn as no colour
    EXPECT_EQ(integer(*window, 416), 5000);
    EXPECT_TRUE(assign(*window, 464, Value::ofInt(7)));
    EXPECT_EQ(integer(*window, 464), 7);

    EXPECT_FALSE(assign(*window, 469, Value::ofInt(17)));
    EXPECT_TRUE(assign(*window, 469, Value::ofInt(16)));
    // The pattern is stored as one less than the number the user sees: 16 is kept as 15, and
    // reading adds the 1 back.
    EXPECT_EQ(window->getStyleAttribute(4).payload(), 15U);
    EXPECT_EQ(integer(*window, 469), 16);
    EXPECT_FALSE(assign(*window, 466, Value::ofInt(501)));
    EXPECT_TRUE(assign(*window, 466, Value::ofInt(12)));
    EXPECT_EQ(integer(*window, 466), 12);

    // 446 reads bit 0 of the first option word inverted; 447 bit 1 as it stands.
    const std::array<uint32_t, 2> before = window->getItemOptions();
    EXPECT_EQ(truth(*window, 446), (before[0] & 1U) == 0);
    // Because 446 is inverted, assigning true clears its bit, while assigning true to 447 sets bit
    // 1, the value 2. Mixing up the two senses would show in one of these checks.
    ASSERT_TRUE(assign(*window, 446, Value::ofBoolean(true)));
    EXPECT_EQ(window->getItemOptions()[0] & 1U, 0U);
    ASSERT_TRUE(assign(*window, 447, Value::ofBoolean(true)));
    EXPECT_NE(window->getItemOptions()[0] & 2U, 0U);
    EXPECT_TRUE(truth(*window, 447));
    // Grid options belong to grids.
    EXPECT_FALSE(read(*window, 474).has_value());

    // Column 39 takes 0 to 5 and sets bit 20 of the first option word with a value other than 0.
    EXPECT_FALSE(assign(*window, 535, Value::ofInt(6)));
    // One assignment writes two places: the column holds 3 and the option bit records that it is
    // not 0. Assigning 0 has to take the bit away again, or the two would disagree.
    ASSERT_TRUE(assign(*window, 535, Value::ofInt(3)));
    EXPECT_EQ(integer(*window, 535), 3);
    EXPECT_NE(window->getItemOptions()[0] & (1U << 20), 0U);
    ASSERT_TRUE(assign(*window, 535, Value::ofInt(0)));
    EXPECT_EQ(window->getItemOptions()[0] & (1U << 20), 0U);
    // The two parts of attribute 14 are assigned apart, each keeping the other.
    ASSERT_TRUE(assign(*window, 509, Value::ofInt(12345)));
    // 509 is assigned before 508 on purpose: if writing the second part replaced the whole
    // attribute, 12345 would be lost. The refused 16 must also leave both parts as they are.
    ASSERT_TRUE(assign(*window, 508, Value::ofInt(9)));
    EXPECT_FALSE(assign(*window, 508, Value::ofInt(16)));
    EXPECT_EQ(integer(*window, 509), 12345);
    EXPECT_EQ(integer(*window, 508), 9);
}

TEST_F(Attributes, AnItemIsNamedInItsWindowClassOnly) {
    window->selectItem(1);
    report->selectItem(1);
    CountedString scratch;
    // An item without a name answers with its identity as decimal text, so the attribute is
    // readable before a name is given.
    EXPECT_EQ(read(*window, 1)->peekText(scratch), std::to_string(window->itemIdent()));
    ASSERT_TRUE(assign(*window, 1, Value::ofText("Customer")));
    EXPECT_EQ(read(*window, 1)->peekText(scratch), "Customer");
    EXPECT_FALSE(assign(*report, 1, Value::ofText("Total")));
}

TEST_F(Attributes, ClassBoundsStylesAndSettings) {
    // Number 0 selects no item but the class, which is what the class requests below are about.
    window->selectItem(0);
    ASSERT_TRUE(assign(*window, 402, Value::ofInt(40), true));
    // A width of 0 is allowed and puts the right edge on the left one. The upper limit lies below
    // 16001, which is refused.
    ASSERT_TRUE(assign(*window, 404, Value::ofInt(0), true));
    EXPECT_EQ(window->getClassBounds().right, window->getClassBounds().left);
    EXPECT_FALSE(assign(*window, 404, Value::ofInt(16001), true));
    ASSERT_TRUE(assign(*window, 403, Value::ofInt(250), true));
    EXPECT_EQ(integer(*window, 403, true), 250);
    // Left was set first and still reads 40 after the changes of width and height, so resizing
    // moves the right and bottom edges and keeps the origin.
    EXPECT_EQ(integer(*window, 402, true), 40);

    ClassFlags flags = window->getClassFlags();
    flags.values[5] = false;
    window->setClassFlags(flags);
    EXPECT_TRUE(truth(*window, 414, true));  // the sixth setting, inverted
    ASSERT_TRUE(assign(*window, 407, Value::ofBoolean(true), true));
    // 407 lives as the bit 0x200 in the style word and not in the array of settings that 414
    // reads.
    EXPECT_NE(window->getClassFlags().style & 0x200, 0);
    EXPECT_FALSE(assign(*window, 417, Value::ofInt(0), true));
    ASSERT_TRUE(assign(*window, 417, Value::ofInt(3), true));
    EXPECT_EQ(integer(*window, 417, true), 3);
    ASSERT_TRUE(assign(*window, 400, Value::ofText("Orders of the day"), true));
    CountedString scratch;
    EXPECT_EQ(read(*window, 400, true)->peekText(scratch), "Orders of the day");
}

TEST_F(Attributes, EntryModePairAndOtherItemsOptionBits) {
    window->selectItem(1);
    // Two flags share this one column. The values in this test fit 1, plus 1 when 410 is true,
    // plus 2 when 409 is true: 3 means 409 alone, setting 410 makes 4, and clearing 409 then
    // leaves 2.
    window->setItemColumn(item_column::kNumber, 3);
    EXPECT_FALSE(truth(*window, 410));
    EXPECT_TRUE(truth(*window, 409));
    ASSERT_TRUE(assign(*window, 410, Value::ofBoolean(true)));
    EXPECT_EQ(window->getItemColumn(item_column::kNumber), 4);
    ASSERT_TRUE(assign(*window, 409, Value::ofBoolean(false)));
    EXPECT_EQ(window->getItemColumn(item_column::kNumber), 2);
    // 449 is true for the value 1 only, and clearing it leaves other values.
    EXPECT_FALSE(truth(*window, 449));
    // The column holds 2 at this point, so 449 is already false and clearing it must not write.
    // Otherwise the state of 410, which the 2 stands for, would be lost.
    ASSERT_TRUE(assign(*window, 449, Value::ofBoolean(false)));
    EXPECT_EQ(window->getItemColumn(item_column::kNumber), 2);
    ASSERT_TRUE(assign(*window, 449, Value::ofBoolean(true)));
    EXPECT_EQ(window->getItemColumn(item_column::kNumber), 1);

    // Items of reports keep the two flags in the first option word.
    report->selectItem(1);
    ASSERT_TRUE(assign(*report, 410, Value::ofBoolean(true)));
    // In a report item 410 is a bit of its own, number 14, so the shared column plays no part and
    // 449 cannot even be read.
    EXPECT_NE(report->getItemOptions()[0] & (1U << 14), 0U);
    EXPECT_TRUE(truth(*report, 410));
    EXPECT_FALSE(read(*report, 449).has_value());
}

TEST_F(Attributes, ConstantPropertiesTakeTheirRangeOnly) {
    window->selectItem(1);
    // A display format must suit the field's data type.
    ASSERT_TRUE(assign(*window, 726, Value::ofInt(static_cast<int32_t>(DataType::Number))));
    // The data type was set to Number just before, since the format is checked against the type
    // the field has at that moment. The order of the two assignments therefore matters.
    ASSERT_TRUE(assign(*window, 724, Value::ofText("#,##0.00")));
    EXPECT_FALSE(assign(*window, 724, Value::ofText("#0.00 q")));
    // The text is made of a character that formats may contain, so it is its length of 81 that is
    // tried here. The read below shows that both refusals left the earlier format in place.
    EXPECT_FALSE(assign(*window, 724, Value::ofText(std::string(81, '#'))));
    CountedString scratch;
    EXPECT_EQ(read(*window, 724)->peekText(scratch), "#,##0.00");
    struct Case {
        int32_t property;
        Value argument;
        bool taken;
    };
    // The cases run in this order on one and the same item, and their effects add up. The change
    // of kind to a grid stands near the end because it alters what the item is for whatever
    // follows.
    const Case cases[] = {
        {460, Value::ofInt(8), true},
        {460, Value::ofInt(7), false},
        {467, Value::ofInt(31), true},
        {467, Value::ofInt(32), false},
        {470, Value::ofInt(10), true},
        {470, Value::ofInt(3), false},
        {494, Value::ofInt(2), true},
        {494, Value::ofInt(3), false},
        {250, Value::ofInt(-7), true},
        {726, Value::ofInt(static_cast<int32_t>(DataType::Date)), true},
        {726, Value::ofInt(999), false},
        {441, Value::ofInt(item_kind::kGrid), true},
        {441, Value::ofInt(item_kind::kText), false},
    };
    // The property number is added to the message, since the loop would otherwise not tell which
    // case failed.
    for (const Case& c : cases) EXPECT_EQ(assign(*window, c.property, c.argument), c.taken) << c.property;
    EXPECT_EQ(integer(*window, 250), -7);
    // These checks find the last accepted values: 460 still has 8 after 7 was refused, 494 has 2
    // after 3 was refused, and the item stayed a grid when the text kind was turned down.
    EXPECT_EQ(window->getItemColumn(item_column::kKindWord), 8);
    EXPECT_EQ(window->getItemColumn(item_column::kMode), 2);
    EXPECT_EQ(window->itemKind(), item_kind::kGrid);
    // A border style of 3 is kept as 0 in window classes.
    ASSERT_TRUE(assign(*window, 468, Value::ofInt(3)));
    EXPECT_EQ(window->getStyleAttribute(9).payload(), 0U);
    // The kind properties of report sections do not exist for fields.
    EXPECT_FALSE(read(*window, 558).has_value());
}

// The check is a hook that the field layer supplies, so the attribute code can be tried both
// without it and with one installed by the test.
TEST_F(Attributes, EntryMasksPassTheFieldLayersCheck) {
    window->selectItem(1);
    CountedString scratch;
    // Without the field layer's check only clearing is taken.
    setEntryMaskCheck(nullptr);
    EXPECT_FALSE(assign(*window, 725, Value::ofText("999")));
    // problemOf returns a description of what is wrong, or nothing. The hook wants the opposite
    // sense, true for an acceptable mask, hence the negation.
    setEntryMaskCheck([](std::string_view mask) { return !EntryMask::problemOf(mask).has_value(); });
    ASSERT_TRUE(assign(*window, 725, Value::ofText(">AA-9999")));
    EXPECT_EQ(read(*window, 725)->peekText(scratch), ">AA-9999");
    // A dangling escape, nothing to type and an overlong mask are refused and keep the mask.
    for (const std::string& refused : {std::string("99\\"), std::string("--"), std::string(81, '9')})
        EXPECT_FALSE(assign(*window, 725, Value::ofText(refused))) << refused;
    EXPECT_EQ(read(*window, 725)->peekText(scratch), ">AA-9999");
    ASSERT_TRUE(assign(*window, 725, Value::ofText("")));
    EXPECT_EQ(read(*window, 725)->peekText(scratch), "");
    // The hook is not part of the fixture and would stay installed for later tests, so it is
    // removed here.
    setEntryMaskCheck(nullptr);
}

// 518 is worked out from the height, the font size and the frame on reading. The test moves one of
// these at a time around the point where a second line fits.
TEST_F(Attributes, AnEntryFieldHoldsLinesWhenTallEnoughForTwo) {
    window->selectItem(1);
    // Ten points with their leading are 16 pixels at 96 per inch: two lines need 32.
    ASSERT_TRUE(assign(*window, 466, Value::ofInt(10)));
    // The height goes in as a number for reports and as an integer for windows, because reports
    // read it as a length. Negative heights mean text lines in both, so the same helper serves all
    // the calls below.
    const auto holdsLines = [&](ItemList& items, int32_t height) {
        EXPECT_TRUE(items.isReport() ? assign(items, 403, Value::ofNumber(height, 0))
                                     : assign(items, 403, Value::ofInt(height)));
        return truth(items, 518);
    };
    // 31 pixels is one short of 2 * 16 = 32. The negative heights skip the pixel sum: -1 is one
    // line and -2 is two.
    EXPECT_FALSE(holdsLines(*window, 31));
    EXPECT_TRUE(holdsLines(*window, 32));
    EXPECT_FALSE(holdsLines(*window, -1));
    EXPECT_TRUE(holdsLines(*window, -2));
    // A framed field gives part of its height to the frame.
    window->setStyleAttribute(AttrValue(static_cast<AttrValue::Kind>(9), 4));
    // With the frame, 32 pixels no longer leave room for two lines of 16, but 36 do, so the frame
    // takes at most 4 pixels of the height here.
    EXPECT_FALSE(holdsLines(*window, 32));
    EXPECT_TRUE(holdsLines(*window, 36));
    // It can only be read.
    EXPECT_FALSE(assign(*window, 518, Value::ofBoolean(true)));
    report->selectItem(1);
    EXPECT_FALSE(holdsLines(*report, -1));
    EXPECT_TRUE(holdsLines(*report, -3));
    // A positive 1 is a length in the user's unit and not a count of lines or pixels, which is why
    // it is tall enough where -1 is not.
    EXPECT_TRUE(holdsLines(*report, 1));
}

TEST_F(Attributes, BinaryDataBelongsToItsOwnKind) {
    window->selectItem(1);
    EXPECT_FALSE(read(*window, 445).has_value());
    constexpr int16_t kBinaryDataKind = 24;
    // Adding an item also selects it, so the requests that follow reach the new item and not the
    // entry field.
    ASSERT_EQ(window->addItem(kBinaryDataKind, true, 50, 20, 30, 40, true), ItemList::Error::None);
    // The bytes include 0 and 255, which would be cut short or changed if the data were handled as
    // text.
    const std::vector<uint8_t> data{0, 7, 255, 3};
    ASSERT_TRUE(assign(*window, 445, Value::ofBinary(Bytes(data.data(), data.size()))));
    EXPECT_FALSE(assign(*window, 445, Value::ofText("text")));
    const std::optional<Value> back = read(*window, 445);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->type(), DataType::Binary);
    const Bytes bytes = back->bytes();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), data);
}

TEST_F(Attributes, AGridsLayoutValuesLiveBehindItsText) {
    // Panes start at 0, 100, 300 and 600; the record follows the grid's text in its parameter.
    std::vector<uint8_t> record(40, 0);
    const int16_t boundaries[] = {100, 300, 600};
    // The record is 40 bytes long and holds the boundaries as big-endian 16-bit numbers at offsets
    // 30, 32 and 34. The first pane's start at 0 is not stored.
    for (int i = 0; i < 3; ++i) storeBig<uint16_t>(MutableBytes(record), 30 + 2 * i, boundaries[i]);
    const std::string text = "Lines";
    std::vector<uint8_t> parameter(4, 0);
    // The parameter starts with the length of the text in four bytes, big-endian. With "Lines" it
    // is 4 + 5 + 40 = 49 bytes, and the record begins at offset 9, so a wrong length would make
    // the layout be read from the wrong place.
    storeBig<uint32_t>(MutableBytes(parameter), 0, static_cast<uint32_t>(text.size()));
    parameter.insert(parameter.end(), text.begin(), text.end());
    parameter.insert(parameter.end(), record.begin(), record.end());
    ASSERT_EQ(window->addItem(item_kind::kGrid, true, 0, 0, 700, 300, true), ItemList::Error::None);
    const int grid = window->currentItem();
    window->setItemData(window->getItemData().kind, Bytes(parameter.data(), parameter.size()));
    ASSERT_EQ(window->addItem(item_kind::kEntry, true, 150, 0, 20, 50, true), ItemList::Error::None);
    // Puts the new field in order with the grid, whose number still selects the grid afterwards.
    // Its top of 150 lies between the boundaries 100 and 300, so it starts out in the second pane.
    window->setItemOrder(grid);
    const int inside = window->currentItem();
    window->selectItem(grid);

    // The attributes are pane heights, while the record holds boundaries. They are differences:
    // 100 - 0, 300 - 100 = 200 and 600 - 300 = 300.
    EXPECT_EQ(integer(*window, 515), 100);
    EXPECT_EQ(integer(*window, 516), 200);
    EXPECT_EQ(integer(*window, 517), 300);
    // Growing the first pane moves the later boundaries and the grid's items below it.
    ASSERT_TRUE(assign(*window, 515, Value::ofInt(150)));
    // The first pane grew by 50, so the boundaries became 150, 350 and 650. The other two heights
    // are unchanged because both of their ends moved by the same amount.
    EXPECT_EQ(integer(*window, 516), 200);
    EXPECT_EQ(integer(*window, 517), 300);
    EXPECT_FALSE(assign(*window, 517, Value::ofInt(30000)));
    EXPECT_FALSE(assign(*window, 516, Value::ofInt(-1)));
    ASSERT_TRUE(assign(*window, 487, Value::ofInt(16)));
    EXPECT_FALSE(assign(*window, 488, Value::ofInt(17)));
    EXPECT_EQ(integer(*window, 487), 16);
    EXPECT_EQ(integer(*window, 488), 1);
    // Text and layout share one parameter, so each layout change above rewrote the bytes around
    // the text. The text must come out as it went in.
    EXPECT_EQ(window->getItemText().view(), text);
    window->selectItem(inside);
    // The field moved down with the boundary above it, 150 + 50 = 200, and so kept its place
    // within its pane.
    EXPECT_EQ(window->getItemColumn(item_column::kTop), 200);
    // Its pane follows from its top and the boundaries; a field outside grids lies in none.
    EXPECT_EQ(integer(*window, 472), 2);
    ASSERT_TRUE(window->selectItem(grid));
    // The first pane grows by another 100. The boundaries are then 250, 450 and 750, the field's
    // top goes from 200 to 300, and it is still in pane 2.
    ASSERT_TRUE(assign(*window, 515, Value::ofInt(250)));
    window->selectItem(inside);
    EXPECT_EQ(window->getItemColumn(item_column::kTop), 300);
    EXPECT_EQ(integer(*window, 472), 2);
    // Writing the top directly moves the field without touching the layout: 100 lies above the
    // first boundary at 250, so the pane now reads as 1. The pane is derived on reading and cannot
    // be assigned.
    window->setItemColumn(item_column::kTop, 100);
    EXPECT_EQ(integer(*window, 472), 1);
    EXPECT_FALSE(assign(*window, 472, Value::ofInt(3)));
    window->selectItem(1);
    EXPECT_EQ(integer(*window, 472), 0);
    window->selectItem(inside);
    // Fields have no layout.
    EXPECT_FALSE(read(*window, 515).has_value());
}

TEST_F(Attributes, ButtonsNumberThemselvesFromTheirModeAndSomeKindsHaveNone) {
    window->selectItem(1);
    ASSERT_TRUE(assign(*window, 441, Value::ofInt(item_kind::kButton2)));
    ASSERT_TRUE(assign(*window, 494, Value::ofInt(2)));
    // The number is derived from the mode and rewritten with each assignment: mode 2 gives 203 and
    // mode 0 gives 0.
    EXPECT_EQ(window->getItemColumn(item_column::kModeNumber), 203);
    ASSERT_TRUE(assign(*window, 494, Value::ofInt(0)));
    EXPECT_EQ(window->getItemColumn(item_column::kModeNumber), 0);
    // A mode other than 0 is set before the kind changes, so that the two zeros below can only
    // come from the change of kind. The pop-up menu then refuses the same mode 1 that the button
    // took.
    ASSERT_TRUE(assign(*window, 494, Value::ofInt(1)));
    ASSERT_TRUE(assign(*window, 441, Value::ofInt(item_kind::kPopupMenu)));
    EXPECT_EQ(window->getItemColumn(item_column::kMode), 0);
    EXPECT_EQ(window->getItemColumn(item_column::kModeNumber), 0);
    EXPECT_FALSE(assign(*window, 494, Value::ofInt(1)));
}

TEST_F(Attributes, LinksNameAnotherExistingItemAndIdentitiesCarryTheBaseOnce) {
    ASSERT_EQ(window->addItem(item_kind::kEntry, true, 50, 20, 30, 40, true), ItemList::Error::None);
    window->selectItem(2);
    // The identity is fetched by selecting the item, so item 1 has to be selected again before the
    // link is assigned.
    const int32_t second = window->itemIdent();
    window->selectItem(1);
    EXPECT_EQ(integer(*window, 25), window->itemIdent());
    EXPECT_FALSE(assign(*window, 722, Value::ofInt(window->itemIdent())));  // not itself
    // No item has this identity, and a link must lead to an item that exists.
    EXPECT_FALSE(assign(*window, 722, Value::ofInt(second + 50)));
    ASSERT_TRUE(assign(*window, 722, Value::ofInt(second)));
    // Checking the link means finding the other item, but the selection must be back on item 1
    // afterwards, or the next request would change the wrong item. Assigning 0 below removes the
    // link.
    EXPECT_EQ(window->currentItem(), 1);
    EXPECT_EQ(integer(*window, 722), second);
    ASSERT_TRUE(assign(*window, 722, Value::ofInt(0)));

    // The data name takes an item reference and nothing else.
    const ItemRef total(window->getScope(), item_group::kSystem, 3);
    Value reference;
    reference.setItemReference(total);
    ASSERT_TRUE(assign(*window, 443, reference));
    EXPECT_FALSE(assign(*window, 443, Value::ofInt(5)));
    ItemDescriptor descriptor;
    window->describeItem(descriptor, false);
    EXPECT_TRUE(descriptor.dataName.sameItem(total, true));
    EXPECT_TRUE(read(*window, 443).has_value());

    // The field's height is read only.
    EXPECT_EQ(integer(*window, 439), 30);
    EXPECT_FALSE(assign(*window, 439, Value::ofInt(5)));
    // A height of text lines counts lines of one height.
    window->setItemColumn(item_column::kHeight, -1);
    // A negative height has to be turned into a real one through the font. The height of a line is
    // not fixed in the test; it only has to be positive and to scale, so -3 gives three times what
    // -1 gives.
    const int32_t oneLine = integer(*window, 439);
    window->setItemColumn(item_column::kHeight, -3);
    EXPECT_GT(oneLine, 0);
    EXPECT_EQ(integer(*window, 439), 3 * oneLine);

    // Clearing 565 clears the extra word too.
    window->setItemColumn(item_column::kExtra, 9);
    ASSERT_TRUE(assign(*window, 565, Value::ofBoolean(false)));
    EXPECT_EQ(window->getItemColumn(item_column::kExtra), 0);
}

TEST_F(Attributes, ANewNumberExchangesTheItemWithTheOneThatHadIt) {
    for (const int top : {50, 90})
        ASSERT_EQ(window->addItem(item_kind::kEntry, true, static_cast<int16_t>(top), 20, 30, 40, true),
                  ItemList::Error::None);
    // This helper leaves the item it asked about selected. Code after it has to select again, as
    // is done below before the name is set.
    const auto identOf = [&](int number) {
        window->selectItem(number);
        return window->itemIdent();
    };
    const int32_t first = identOf(1), third = identOf(3);
    window->selectItem(1);
    const std::string name = "First";
    window->setItemName(&name);
    // Items 1 and 3 trade places and item 2 stays. The selection follows the moved item to number
    // 3, and the identities travel with the items, so item 1 now has the identity that item 3 had.
    ASSERT_TRUE(assign(*window, 440, Value::ofInt(3)));
    EXPECT_EQ(window->currentItem(), 3);
    EXPECT_EQ(integer(*window, 440), 3);
    EXPECT_EQ(window->getItemName(), "First");  // its method row went with it
    EXPECT_EQ(identOf(3), first);
    EXPECT_EQ(identOf(1), third);
    // There are three items, so 0 and 4 lie just outside the valid numbers 1 to 3.
    for (const int refused : {0, 4}) EXPECT_FALSE(assign(*window, 440, Value::ofInt(refused))) << refused;

    // Background items and report items have no number.
    ASSERT_EQ(window->addItem(item_kind::kText, true, 5, 5, 10, 10, true), ItemList::Error::None);
    EXPECT_EQ(integer(*window, 440), 0);
    EXPECT_FALSE(assign(*window, 440, Value::ofInt(1)));
    Value result;
    // A request of this kind carries no value to assign. The function returns true because the
    // question was answered, and the answer itself, False, is in the result.
    PropertyRequest canAssign{.property = 440, .access = PropertyRequest::Access::CanAssign, .result = &result};
    ASSERT_TRUE(fieldDefinitionAttribute(*window, canAssign));
    EXPECT_EQ(result.getBoolean(), BooleanState::False);
}

TEST_F(Attributes, AnItemsTextIsItsParameter) {
    struct Case {
        int16_t kind;
        std::string_view assigned;
        std::string_view readBack;
    };
    // The case of kind 3 must stay last but one, because the check after the loop finds its item
    // by counting back from the end.
    const Case cases[] = {
        {item_kind::kEntry, "Price * 2", "Price * 2"},
        {item_kind::kComboVariant, "Colours/Paint", "Colours/Paint"},
        {item_kind::kComboVariant, "Paint", "/Paint"},  // all of it is the calculation
        {item_kind::kComboVariant, "/Paint", "/Paint"},
        {item_kind::kKind3, "One//Two//Three", "One//Two//Three"},
        {item_kind::kEntry, "", ""},
    };
    CountedString scratch;
    for (const auto& [kind, assigned, readBack] : cases) {
        // A new item is added and selected for each case, so no text from an earlier case can be
        // read back by mistake.
        ASSERT_EQ(window->addItem(kind, true, 50, 20, 30, 40, true), ItemList::Error::None);
        ASSERT_TRUE(assign(*window, 444, Value::ofText(assigned))) << assigned;
        EXPECT_EQ(read(*window, 444)->peekText(scratch), readBack) << assigned;
    }
    // A text of kind 3 counts its lines.
    window->selectItem(window->foregroundCount() - 1);
    // Two slashes separate lines, so "One//Two//Three" counts as 3. With item 1 and the six cases
    // there are seven foreground items, which makes this item number 6.
    EXPECT_EQ(window->getItemColumn(item_column::kColumn40), 3);

    // Binary data has no text.
    constexpr int16_t kBinaryDataKind = 24;
    ASSERT_EQ(window->addItem(kBinaryDataKind, true, 50, 20, 30, 40, true), ItemList::Error::None);
    EXPECT_FALSE(assign(*window, 444, Value::ofText("text")));
}

TEST_F(Attributes, ClassOptionLevelGridAndNumbers) {
    window->selectItem(0);
    // The three attributes below share one class column, so its value is kept to show later that
    // the bits belonging to none of them are unchanged.
    const int32_t before = window->getClassColumn(property_column::kColourFlags);
    ASSERT_TRUE(assign(*window, 212, Value::ofBoolean(true), true));
    ASSERT_TRUE(assign(*window, 653, Value::ofInt(3), true));
    EXPECT_TRUE(truth(*window, 212, true));
    EXPECT_FALSE(assign(*window, 653, Value::ofInt(5), true));
    // The level takes three bits from bit 3 on. The refused 5 would fit in them, so the limit is a
    // rule of the attribute and not of the space, and the 3 stays.
    EXPECT_EQ((window->getClassColumn(property_column::kColourFlags) >> 3) & 7, 3);
    CountedString scratch;
    // The level is assigned as a number but read as the name of a constant; level 3 reads as the
    // name of constant 452.
    EXPECT_EQ(read(*window, 653, true)->peekText(scratch), constantNameOf(452));
    ASSERT_TRUE(assign(*window, 811, Value::ofBoolean(true), true));
    // The mask 0x7A covers bits 1 and 3 to 6, the bits of the three attributes. They become 2 + 24
    // + 64 = 0x5A, and the other bits must equal those read at the start.
    EXPECT_EQ(window->getClassColumn(property_column::kColourFlags), (before & ~0x7A) | 1 << 6 | 3 << 3 | 1 << 1);

    EXPECT_FALSE(assign(*window, 421, Value::ofInt(201), true));
    ASSERT_TRUE(assign(*window, 421, Value::ofInt(12), true));
    EXPECT_EQ(integer(*window, 421, true), 12);
    ASSERT_TRUE(assign(*window, 419, Value::ofBoolean(true), true));
    EXPECT_TRUE(window->getGridSettings().flags[1]);
    ASSERT_TRUE(assign(*window, 533, Value::ofInt(-4), true));
    EXPECT_EQ(integer(*window, 533, true), -4);
    // The settings record is a report's.
    EXPECT_FALSE(read(*window, 520, true).has_value());
}

TEST_F(Attributes, ReportSettingsRecordKeepsLengthsAndRanges) {
    const MetricSetting centimetres(true);
    report->selectItem(0);
    ASSERT_TRUE(assign(*report, 520, Value::ofNumber(2.54, 2), true));
    // The length is entered in centimetres but stored in thousandths of an inch, 2.54 becoming
    // 1000, like the positions of report items.
    EXPECT_EQ(report->readClassSettings().lengths[1], 1000);
    EXPECT_DOUBLE_EQ(read(*report, 520, true)->getNumber(), 2.54);
    EXPECT_FALSE(assign(*report, 524, Value::ofInt(1000), true));
    ASSERT_TRUE(assign(*report, 524, Value::ofInt(999), true));
    EXPECT_FALSE(assign(*report, 526, Value::ofInt(100), true));
    ASSERT_TRUE(assign(*report, 530, Value::ofBoolean(true), true));
    EXPECT_FALSE(assign(*report, 529, Value::ofInt(20), true));
    // The record is read once more after several assignments and refusals. Each assignment has to
    // keep the other parts of the record, which the first length, still 2.54, confirms at the end.
    const ReportSettings settings = report->readClassSettings();
    // This entry stands among the lengths but holds a plain number: 999 is stored as 999 although
    // the centimetre setting is on.
    EXPECT_EQ(settings.lengths[4], 999);
    EXPECT_EQ(settings.byte11, 1);
    EXPECT_DOUBLE_EQ(read(*report, 520, true)->getNumber(), 2.54);
    // A report's grid steps are lengths from 0.02 to 4 inches.
    EXPECT_FALSE(assign(*report, 422, Value::ofNumber(0.01, 2), true));
    ASSERT_TRUE(assign(*report, 422, Value::ofNumber(1.27, 2), true));
    // 1.27 centimetres are half an inch, so 500 thousandths. The refused 0.01 centimetres are
    // about 0.004 inch, below the smallest step.
    EXPECT_EQ(report->getGridSettings().vertical, 500);
}

TEST_F(Attributes, AReportsFileClassGoesByItsName) {
    // File classes are found among the running program's record contexts.
    startRecordContexts();
    {
        // A library of its own is opened through the program's client and at a different path,
        // since the fixture still has its library open. The nested blocks end the item list before
        // the library closes, and the library before the contexts stop.
        LibraryFile own{dataClient()};
        ASSERT_EQ(own.open(path.native() + "-own", {}, {.create = true}), DataFileError::None);
        ClassNumber sales = 0, customers = 0;
        ASSERT_EQ(own.createClass("Sales", LibraryClassKind::Report, sales), DataFileError::None);
        ASSERT_EQ(own.createClass("Customers", LibraryClassKind::File, customers), DataFileError::None);
        {
            ItemList items(own, sales, true);
            // The running program knows the file class by its name.
            ASSERT_EQ(setFileClassName(items.getScope(), static_cast<int32_t>(customers), "Customers", Translate::No),
                      DataFileError::None);
            // This value is set first as a marker: assigning the file class rewrites the same
            // record, and the 7 must still be there afterwards.
            ASSERT_TRUE(assign(items, 524, Value::ofInt(7), true));
            // The name has to be that of a known file class, so an unknown one is refused and not
            // stored as text.
            EXPECT_FALSE(assign(items, 664, Value::ofText("Nobody"), true));
            ASSERT_TRUE(assign(items, 664, Value::ofText("Customers"), true));
            CountedString scratch;
            EXPECT_EQ(read(items, 664, true)->peekText(scratch), "Customers");
            EXPECT_EQ(items.readClassSettings().lengths[4], 7);  // the rest of the record stays
            // The record's other reference takes an item reference only.
            const ItemRef item(items.getScope(), item_group::kSystem, 3);
            Value reference;
            reference.setItemReference(item);
            EXPECT_FALSE(assign(items, 531, Value::ofInt(3), true));
            ASSERT_TRUE(assign(items, 531, reference, true));
            EXPECT_TRUE(items.readClassSettings().secondFile.sameItem(item, true));
        }
        EXPECT_EQ(own.close(), DataFileError::None);
    }
    stopRecordContexts();
}

TEST_F(Attributes, GridPanesHoldTheGridsItemsByTheirTops) {
    // Panes start at 0, 100, 300 and 600.
    std::vector<uint8_t> record(40, 0);
    const int16_t boundaries[] = {100, 300, 600};
    for (int i = 0; i < 3; ++i) storeBig<uint16_t>(MutableBytes(record), 30 + 2 * i, boundaries[i]);
    const GridLayout layout(record);
    ASSERT_EQ(window->addItem(item_kind::kGrid, true, 0, 0, 700, 300, true), ItemList::Error::None);
    const int32_t gridIdent = window->itemIdent();
    // Both objects work on the same list and layout and differ only in the pane number. What one
    // adds shows in the other only if its top falls in that pane.
    GridPaneMembers second(*window, layout, false, 2);
    GridPaneMembers first(*window, layout, false, 1);

    const std::optional<int> a =
        second.add({.kind = item_kind::kEntry, .left = 5, .top = 10, .width = 50, .height = 20});
    ASSERT_TRUE(a.has_value());
    // The top in the request counts from the start of the pane: 100 + 10 = 110 in the window.
    EXPECT_EQ(window->getItemColumn(item_column::kTop), 110);
    // The identity is taken while A is still selected. Its number will change when B goes in
    // before it, but the identity stays.
    const int32_t aIdent = window->itemIdent();
    const std::optional<int> b =
        second.add({.kind = item_kind::kEntry, .top = 150, .order = PaneMemberRequest::Order::Before, .neighbour = *a});
    ASSERT_TRUE(b.has_value());
    // B went before A; the grid kept its identity through the renumbering.
    EXPECT_EQ(second.first(), b);
    ASSERT_TRUE(second.after(*b).has_value());
    // The walk is B, then A, then nothing, so the pane has exactly two members. The first pane has
    // none, as neither top is above 100.
    EXPECT_EQ(second.after(*second.after(*b)), std::nullopt);
    EXPECT_EQ(first.first(), std::nullopt);
    EXPECT_EQ(window->itemIdent(), gridIdent);

    // The field of the class outside the grid is no member; by identity a member is found.
    EXPECT_FALSE(second.isMember(1));
    // The number in a is out of date since B was put in front, so A is looked up by its identity.
    const std::optional<int> byIdent = second.byNumber(aIdent);
    ASSERT_TRUE(byIdent.has_value());
    EXPECT_FALSE(second.add({.kind = item_kind::kGrid}).has_value());
    EXPECT_FALSE(second.add({.kind = item_kind::kText}).has_value());  // a background kind in the foreground

    // Removing takes members of this pane only, so item 1, which lies outside the grid, is
    // refused. Afterwards B is the first member and has none after it.
    ASSERT_TRUE(second.remove(*byIdent));
    EXPECT_FALSE(second.remove(1));
    EXPECT_EQ(second.after(*second.first()), std::nullopt);
}

}  // namespace
}  // namespace pardo
