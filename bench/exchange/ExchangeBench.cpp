// Exports of 1,000,000 records of a data file in each format (a worksheet stops after its 32,001st row), each against a
// loop written by hand that walks the same records and writes the same bytes through one 64 KB buffer; and the import
// of the delimited file into an empty file class against a loop that writes the same records itself.
#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "../../tests/runtime/output/destinations/RecordingHost.h"
#include "platform/ByteOrder.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/exchange/ExchangeFormats.h"
#include "runtime/exchange/engine/ExchangeEngine.h"
#include "runtime/exchange/formats/WorksheetFormat.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/values/StorageCode.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/shell/app/Alerts.h"
#include "tests/support/Files.h"

namespace {

using namespace pardo;

// An export keeps within the bound when its best time is at most this many times the best time of
// its loop: 1.25 s against 1.00 s passes, 1.35 s does not.
constexpr double kMostRatio = 1.3;
constexpr int kRecords = 1'000'000;
constexpr size_t kBufferSize = 64 * 1024;
// Fields are numbered from 1, so arrays indexed by field have kFieldCount + 1 places and place 0
// stays unused.
constexpr int kFieldCount = 5;
constexpr int kRuns = 3;

// Three classes with the same five fields: Orders is filled and exported, Copies takes the
// engine's import and Written the loop's, so each import starts on an empty class. The order of
// the fields matters: they are addressed by number, and writeDbase takes field 4 for the date and
// field 5 for the boolean.
constexpr std::string_view kLibrary =
    "class 1 Orders\n"
    "    field name (Character 30)\n"
    "    field amount (Number 2 dp)\n"
    "    field count (Long integer)\n"
    "    field placed (Short date 2000..2099)\n"
    "    field paid (Boolean)\n"
    "class 1 Copies\n"
    "    field name (Character 30)\n"
    "    field amount (Number 2 dp)\n"
    "    field count (Long integer)\n"
    "    field placed (Short date 2000..2099)\n"
    "    field paid (Boolean)\n"
    "class 1 Written\n"
    "    field name (Character 30)\n"
    "    field amount (Number 2 dp)\n"
    "    field count (Long integer)\n"
    "    field placed (Short date 2000..2099)\n"
    "    field paid (Boolean)\n";

// The numbers by which makeExchangeFormat picks a format. They also name the files of each run,
// export5 and hand5 for the delimited one.
constexpr int kDif = 1, kSylk = 2, kDbase = 3, kWorksheet = 4, kDelimited = 5, kTabs = 6, kLines = 7, kTransfer = 8;
/// A worksheet holds this many rows and one more; the export then stops with an error, as the format says.
constexpr int32_t kWorksheetRows = 32000;

// Tells the runtime which data file is current. The handle is null until Bench's constructor has
// opened the data file into it.
class CurrentDataFile : public ApplicationLayer {
public:
    DataFileHandle* currentDataFile() override { return handle; }
    DataFileHandle* handle = nullptr;
};

/// Every alert is passed over.
class NoAlerts : public AlertPresenter {
public:
    std::optional<bool> present(const AlertRequest& /*alert*/) override { return true; }
};

/// What the hand-written loops write through: one buffer, handed to the file when full.
class HandFile {
public:
    // Each run writes to the same path again, so O_TRUNC drops what the run before left; without
    // it a shorter file would keep an old tail and the comparison of the bytes would fail.
    explicit HandFile(const std::string& path) : m_descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644)) {
        m_buffer.reserve(kBufferSize);
    }
    // The file is a local of the timed work, so this last flush and the close count towards the
    // loop's time.
    ~HandFile() {
        flush();
        ::close(m_descriptor);
    }
    // A copy would write the buffered bytes a second time and close the same descriptor twice.
    HandFile(const HandFile&) = delete;
    HandFile& operator=(const HandFile&) = delete;

    // The buffer is emptied before a piece that would not fit: with 65,530 bytes held, a piece of
    // 10 would make 65,540, over 65,536, so the 65,530 go out first. A piece is never split, and
    // one larger than the buffer makes the string grow.
    void put(std::string_view bytes) {
        if (m_buffer.size() + bytes.size() > kBufferSize) flush();
        m_buffer.append(bytes);
    }
    void line(std::string_view text) {
        put(text);
        put("\r\n");
    }
    // The offset in the file at which the next put will land, whether the bytes before it are
    // already written or still in the buffer. Writers note it before a placeholder that they fill
    // in later.
    int64_t position() const { return m_written + static_cast<int64_t>(m_buffer.size()); }
    /// After a flush: bytes written in place.
    void rewrite(int64_t offset, std::string_view bytes) {
        // In a short file the place may still be in the buffer, and a later flush would then put
        // the old bytes over the new ones. pwrite leaves the descriptor's own offset alone, so
        // later flushes still append at the end.
        flush();
        (void)!::pwrite(m_descriptor, bytes.data(), bytes.size(), offset);
    }
    void flush() {
        if (m_buffer.empty()) return;
        (void)!::write(m_descriptor, m_buffer.data(), m_buffer.size());
        // What leaves the buffer is added here, so position() gives the same answer before and
        // after a flush.
        m_written += static_cast<int64_t>(m_buffer.size());
        m_buffer.clear();
    }

private:
    int m_descriptor;
    std::string m_buffer;
    int64_t m_written = 0;
};

// Binary mode, since the two files are compared byte for byte. A file that cannot be opened gives
// an empty string.
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The library, the data file filled with orders, and both sides of each comparison. After
// construction the caller looks at ok before it runs anything. Later failures clear ok as well and
// nothing sets it again, so one look at the end covers all the runs.
struct Bench {
    Bench() {
        library_text::LibraryEntry entry;
        const std::string path = (folder / "orders.lbs").string();
        // parse and build answer with something true when they fail, hence the negations. The
        // chain stops at the first step that fails, and the later steps rely on the earlier ones.
        ok = !library_text::parse(kLibrary, entry) && library.open(path, {}, {.create = true}) == DataFileError::None &&
             !library_text::build(library, entry) && library.saveChangedClasses() == DataFileError::None;
        // Opening fills the handle that CurrentDataFile gives out, so from here on the runtime has
        // a current data file.
        ok = ok && createDataFile((folder / "orders.df1").native()) == DataFileError::None &&
             openDataFile(application.handle, (folder / "orders.df1").native()) == DataFileError::None;
        if (!ok) return;
        registerFileClasses(library);
        orders = classRef("Orders");
        copies = classRef("Copies");
        written = classRef("Written");
        // Column n of both specs is field n of its class, so the delimited export of Orders can be
        // read back into Copies column by column.
        for (int16_t field = 1; field <= kFieldCount; ++field) {
            spec.columns[static_cast<size_t>(field)] = {orders.scope(), orders.groupCode(), field};
            copySpec.columns[static_cast<size_t>(field)] = {copies.scope(), copies.groupCode(), field};
        }
        spec.fileClass = orders;
        spec.columnCount = kFieldCount;
        copySpec.fileClass = copies;
        copySpec.columnCount = kFieldCount;
        // Comes last, as it writes through orders and spec.columns, which are set just above.
        fill();
    }
    // Runs before any member is destroyed, so the library is closed while the record contexts
    // still run, and they are stopped while the services are still there. It also runs when the
    // constructor returned early, since that counts as constructed.
    ~Bench() {
        (void)library.close();
        stopRecordContexts();
    }

    // Finds a class by its name and makes the reference by which records and fields are addressed.
    // An unknown name clears ok and gives an empty reference; an earlier failure stays recorded
    // even if this name is found.
    ItemRef classRef(std::string_view name) {
        const auto found = library.findClass(name, {});
        ok = ok && found.has_value();
        return found ? ItemRef{{&library, 0, 0}, static_cast<int32_t>(library.fileClassRecord(found->number)), 0}
                     : ItemRef();
    }

    // Inserts the orders, with values worked out from the record's number so that each run of the
    // program exports the same data. The first insert that fails ends the loop through ok.
    void fill() {
        RecordContext& context = currentRecordContext();
        Value value;
        for (int n = 0; n < kRecords && ok; ++n) {
            context.clearRecord(orders);
            // Seven digits cover all numbers up to 999,999 at one width: record 1234 is "customer
            // 0001234", 16 characters of the 30 that the field allows.
            value.setText(fmt::format("customer {:07}", n));
            context.setItemValue(spec.columns[1], value);
            // Quarters have at most two decimals, so the field's 2 dp lose nothing: record 7 gets
            // 1.75, and the largest amount is 24,999.75.
            value.setNumber((n % 100'000) / 4.0, 2);
            context.setItemValue(spec.columns[2], value);
            value.setInt(n);
            context.setItemValue(spec.columns[3], value);
            // The day stops at 28, so that it exists in every month whatever the year. Record 7 is
            // placed on 8 August 1997.
            value.setDate({.year = static_cast<int16_t>(1990 + n % 30),
                           .month = static_cast<int8_t>(1 + n % 12),
                           .day = static_cast<int8_t>(1 + n % 28),
                           .hasDate = true});
            context.setItemValue(spec.columns[4], value);
            value.setBoolean(n % 3 == 0 ? BooleanState::True : BooleanState::False);
            context.setItemValue(spec.columns[5], value);
            ok = context.writeRecord(Write::Insert, orders, Wait::Yes) == DataFileError::None;
        }
        // One call after the last insert instead of one for each record, as in handImport; it is
        // skipped if an insert failed.
        ok = ok && context.endOperation(true) == DataFileError::None;
    }

    /// The processor time that the work takes: the machine may be busy, and the process has one thread.
    static double timed(const std::function<void()>& work) {
        const auto now = [] {
            timespec time{};
            ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
            // Whole seconds and nanoseconds are joined into one number: 2 s and 500,000,000 ns
            // give 2.5.
            return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
        };
        const double start = now();
        work();
        return now() - start;
    }

    // One export by the engine. Opening the destination, making the format and closing the file
    // lie within the timed work, because the loop's side also counts opening and closing its file.
    double exportRun(int number, const std::filesystem::path& file) {
        OutputDestinations destinations(host);
        return timed([&] {
            destinations.openReportDestination(DestinationCode::File, file.string());
            std::unique_ptr<ExchangeFormat> format;
            makeExchangeFormat(format, number, destinations, settings);
            format->setSpec(ExchangeFormat::Direction::Write, &spec);
            format->attach(DestinationCode::File, &destinations.destinationFile(DestinationCode::File), false);
            // The worksheet cannot take all the records, so its export is expected to end with
            // RecordUnreadable; with that format, Done would clear ok.
            const ExchangeResult expected =
                number == kWorksheet ? ExchangeResult::RecordUnreadable : ExchangeResult::Done;
            ok = ok && exportFileClass(*format) == expected;
            // The format was given the address of the destination's file, so it has to go before
            // that file is closed. Whatever it does on its way out is timed too.
            format.reset();
            destinations.closeReportDestination(DestinationCode::File);
        });
    }

    /// Walks the records in the order of their numbers, with the five values of each.
    void walk(const std::function<void(std::array<Value, kFieldCount + 1>&)>& row) {
        std::unique_ptr<RecordCursor> cursor;
        if (openRecordSet(false, orders, {}, cursor) != DataFileError::None) {
            ok = false;
            return;
        }
        // One array serves all the records: a row function gets it filled anew each time and must
        // not keep references or text views into it for the next record.
        std::array<Value, kFieldCount + 1> values;
        RecordContext& context = currentRecordContext();
        stopWalk = false;
        // Any answer but None ends the walk. stopWalk is looked at after the step to the next
        // record, so one more record is fetched after it is set, but row is not called for it.
        for (auto step = cursor->navigate(FindOperation::First); step == DataFileError::None && !stopWalk;
             step = cursor->navigate(FindOperation::Next)) {
            for (int field = 1; field <= kFieldCount; ++field)
                context.getItemValue(spec.columns[static_cast<size_t>(field)], DataType::AsStored, kNoSubtype,
                                     values[static_cast<size_t>(field)]);
            row(values);
        }
    }

    // Makes the file that exportRun should match, with the writer for that format. The numbers
    // differ, so one writer runs at most.
    double handWritten(int number, const std::filesystem::path& file) {
        return timed([&] {
            HandFile out(file.string());
            if (number == kDelimited || number == kTabs) writeDelimited(out, number == kTabs ? '\t' : ',');
            if (number == kLines) writeLines(out);
            if (number == kDif) writeDif(out);
            if (number == kSylk) writeSylk(out);
            if (number == kDbase) writeDbase(out);
            if (number == kWorksheet) writeWorksheet(out);
            if (number == kTransfer) writeTransfer(out);
        });
    }

    /// The little-endian bytes of a number.
    template <typename Number>
    static std::string_view little(Number number, std::array<char, 8>& room) {
        // The bytes are put into the caller's room and the view points there, so it holds only
        // until room is used again; callers append or put it at once. As a uint16_t, 513 gives the
        // bytes 01 02.
        storeLittle<Number>(MutableBytes(reinterpret_cast<uint8_t*>(room.data()), sizeof(Number)), 0, number);
        return {room.data(), sizeof(Number)};
    }
    template <typename Number>
    static std::string_view big(Number number, std::array<char, 8>& room) {
        // The same use of room with the high byte first: as a uint16_t, 258 gives the bytes 01 02.
        // The transfer file's lengths and counts are written this way.
        storeBig<Number>(MutableBytes(reinterpret_cast<uint8_t*>(room.data()), sizeof(Number)), 0, number);
        return {room.data(), sizeof(Number)};
    }

    /// The table's header block with its record count.
    static std::string dbaseHeader(int32_t records, uint16_t recordLength) {
        std::string header(32, '\0');
        std::array<char, 8> room{};
        header[0] = 3;
        header.replace(4, 4, little<uint32_t>(static_cast<uint32_t>(records), room));
        // The length of everything before the first record: 32 bytes here, 32 for each of the five
        // fields and 32 for the closing block, 224 in all. It must change if writeDbase puts out
        // more or fewer blocks.
        header.replace(8, 2, little<uint16_t>(32 * (kFieldCount + 2), room));
        header.replace(10, 2, little<uint16_t>(recordLength, room));
        return header;
    }

    void writeDbase(HandFile& out) {
        // name C 30, amount N 19, count N 19, placed D 8, paid L 1; the decimals are the fields' subtypes.
        constexpr std::array<std::pair<char, uint8_t>, kFieldCount + 1> kFields = {
            {{0, 0}, {'C', 30}, {'N', 19}, {'N', 19}, {'D', 8}, {'L', 1}}};
        // Starts at 1 for the byte before the first field, which marks deleted records and stays
        // blank here. With the five widths a record has 1 + 30 + 19 + 19 + 8 + 1 = 78 bytes.
        uint16_t recordLength = 1;
        for (int field = 1; field <= kFieldCount; ++field) recordLength += kFields[static_cast<size_t>(field)].second;
        // The number of records is known only after the walk, so a header with 0 holds the place;
        // the real one has the same 32 bytes and is written over it at the end.
        out.put(dbaseHeader(0, recordLength));
        for (int field = 1; field <= kFieldCount; ++field) {
            const ItemRef& item = spec.columns[static_cast<size_t>(field)];
            std::string block(32, '\0');
            // Names are cut to 10 characters, which leaves byte 10 as the closing zero before the
            // type letter in byte 11.
            const std::string name(itemNames().getItemName(item).view().substr(0, 10));
            block.replace(0, name.size(), name);
            block[11] = kFields[static_cast<size_t>(field)].first;
            block[16] = static_cast<char>(kFields[static_cast<size_t>(field)].second);
            block[17] = static_cast<char>(currentItems().getItemType(item).subtype);
            out.put(block);
        }
        out.put(std::string(1, '\r') + std::string(31, '\0'));
        const char falseLetter = resourceText(TextId{10300}).front();
        const char trueLetter = resourceText(TextId{10301}).front();
        std::string record;
        int32_t records = 0;
        walk([&](auto& values) {
            ++records;
            // Starting from blanks pads each field on the right and leaves a missing date as eight
            // blanks. Every replacement below puts in as many bytes as it takes out, so the record
            // keeps its length.
            record.assign(recordLength, ' ');
            size_t at = 1;
            for (int field = 1; field <= kFieldCount; ++field) {
                Value& value = values[static_cast<size_t>(field)];
                const size_t length = kFields[static_cast<size_t>(field)].second;
                // Dates are written as year, month and day without separators, 19970808 for record
                // 7, and not as the text that the value itself would give.
                if (field == 4) {
                    const DateTime date = value.getDate();
                    if (date.hasDate)
                        record.replace(at, 8, fmt::format("{}{:02}{:02}", date.year, date.month, date.day));
                } else if (field == 5) {
                    record[at] = value.getBoolean() == BooleanState::True ? trueLetter : falseLetter;
                } else {
                    const std::string_view text = value.toText().view();
                    // Both counts are cut to the field's width, so a longer text loses its end and
                    // does not push the following fields along.
                    record.replace(at, std::min(text.size(), length), text.substr(0, length));
                }
                at += length;
            }
            out.put(record);
        });
        // The end-of-file byte of a dBASE table. It goes out before the header is rewritten,
        // though rewrite would not disturb later appends.
        out.put("\x1a");
        out.rewrite(0, dbaseHeader(records, recordLength));
    }

    void writeWorksheet(HandFile& out) {
        std::array<char, 8> room{};
        // The first record of the sheet: type 0, length 2, version 0x0404, each with the low byte
        // first. The length 6 has to be given, because a view made from the literal alone would
        // end at its first zero byte.
        out.put(std::string_view("\0\0\x02\0\x04\x04", 6));
        uint16_t row = 0;
        std::string cell;
        bool full = false;
        walk([&](auto& values) {
            for (int field = 1; field <= kFieldCount; ++field) {
                Value& value = values[static_cast<size_t>(field)];
                // Each cell begins with five bytes: one for the format, two for the column and two
                // for the row, both counted from 0.
                cell.assign("\xFF");
                cell += little<uint16_t>(static_cast<uint16_t>(field - 1), room);
                cell += little<uint16_t>(row, room);
                // Only Number values become numeric cells, with a body of 5 + 8 = 13 bytes, the
                // 0x0D in the record's head. Everything else, Integer values included, is written
                // as a label.
                if (value.type() == DataType::Number) {
                    out.put(std::string_view("\x0E\0\x0D\0", 4));
                    cell += little<double>(value.getNumber(nullptr), room);
                } else {
                    cell += '\'';
                    cell += value.textPointer();
                    cell += '\0';
                    // A label is the five bytes, a quote mark for left alignment, the text and a
                    // zero: "customer 0001234" makes 5 + 1 + 16 + 1 = 23 bytes. The limit of 247
                    // is far from the texts that fill() makes.
                    cell.resize(std::min<size_t>(cell.size(), 5 + 242));
                    // Starts behind the five leading bytes, since column and row are numbers and
                    // must not be translated as characters.
                    for (size_t at = 5; at < cell.size(); ++at)
                        cell[at] = static_cast<char>(WorksheetFormat::toSheetCharacter(static_cast<uint8_t>(cell[at])));
                    out.put(std::string_view("\x0F\0", 2));
                    out.put(little<uint16_t>(static_cast<uint16_t>(cell.size()), room));
                }
                out.put(cell);
            }
            // The row after the last that the worksheet counts is written, and ends the export.
            full = stopWalk = row == kWorksheetRows;
            // Rows run from 0 to 32,000, which makes 32,001 of them, and the walk stops there, so
            // the 16-bit counter cannot overflow.
            ++row;
        });
        // The closing record is written only when the records ran out before the sheet was full. A
        // full sheet ends without it, just as the export that breaks off with an error.
        if (!full) out.put(std::string_view("\x01\0\0\0", 4));
    }

    /// A record of the transfer file: its tag, its length in one, three or five bytes, and its data.
    static void transferRecord(HandFile& out, uint8_t tag, std::string_view data) {
        std::array<char, 8> room{};
        // The second byte is the length only if that is 252 or less; the longer forms put out the
        // tag alone from here and then their own length.
        const char head[] = {static_cast<char>(tag), static_cast<char>(data.size())};
        // A text of 16 bytes goes out as tag, 10 and the text, in hexadecimal; one of 300 bytes as
        // tag, FE, 01 2C and the text. Empty data gives the tag and a zero.
        if (data.size() <= 252) {
            out.put({head, 2});
        } else if (data.size() <= 65534) {
            out.put({head, 1});
            out.put("\xFE");
            out.put(big<uint16_t>(static_cast<uint16_t>(data.size()), room));
        } else {
            out.put({head, 1});
            out.put("\xFF");
            out.put(big<uint32_t>(static_cast<uint32_t>(data.size()), room));
        }
        out.put(data);
    }

    // The 08 is the length of what follows: two numbers of two bytes and one of four. The size
    // does not depend on rows, so the header with the final count fits exactly over the first one.
    static std::string transferHeader(int32_t rows) {
        std::array<char, 8> room{};
        std::string header = "\xF0\x08";
        header += big<uint16_t>(2, room);
        header += big<uint16_t>(kFieldCount, room);
        header += big<int32_t>(rows, room);
        return header;
    }

    void writeTransfer(HandFile& out) {
        out.put("ZDT ");
        // -1 stands for the count until the walk is over. The header is rewritten at offset 4,
        // right behind the four letters above.
        out.put(transferHeader(-1));
        for (int field = 1; field <= kFieldCount; ++field)
            transferRecord(out, 241, itemNames().getItemName(spec.columns[static_cast<size_t>(field)]).view());
        transferRecord(out, 242, {});
        // Kept outside the walk so that its memory is used again for each field rather than
        // allocated five million times.
        std::vector<uint8_t> stored;
        int32_t rows = 0;
        walk([&](auto& values) {
            ++rows;
            transferRecord(out, 243, {});
            for (int field = 1; field <= kFieldCount; ++field) {
                const Value& value = values[static_cast<size_t>(field)];
                // Integer values go out as Int32 and Number values as Double, whatever their
                // subtype; the other types use the code of their own type and subtype. The code
                // then serves as the record's tag.
                const StorageCode code = value.type() == DataType::Integer ? StorageCode::Int32
                                         : value.type() == DataType::Number
                                             ? StorageCode::Double
                                             : storageCodeFor(value.type(), value.subtype());
                stored.resize(value.storedFieldLength(code, true));
                const size_t used = value.toStoredField(code, true, stored);
                transferRecord(out, static_cast<uint8_t>(code), {reinterpret_cast<const char*>(stored.data()), used});
            }
        });
        transferRecord(out, 244, {});
        out.rewrite(4, transferHeader(rows));
    }

    // The separator stands between fields and not after the last one. Texts are written as they
    // are, without quotes, which rowsOf relies on when it splits at commas.
    void writeDelimited(HandFile& out, char separator) {
        walk([&](auto& values) {
            for (int field = 1; field <= kFieldCount; ++field) {
                out.put(values[static_cast<size_t>(field)].textPointer());
                if (field < kFieldCount) out.put({&separator, 1});
            }
            out.put("\r\n");
        });
    }

    // Each value takes a line of its own, so a record is five lines with nothing to mark where the
    // next begins.
    void writeLines(HandFile& out) {
        walk([&](auto& values) {
            for (int field = 1; field <= kFieldCount; ++field)
                out.line(values[static_cast<size_t>(field)].textPointer());
        });
    }

    void writeDif(HandFile& out) {
        out.line("TABLE");
        out.line("0,1");
        out.line(fmt::format("\"{}\"", resourceText(TextId{1})));
        out.line("VECTORS");
        out.line(fmt::format("0,{}", kFieldCount));
        out.line("\"\"");
        // Noted before the TUPLES lines go out, since the names above them and the title could
        // have any length.
        const int64_t tuples = out.position();
        out.line("TUPLES");
        out.line("0,0000000000");
        out.line("\"\"");
        for (int field = 1; field <= kFieldCount; ++field) {
            out.line("LABEL");
            out.line(fmt::format("{},1", field));
            out.line(fmt::format("\"{}\"", itemNames().getItemName(spec.columns[static_cast<size_t>(field)]).view()));
        }
        out.line("DATA");
        out.line("0,0");
        out.line("\"\"");
        int32_t rows = 0;
        walk([&](auto& values) {
            ++rows;
            out.line("-1,0");
            out.line("BOT");
            for (int field = 1; field <= kFieldCount; ++field) {
                Value& value = values[static_cast<size_t>(field)];
                // Number values stand bare after "0,", with a V on the next line; all others,
                // Integer values included, are quoted texts under "1,0".
                if (value.type() == DataType::Number) {
                    out.put("0,");
                    out.line(value.textPointer());
                    out.line("V");
                } else {
                    out.line("1,0");
                    out.put("\"");
                    out.put(value.textPointer());
                    out.line("\"");
                }
            }
        });
        out.line("-1,0");
        out.line("EOD");
        // Ten digits hold any int32_t, so the new lines are as long as the placeholder and what
        // follows stays put: 1,000,000 rows are written as 0,0001000000.
        out.rewrite(tuples, fmt::format("TUPLES\r\n0,{:010}\r\n", rows));
    }

    void writeSylk(HandFile& out) {
        out.line("ID;P05");
        const int64_t bounds = out.position();
        out.line(fmt::format("B;Y{:010};X{}", 0, kFieldCount));
        int32_t rows = 0;
        walk([&](auto& values) {
            ++rows;
            for (int field = 1; field <= kFieldCount; ++field) {
                Value& value = values[static_cast<size_t>(field)];
                // The row number is given with the first cell alone, and the cells after it stay
                // in that row: row 3 begins with C;Y3;X1;K and goes on with C;X2;K.
                out.put(field == 1 ? fmt::format("C;Y{};X1;K", rows) : fmt::format("C;X{};K", field));
                if (value.type() == DataType::Number) {
                    out.line(value.textPointer());
                } else {
                    out.put("\"");
                    out.put(value.textPointer());
                    out.line("\"");
                }
            }
        });
        out.line("E");
        out.rewrite(bounds, fmt::format("B;Y{:010};X{}", rows, kFieldCount));
    }

    // Reads the file that the delimited export left into Copies, so that export has to run first.
    // Copies is empty only for the first call.
    double importRun(const std::filesystem::path& file) {
        OutputDestinations destinations(host);
        return timed([&] {
            destinations.openReportDestination(DestinationCode::ImportFile, file.string());
            std::unique_ptr<ExchangeFormat> format;
            makeExchangeFormat(format, kDelimited, destinations, settings);
            format->setSpec(ExchangeFormat::Direction::ReadFirstMode, &copySpec);
            format->attach(DestinationCode::ImportFile, &destinations.destinationFile(DestinationCode::ImportFile),
                           false);
            // The header is read before the rows, and a header that fails leaves the rows unread.
            ok = ok && format->readHeader({&library, 0, 0}) == ExchangeResult::Done &&
                 importIntoFileClass(*format) == ExchangeResult::Done;
            format.reset();
            destinations.closeReportDestination(DestinationCode::ImportFile);
        });
    }

    /// The records of the delimited file, already in memory as their texts, written to the copies by hand.
    double handImport(const std::vector<std::array<std::string, kFieldCount + 1>>& rows) {
        return timed([&] {
            // As the import does, in the spare context.
            useSpareRecordContext();
            // Fetched after the switch, so that it is the spare context and not the main one.
            RecordContext& context = currentRecordContext();
            Value value;
            for (const auto& row : rows) {
                context.clearRecord(written);
                for (int16_t field = 1; field <= kFieldCount; ++field) {
                    // Every field is handed over as text, as it stood in the file, so turning
                    // texts into numbers, dates and booleans is part of the loop's time.
                    value.setText(row[static_cast<size_t>(field)]);
                    context.setItemValue({written.scope(), written.groupCode(), field}, value);
                }
                ok = ok && context.writeRecord(Write::Insert, written, Wait::Yes) == DataFileError::None;
            }
            ok = ok && context.endOperation(true) == DataFileError::None;
            // Back to the main context, so that whatever runs next finds the one that the exports
            // used.
            useMainRecordContext();
        });
    }

    // Members are made in this order and destroyed in the reverse one. The folder comes first so
    // that it outlasts the library and data file in it, and each Scope follows the object that it
    // makes current.
    test::TempDir folder;
    // Starts the record contexts while the members are being made, ahead of the services and the
    // library below; a call in Bench's constructor body would come after them. ~Bench stops them.
    struct Started {
        Started() { startRecordContexts(); }
    } started;
    MethodEngineServices services{dataClient()};
    CurrentDataFile application;
    Service<ApplicationLayer>::Scope current{application};
    NoAlerts alerts;
    Service<AlertPresenter>::Scope noAlerts{alerts};
    LibraryFile library{dataClient()};
    test::RecordingHost host;
    ExchangeSettings settings;
    ItemRef orders, copies, written;
    ExchangeSpec spec, copySpec;
    bool ok = false;
    /// Set by a walk's row to stop the walk after it.
    bool stopWalk = false;
};

// Splits the delimited text into rows, with the fields in places 1 to 5. Each row must end with a
// line end and hold four commas, none of them inside a value, as writeDelimited's rows do.
std::vector<std::array<std::string, kFieldCount + 1>> rowsOf(const std::string& text) {
    std::vector<std::array<std::string, kFieldCount + 1>> rows;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        std::array<std::string, kFieldCount + 1> row;
        size_t at = start;
        for (int field = 1; field <= kFieldCount; ++field) {
            // The last field ends at the line end instead of a comma. In "ab,c" the first field
            // runs from 0 to the comma at 2, and the next one starts at 3.
            const size_t comma = field < kFieldCount ? text.find(',', at) : end;
            row[static_cast<size_t>(field)] = text.substr(at, comma - at);
            at = comma + 1;
        }
        rows.push_back(std::move(row));
        start = end + 2;
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    // Names given on the command line run those formats alone, and no import.
    const std::vector<std::string_view> only(argv + 1, argv + argc);
    const auto chosen = [&](std::string_view name) { return only.empty() || std::ranges::count(only, name) > 0; };
    Bench bench;
    if (!bench.ok) {
        fmt::print("exchange: the library or the data file could not be made\n");
        return 1;
    }
    bool within = true;
    const std::pair<int, const char*> formats[] = {
        {kDif, "DIF"},  {kSylk, "SYLK"},   {kDbase, "dBASE"},      {kWorksheet, "worksheet"}, {kDelimited, "delimited"},
        {kTabs, "tab"}, {kLines, "lines"}, {kTransfer, "transfer"}};
    for (const auto& [number, name] : formats) {
        if (!chosen(name)) continue;
        const auto exported = bench.folder / fmt::format("export{}", number);
        const auto hand = bench.folder / fmt::format("hand{}", number);
        // The machine may be busy: each side's best of a few runs, taken in turns.
        double handTime = std::numeric_limits<double>::max();
        // Both start from the largest double, so the first run always replaces it.
        double exportTime = handTime;
        for (int run = 0; run < kRuns; ++run) {
            handTime = std::min(handTime, bench.handWritten(number, hand));
            exportTime = std::min(exportTime, bench.exportRun(number, exported));
        }
        // The files compared are those that the last run of each side left; the comparison itself
        // is not timed.
        const bool same = readWhole(exported) == readWhole(hand);
        // A loop too quick for the clock gives a ratio of 0 instead of a division by zero.
        const double ratio = handTime > 0 ? exportTime / handTime : 0;
        within = within && same && ratio <= kMostRatio;
        fmt::print(
            "export of {} records as {}: {:.3f} s, hand-written loop {:.3f} s, ratio {:.2f} (at most {:.1f}){}\n",
            number == kWorksheet ? kWorksheetRows + 1 : kRecords, name, exportTime, handTime, ratio, kMostRatio,
            same ? "" : ", THE BYTES DIFFER");
    }
    // With names given, the delimited file may not have been exported, so the import below would
    // have nothing to read.
    if (!only.empty()) return bench.ok && within ? 0 : 1;
    const auto delimited = bench.folder / fmt::format("export{}", kDelimited);
    // Read and split before any clock starts: handImport times only the writing of the rows.
    const auto rows = rowsOf(readWhole(delimited));
    const double handTime = bench.handImport(rows);
    const double importTime = bench.importRun(delimited);
    const double ratio = handTime > 0 ? importTime / handTime : 0;
    fmt::print(
        "import of {} delimited rows into an empty file class: {:.3f} s, hand-written loop {:.3f} s, ratio {:.2f} (at "
        "most {:.1f})\n",
        rows.size(), importTime, handTime, ratio, kMostRatio);
    return bench.ok ? 0 : 1;
}
