/*
 * Builds the library and data file that the exchange tests work on, and moves orders between
 * records, files and plain text. The constructor must open the data file before it registers the
 * library's file classes, and it finds the group number that the item references then use. Orders
 * are written and read through the current record context, and writes and deletions finish with
 * endOperation. Exports and imports follow one pattern: open a destination, make a format, give it
 * the specification and the file, run it, let the format go, and close the destination.
 */
#include "ExchangeFixture.h"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace test {

using namespace pardo;

std::string wholeFile(const std::filesystem::path& path) {
    // Binary mode keeps \r\n as it was written, on which the exact comparisons of the tests rest.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // An empty or unopened file only sets the fail bit of text here, and the result is an empty
    // string.
    text << in.rdbuf();
    return text.str();
}

// Checks use EXPECT because a fatal assertion returns from its function, which a constructor does
// not allow; after a failure the later steps still run.
ExchangeFixture::ExchangeFixture(std::string_view libraryText) {
    const auto text = folder / "orders-library.txt";
    const auto built = folder / "orders.lbs";
    writeFile(text, libraryText);
    EXPECT_TRUE(buildLibraryFile(text, built));
    EXPECT_EQ(createDataFile(path.native()), DataFileError::None);
    // The handle goes into m_application, which is already installed as the ApplicationLayer and
    // answers currentDataFile with it, so it has to be filled before the classes are registered.
    EXPECT_EQ(openDataFile(m_application.handle, path.native()), DataFileError::None);
    EXPECT_EQ(library.open(built.native(), {}, {}), DataFileError::None);
    registerFileClasses(library);
    const auto orders = library.findClass("Orders", {});
    EXPECT_TRUE(orders.has_value());
    // Without the class, group stays 0, and order() passes that on in the references it makes.
    if (orders) group = static_cast<int32_t>(library.fileClassRecord(orders->number));
}

// The body runs before the members are destroyed, so the library is closed while it and the record
// contexts still exist. Stopping the contexts answers the start in Started.
ExchangeFixture::~ExchangeFixture() {
    (void)library.close();
    stopRecordContexts();
}

// A failed assertion leaves only this function: the calling test goes on with the orders written
// so far.
void ExchangeFixture::addOrders(const std::vector<Order>& orders) {
    RecordContext& context = currentRecordContext();
    Value value;
    for (const Order& order : orders) {
        // Drops the values of the order before, so that fields not set below, such as the note, do
        // not carry over.
        context.clearRecord(fileClass());
        value.setInt(order.number);
        // The loop variable hides the member function of the same name, hence this->.
        context.setItemValue(this->order(kOrderNumber), value);
        value.setText(order.name);
        context.setItemValue(this->order(kOrderName), value);
        value.setNumber(order.amount, 2);
        context.setItemValue(this->order(kOrderAmount), value);
        if (order.placed.empty()) {
            // The shared value still holds the amount, so a missing date has to be set as an empty
            // value of the date type.
            value.setEmptyOfType(DataType::Date, kNoSubtype);
        } else {
            int day = 0, month = 0, year = 0;
            // Day first: "28/12/1999" gives day 28, month 12 and year 1999.
            std::sscanf(order.placed.c_str(), "%d/%d/%d", &day, &month, &year);
            value.setDate({.year = static_cast<int16_t>(year),
                           .month = static_cast<int8_t>(month),
                           .day = static_cast<int8_t>(day),
                           .hasDate = true});
        }
        context.setItemValue(this->order(kOrderPlaced), value);
        value.setBoolean(order.paid ? BooleanState::True : BooleanState::False);
        context.setItemValue(this->order(kOrderPaid), value);
        ASSERT_EQ(context.writeRecord(Write::Insert, fileClass(), Wait::Yes), DataFileError::None) << order.number;
    }
    // One end for the whole batch, after the last insert.
    ASSERT_EQ(context.endOperation(true), DataFileError::None);
}

void ExchangeFixture::addNumberedOrders(int count) {
    std::vector<Order> orders;
    orders.reserve(static_cast<size_t>(count));
    // Order 2, for example, is "order 2" with the amount 2.25 and paid; odd numbers are unpaid.
    for (int n = 1; n <= count; ++n) orders.push_back({n, fmt::format("order {}", n), n + 0.25, "", n % 2 == 0});
    addOrders(orders);
}

void ExchangeFixture::removeOrders() {
    RecordContext& context = currentRecordContext();
    std::unique_ptr<RecordCursor> cursor;
    ASSERT_EQ(openRecordSet(false, fileClass(), {}, cursor), DataFileError::None);
    // Goes back to the first record each time, since the one it stood on has just been deleted;
    // the loop ends when there is no first record left. The cursor also makes that record current
    // for deleteRecord.
    while (cursor->navigate(FindOperation::First) == DataFileError::None)
        ASSERT_EQ(context.deleteRecord(fileClass(), Wait::Yes), DataFileError::None);
    ASSERT_EQ(context.endOperation(true), DataFileError::None);
}

// Reads the records back in the order of the number index, whatever the order in which they were
// added.
std::vector<std::string> ExchangeFixture::storedOrders() {
    RecordContext& context = currentRecordContext();
    std::unique_ptr<RecordCursor> cursor;
    RecordSetOptions options;
    options.indexField = order(kOrderNumber);
    EXPECT_EQ(openRecordSet(false, fileClass(), std::move(options), cursor), DataFileError::None);
    std::vector<std::string> rows;
    // EXPECT does not stop the function, so a missing cursor has to be caught before it is used.
    if (!cursor) return rows;
    Value value;
    for (auto step = cursor->navigate(FindOperation::First); step == DataFileError::None;
         step = cursor->navigate(FindOperation::Next)) {
        std::string row;
        for (int16_t field = kOrderNumber; field <= kOrderPaid; ++field) {
            // The cursor only moves; the values come from the context, as the text of their stored
            // type. Order 1 of Ann with 1.5, no date and unpaid becomes "1|Ann|1.50||No".
            context.getItemValue(order(field), DataType::AsStored, kNoSubtype, value);
            row += (field == kOrderNumber ? "" : "|") + std::string(value.textPointer());
        }
        rows.push_back(row);
    }
    return rows;
}

int32_t ExchangeFixture::storedCount() {
    return static_cast<int32_t>(storedOrders().size());
}

ExchangeSpec ExchangeFixture::specOf(std::initializer_list<int16_t> fields) {
    ExchangeSpec spec;
    spec.fileClass = fileClass();
    int column = 0;
    for (const int16_t field : fields) {
        ++column;
        // Columns count from 1, and a 0 leaves its column unused but still counts it: {name, 0,
        // amount} fills columns 1 and 3 and gives a count of 3.
        if (field != 0) spec.columns[static_cast<size_t>(column)] = order(field);
    }
    spec.columnCount = static_cast<int16_t>(column);
    return spec;
}

ExchangeResult ExchangeFixture::exportTo(int number, const ExchangeSpec& spec, std::string& text) {
    EXPECT_EQ(destinations.openReportDestination(DestinationCode::File, exchangeFile.string()), OutputError::None);
    ExchangeResult result = ExchangeResult::Done;
    {
        // The format is attached to the destination's file, so this block destroys it before the
        // destination is closed.
        std::unique_ptr<ExchangeFormat> format;
        EXPECT_EQ(makeExchangeFormat(format, number, destinations, settings), ExchangeResult::Done);
        format->setSpec(ExchangeFormat::Direction::Write, &spec);
        format->attach(DestinationCode::File, &destinations.destinationFile(DestinationCode::File), false);
        result = exportFileClass(*format);
    }
    destinations.closeReportDestination(DestinationCode::File);
    // Read after the close, when the format and the destination have finished with the file.
    text = wholeFile(exchangeFile);
    return result;
}

ExchangeResult ExchangeFixture::importFrom(int number, const ExchangeSpec& spec, std::string_view text,
                                           bool secondMode) {
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before importFile opens it.
    std::ofstream(exchangeFile, std::ios::binary) << text;
    return importFile(number, spec, exchangeFile, secondMode);
}

ExchangeResult ExchangeFixture::importFile(int number, const ExchangeSpec& spec, const std::filesystem::path& file,
                                           bool secondMode) {
    EXPECT_EQ(destinations.openReportDestination(DestinationCode::ImportFile, file.string()), OutputError::None);
    ExchangeResult result = ExchangeResult::Done;
    {
        std::unique_ptr<ExchangeFormat> format;
        EXPECT_EQ(makeExchangeFormat(format, number, destinations, settings), ExchangeResult::Done);
        const auto direction =
            secondMode ? ExchangeFormat::Direction::ReadSecondMode : ExchangeFormat::Direction::ReadFirstMode;
        format->setSpec(direction, &spec);
        format->attach(DestinationCode::ImportFile, &destinations.destinationFile(DestinationCode::ImportFile), false);
        // The header has to be read before the rows. If it fails, its result is returned and no
        // row is imported.
        result = format->readHeader(scope());
        if (result == ExchangeResult::Done) result = importIntoFileClass(*format);
    }
    destinations.closeReportDestination(DestinationCode::ImportFile);
    return result;
}

}  // namespace test
