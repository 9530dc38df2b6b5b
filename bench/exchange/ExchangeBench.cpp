// Exports of 1,000,000 records of a data file in the text formats, each against a loop written by hand that walks the
// same records and writes the same bytes through one 64 KB buffer; and the import of the delimited file into an empty
// file class against a loop that writes the same records itself.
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
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/exchange/ExchangeFormats.h"
#include "runtime/exchange/engine/ExchangeEngine.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/shell/app/Alerts.h"
#include "tests/support/Files.h"

namespace {

using namespace pardo;

constexpr double kMostRatio = 1.3;
constexpr int kRecords = 1'000'000;
constexpr size_t kBufferSize = 64 * 1024;
constexpr int kFieldCount = 5;
constexpr int kRuns = 3;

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

constexpr int kDif = 1, kSylk = 2, kDelimited = 5, kTabs = 6, kLines = 7;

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
    explicit HandFile(const std::string& path) : m_descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644)) {
        m_buffer.reserve(kBufferSize);
    }
    ~HandFile() {
        flush();
        ::close(m_descriptor);
    }
    HandFile(const HandFile&) = delete;
    HandFile& operator=(const HandFile&) = delete;

    void put(std::string_view bytes) {
        if (m_buffer.size() + bytes.size() > kBufferSize) flush();
        m_buffer.append(bytes);
    }
    void line(std::string_view text) {
        put(text);
        put("\r\n");
    }
    int64_t position() const { return m_written + static_cast<int64_t>(m_buffer.size()); }
    /// After a flush: bytes written in place.
    void rewrite(int64_t offset, std::string_view bytes) {
        flush();
        (void)!::pwrite(m_descriptor, bytes.data(), bytes.size(), offset);
    }
    void flush() {
        if (m_buffer.empty()) return;
        (void)!::write(m_descriptor, m_buffer.data(), m_buffer.size());
        m_written += static_cast<int64_t>(m_buffer.size());
        m_buffer.clear();
    }

private:
    int m_descriptor;
    std::string m_buffer;
    int64_t m_written = 0;
};

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Bench {
    Bench() {
        library_text::LibraryEntry entry;
        const std::string path = (folder / "orders.lbs").string();
        ok = !library_text::parse(kLibrary, entry) && library.open(path, {}, {.create = true}) == DataFileError::None &&
             !library_text::build(library, entry) && library.saveChangedClasses() == DataFileError::None;
        ok = ok && createDataFile((folder / "orders.df1").native()) == DataFileError::None &&
             openDataFile(application.handle, (folder / "orders.df1").native()) == DataFileError::None;
        if (!ok) return;
        registerFileClasses(library);
        orders = classRef("Orders");
        copies = classRef("Copies");
        written = classRef("Written");
        for (int16_t field = 1; field <= kFieldCount; ++field) {
            spec.columns[static_cast<size_t>(field)] = {orders.scope(), orders.groupCode(), field};
            copySpec.columns[static_cast<size_t>(field)] = {copies.scope(), copies.groupCode(), field};
        }
        spec.fileClass = orders;
        spec.columnCount = kFieldCount;
        copySpec.fileClass = copies;
        copySpec.columnCount = kFieldCount;
        fill();
    }
    ~Bench() {
        (void)library.close();
        stopRecordContexts();
    }

    ItemRef classRef(std::string_view name) {
        const auto found = library.findClass(name, {});
        ok = ok && found.has_value();
        return found ? ItemRef{{&library, 0, 0}, static_cast<int32_t>(library.fileClassRecord(found->number)), 0}
                     : ItemRef();
    }

    void fill() {
        RecordContext& context = currentRecordContext();
        Value value;
        for (int n = 0; n < kRecords && ok; ++n) {
            context.clearRecord(orders);
            value.setText(fmt::format("customer {:07}", n));
            context.setItemValue(spec.columns[1], value);
            value.setNumber((n % 100'000) / 4.0, 2);
            context.setItemValue(spec.columns[2], value);
            value.setInt(n);
            context.setItemValue(spec.columns[3], value);
            value.setDate({.year = static_cast<int16_t>(1990 + n % 30),
                           .month = static_cast<int8_t>(1 + n % 12),
                           .day = static_cast<int8_t>(1 + n % 28),
                           .hasDate = true});
            context.setItemValue(spec.columns[4], value);
            value.setBoolean(n % 3 == 0 ? BooleanState::True : BooleanState::False);
            context.setItemValue(spec.columns[5], value);
            ok = context.writeRecord(Write::Insert, orders, Wait::Yes) == DataFileError::None;
        }
        ok = ok && context.endOperation(true) == DataFileError::None;
    }

    /// The processor time that the work takes: the machine may be busy, and the process has one thread.
    static double timed(const std::function<void()>& work) {
        const auto now = [] {
            timespec time{};
            ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
            return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
        };
        const double start = now();
        work();
        return now() - start;
    }

    double exportRun(int number, const std::filesystem::path& file) {
        OutputDestinations destinations(host);
        return timed([&] {
            destinations.openReportDestination(DestinationCode::File, file.string());
            std::unique_ptr<ExchangeFormat> format;
            makeExchangeFormat(format, number, destinations, settings);
            format->setSpec(ExchangeFormat::Direction::Write, &spec);
            format->attach(DestinationCode::File, &destinations.destinationFile(DestinationCode::File), false);
            ok = ok && exportFileClass(*format) == ExchangeResult::Done;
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
        std::array<Value, kFieldCount + 1> values;
        RecordContext& context = currentRecordContext();
        for (auto step = cursor->navigate(FindOperation::First); step == DataFileError::None;
             step = cursor->navigate(FindOperation::Next)) {
            for (int field = 1; field <= kFieldCount; ++field)
                context.getItemValue(spec.columns[static_cast<size_t>(field)], DataType::AsStored, kNoSubtype,
                                     values[static_cast<size_t>(field)]);
            row(values);
        }
    }

    double handWritten(int number, const std::filesystem::path& file) {
        return timed([&] {
            HandFile out(file.string());
            if (number == kDelimited || number == kTabs) writeDelimited(out, number == kTabs ? '\t' : ',');
            if (number == kLines) writeLines(out);
            if (number == kDif) writeDif(out);
            if (number == kSylk) writeSylk(out);
        });
    }

    void writeDelimited(HandFile& out, char separator) {
        walk([&](auto& values) {
            for (int field = 1; field <= kFieldCount; ++field) {
                out.put(values[static_cast<size_t>(field)].textPointer());
                if (field < kFieldCount) out.put({&separator, 1});
            }
            out.put("\r\n");
        });
    }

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

    double importRun(const std::filesystem::path& file) {
        OutputDestinations destinations(host);
        return timed([&] {
            destinations.openReportDestination(DestinationCode::ImportFile, file.string());
            std::unique_ptr<ExchangeFormat> format;
            makeExchangeFormat(format, kDelimited, destinations, settings);
            format->setSpec(ExchangeFormat::Direction::ReadFirstMode, &copySpec);
            format->attach(DestinationCode::ImportFile, &destinations.destinationFile(DestinationCode::ImportFile),
                           false);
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
            RecordContext& context = currentRecordContext();
            Value value;
            for (const auto& row : rows) {
                context.clearRecord(written);
                for (int16_t field = 1; field <= kFieldCount; ++field) {
                    value.setText(row[static_cast<size_t>(field)]);
                    context.setItemValue({written.scope(), written.groupCode(), field}, value);
                }
                ok = ok && context.writeRecord(Write::Insert, written, Wait::Yes) == DataFileError::None;
            }
            ok = ok && context.endOperation(true) == DataFileError::None;
            useMainRecordContext();
        });
    }

    test::TempDir folder;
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
};

std::vector<std::array<std::string, kFieldCount + 1>> rowsOf(const std::string& text) {
    std::vector<std::array<std::string, kFieldCount + 1>> rows;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        std::array<std::string, kFieldCount + 1> row;
        size_t at = start;
        for (int field = 1; field <= kFieldCount; ++field) {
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
        {kDif, "DIF"}, {kSylk, "SYLK"}, {kDelimited, "delimited"}, {kTabs, "tab"}, {kLines, "lines"}};
    for (const auto& [number, name] : formats) {
        if (!chosen(name)) continue;
        const auto exported = bench.folder / fmt::format("export{}", number);
        const auto hand = bench.folder / fmt::format("hand{}", number);
        // The machine may be busy: each side's best of a few runs, taken in turns.
        double handTime = std::numeric_limits<double>::max();
        double exportTime = handTime;
        for (int run = 0; run < kRuns; ++run) {
            handTime = std::min(handTime, bench.handWritten(number, hand));
            exportTime = std::min(exportTime, bench.exportRun(number, exported));
        }
        const bool same = readWhole(exported) == readWhole(hand);
        const double ratio = handTime > 0 ? exportTime / handTime : 0;
        within = within && same && ratio <= kMostRatio;
        fmt::print(
            "export of {} records as {}: {:.3f} s, hand-written loop {:.3f} s, ratio {:.2f} (at most {:.1f}){}\n",
            kRecords, name, exportTime, handTime, ratio, kMostRatio, same ? "" : ", THE BYTES DIFFER");
    }
    if (!only.empty()) return bench.ok && within ? 0 : 1;
    const auto delimited = bench.folder / fmt::format("export{}", kDelimited);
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
