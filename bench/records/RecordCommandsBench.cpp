// The record and list commands against hand-written loops over the same 1,000,000 records: building a list of every
// record (269) against a walk of the same record set that fills the same cells; finding the first record and stepping
// to the end (60, then 65) against a cursor over the same index; and searching a list of 1,000,000 lines to select
// the lines that pass (279) against testing each line with the search. Each command is to take at most 1.2, 1.3 and
// 1.2 times its loop.

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/CommandFrame.h"
#include "runtime/datafiles/commands/FindCommands.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/datafiles/commands/RecordCommands.h"
#include "runtime/datafiles/commands/SearchCommands.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "tests/support/Files.h"

namespace {

using namespace pardo;

constexpr int32_t kRecords = 1000000;
/// Records are committed in groups of this many as the file fills.
constexpr int32_t kRecordsPerCommit = 1000;
/// An amount that about half the records stay below.
constexpr int32_t kSearchLimit = 500000;

/// The steps, the list search and their loops run this many times, in turn, and the best time of each counts: each
/// takes under a second, so one run of each is at the mercy of whatever else the machine does meanwhile.
constexpr int kRounds = 5;

constexpr double kBuildLimit = 1.2;
constexpr double kStepLimit = 1.3;
constexpr double kSearchListLimit = 1.2;

constexpr std::string_view kLibraryText =
    "class 1 Items\n"
    "    field id (Sequence)\n"
    "    field amount (Long integer) indexed\n"
    "    field code (Character 10)\n"
    "class 5 Bench\n"
    "    variables\n"
    "        Class variable rows (List)\n";

template <class Work>
double secondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// A library with a file class in a data file of 1,000,000 records, and a list variable to build lists in.
class Shop {
public:
    explicit Shop(const test::TempDir& folder) {
        registerRecordCommands();
        const std::string path = (folder / "bench.lbs").string();
        library_text::LibraryEntry entry;
        m_ready = !library_text::parse(kLibraryText, entry) &&
                  m_library.open(path, {}, {.create = true}) == DataFileError::None &&
                  !library_text::build(m_library, entry) && m_library.saveChangedClasses() == DataFileError::None;
        const auto bench = m_library.findClass("Bench", {.includeOrdinary = true, .includeAll = true});
        m_ready = m_ready && bench;
        if (!m_ready) return;
        m_method = std::make_unique<MethodScope>(&m_library, bench->number, 0);
        scope = m_method->itemScope();
        const std::string dataPath = (folder / "bench.df1").string();
        const auto items = resolveClassReference(scope, "Items");
        m_ready = items && createDataFile(dataPath) == DataFileError::None &&
                  openDataFile(m_file, dataPath) == DataFileError::None;
        if (!m_ready) return;
        mainFile = *items;
        (void)setFileClassDataFile(mainFile.scope(), mainFile.groupCode(), m_file);
        setApplicationMainFile(mainFile);
        amount = ItemRef(mainFile.scope(), mainFile.groupCode(), 2);
        id = ItemRef(mainFile.scope(), mainFile.groupCode(), 1);
        rows = itemNames().findItemByName(scope, "rows", {}).value_or(ItemRef());
        setApplicationCurrentList(rows);
        m_ready = !rows.isEmpty() && fill();
    }
    ~Shop() {
        setApplicationCurrentList({});
        setApplicationMainFile({});
        recordCommandState().setCurrentSearch();
        if (m_file) closeDataFile(*m_file);
        (void)m_library.close();
    }

    bool ready() const { return m_ready; }

    /// The list of the benchmark, with columns for the number and the amount and no lines.
    ListRef emptyList() {
        ListRef list;
        list.bindToItem(rows);
        list.define(ListKind::Variable);
        (void)list.addColumn(1, id);
        (void)list.addColumn(2, amount);
        (void)list.setMaxLines(kRecords);
        return list;
    }

    int16_t run(CommandNumber command, const std::function<void(EditableCommandLine&)>& setup) {
        EditableCommandLine line(command);
        setup(line);
        return commandHandler(command)(line, scope);
    }

    ItemScope scope;
    ItemRef mainFile;
    ItemRef id;
    ItemRef amount;
    ItemRef rows;

private:
    /// Amounts in an order of their own, so that the index is not the order of insertion.
    bool fill() {
        RecordContext& context = currentRecordContext();
        for (int32_t n = 1; n <= kRecords; ++n) {
            context.clearRecord(mainFile);
            context.setItemValue(amount, Value::ofInt(static_cast<int32_t>((int64_t{n} * 7919) % 1000003)));
            if (context.writeRecord(Write::Insert, mainFile, Wait::No) != DataFileError::None) return false;
            if (n % kRecordsPerCommit == 0 && context.endOperation(true) != DataFileError::None) return false;
        }
        return context.endOperation(true) == DataFileError::None;
    }

    /// The record contexts live as long as the shop: everything below works in them.
    struct Contexts {
        Contexts() { startRecordContexts(); }
        ~Contexts() { stopRecordContexts(); }
        Contexts(const Contexts&) = delete;
        Contexts& operator=(const Contexts&) = delete;
    };

    Contexts m_contexts;
    MethodEngineServices m_services{dataClient()};
    MethodExecutionServices m_execution;
    LibraryFile m_library{dataClient()};
    std::unique_ptr<MethodScope> m_method;
    DataFileHandle* m_file = nullptr;
    bool m_ready = false;
};

/// A line in the form in which a loaded method runs it, with the code that it is read from.
struct LoadedLine {
    explicit LoadedLine(const EditableCommandLine& written) {
        code.setSize(written.encodedSize());
        written.encode(code.mutableBytes());
        (void)line.decode(code, 0);
    }

    MemHandle code;
    MethodLine line;
};

struct Pair {
    const char* what;
    double command = 0;
    double loop = 0;
    double limit = 0;
    bool same = false;
};

/// One side of a pair: the work that is timed, and how many records or lines it reached, counted afterwards.
struct Side {
    std::function<void()> run;
    std::function<int32_t()> reached;
};

/// Times the loop and the command kRounds times in turn, each after `reset`, and keeps the best time of each. The
/// pair is the same when both sides reach as many every time; gives that number.
int32_t timeInRounds(Pair& pair, const Side& command, const Side& loop, const std::function<void()>& reset) {
    int32_t reached = 0;
    pair.same = true;
    for (int round = 0; round < kRounds; ++round) {
        reset();
        const double loopTime = secondsOf(loop.run);
        const int32_t walked = loop.reached();
        reset();
        const double commandTime = secondsOf(command.run);
        reached = command.reached();
        pair.loop = round == 0 ? loopTime : std::min(pair.loop, loopTime);
        pair.command = round == 0 ? commandTime : std::min(pair.command, commandTime);
        pair.same = pair.same && reached == walked;
    }
    return reached;
}

Pair buildList(Shop& shop) {
    Pair pair{"269 builds a list of every record", 0, 0, kBuildLimit};
    ListRef list = shop.emptyList();
    pair.command = secondsOf([&] {
        (void)shop.run(list_command::kBuildFromFile, [&](EditableCommandLine& line) { line.setValue(shop.amount); });
    });
    const int32_t built = list.rowCount();
    list = shop.emptyList();
    pair.loop = secondsOf([&] {
        useSpareRecordContext();
        std::unique_ptr<RecordCursor> cursor;
        RecordSetOptions options;
        options.indexField = shop.amount;
        if (openRecordSet(true, shop.mainFile, std::move(options), cursor) != DataFileError::None) return;
        for (DataFileError moved = cursor->navigate(FindOperation::First); moved == DataFileError::None;
             moved = cursor->navigate(FindOperation::Next)) {
            const int32_t row = list.insertRow(list.rowCount() + 1);
            (void)list.storeItemsToRow(nullptr, row, shop.scope);
        }
        cursor.reset();
        useMainRecordContext();
    });
    pair.same = built == kRecords && list.rowCount() == kRecords;
    return pair;
}

Pair stepRecords(Shop& shop) {
    Pair pair{"60 then 65 to the end", 0, 0, kStepLimit};
    // As in a method, each line is loaded once and runs as often as the method comes to it.
    EditableCommandLine written(find_command::kFirst);
    written.setValue(shop.amount);
    LoadedLine first(written);
    written.setCommand(find_command::kNext);
    LoadedLine next(written);
    const auto findFirst = commandHandler(find_command::kFirst);
    const auto findNext = commandHandler(find_command::kNext);
    int32_t stepped = 0;
    int32_t walked = 0;
    const auto commands = [&] {
        for (int16_t result = findFirst(first.line, shop.scope); result == 0 && execution().commandFlag;
             result = findNext(next.line, shop.scope))
            ++stepped;
    };
    const auto loop = [&] {
        // The steps wait for records that another user holds, as those of the commands do.
        const StepOptions step = record_command::stepOptions();
        std::unique_ptr<RecordCursor> cursor;
        RecordSetOptions options;
        options.indexField = shop.amount;
        if (openRecordSet(true, shop.mainFile, std::move(options), cursor) != DataFileError::None) return;
        for (DataFileError moved = cursor->navigate(FindOperation::First, step); moved == DataFileError::None;
             moved = cursor->navigate(FindOperation::Next, step))
            ++walked;
    };
    const int32_t reached = timeInRounds(pair, {commands, [&] { return stepped; }}, {loop, [&] { return walked; }},
                                         [&] { stepped = walked = 0; });
    pair.same = pair.same && reached == kRecords;
    return pair;
}

Pair searchList(Shop& shop) {
    Pair pair{"279 selects the lines that pass the search", 0, 0, kSearchListLimit};
    ListRef list = shop.emptyList();
    (void)shop.run(list_command::kBuildFromFile, [&](EditableCommandLine& line) { line.setValue(shop.amount); });
    (void)shop.run(search_command::kSearchCalculation, [&](EditableCommandLine& line) {
        (void)line.setParameterFromText(shop.scope, 0, kindByte(ParameterKind::Calculation),
                                        fmt::format("amount<{}", kSearchLimit));
    });
    int32_t passed = 0;
    const auto command = [&] {
        (void)shop.run(list_command::kSearch, [](EditableCommandLine& line) {
            line.setOption(1);
            line.setOption(3);
        });
    };
    const auto selected = [&] {
        int32_t count = 0;
        for (int32_t row = 1; row <= list.rowCount(); ++row) count += list.isRowFlagSet(row) ? 1 : 0;
        return count;
    };
    const auto loop = [&] {
        if (compileSearch(true, SearchMode::OneRecord) != 0) return;
        std::unique_ptr<SearchSpec> search = copyOfCompiledSearch();
        RecordContext& context = currentRecordContext();
        for (int32_t row = 1; row <= list.rowCount(); ++row) {
            (void)list.setCurrentRow(row);
            (void)list.loadRowToItems(nullptr, row, shop.scope);
            if (search->testSearch(context) != ErrorCode::None) continue;
            (void)list.setRowFlag(row, true);
            ++passed;
        }
    };
    const auto unselect = [&] {
        passed = 0;
        for (int32_t row = 1; row <= list.rowCount(); ++row) (void)list.setRowFlag(row, false);
    };
    const int32_t reached = timeInRounds(pair, {command, selected}, {loop, [&] { return passed; }}, unselect);
    pair.same = pair.same && reached > 0 && reached < kRecords;
    return pair;
}

}  // namespace

int main() {
    const test::TempDir folder;
    Shop shop(folder);
    if (!shop.ready()) {
        std::fprintf(stderr, "records bench: the data file could not be filled\n");
        return 1;
    }
    bool met = true;
    for (const Pair& pair : {buildList(shop), stepRecords(shop), searchList(shop)}) {
        const double ratio = pair.loop > 0 ? pair.command / pair.loop : 0;
        fmt::print("records: {}: command {:.3f} s, loop {:.3f} s, ratio {:.2f} (at most {:.1f}){}\n", pair.what,
                   pair.command, pair.loop, ratio, pair.limit, pair.same ? "" : "; the results differ");
        met = met && pair.same;
    }
    return met ? 0 : 1;
}
