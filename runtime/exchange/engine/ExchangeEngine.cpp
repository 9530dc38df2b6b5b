#include "runtime/exchange/engine/ExchangeEngine.h"

#include <utility>
#include <vector>

#include "runtime/datafiles/client/ItemHooks.h"
#include "runtime/datafiles/commands/SearchPrompt.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/exchange/ExchangeFormats.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr TextId kExportingText{17000};
constexpr TextId kExportedText{17006};
constexpr TextId kExportStoppedText{17007};
constexpr TextId kImportingNewText{18000};
constexpr TextId kImportingByKeyText{18001};
constexpr TextId kImportedText{18002};
constexpr TextId kImportStoppedText{18003};
constexpr TextId kSkipExistingRowQuestion{18005};
constexpr TextId kRowNotWrittenQuestion{18007};

/// The working message counts in steps of this many records, and the user break is asked for at most this often.
constexpr int32_t kCountStep = 20;
constexpr int kBreakPollTicks = 20;
constexpr int32_t kFirstErrorWithMessage = 100;

bool isQuiet(ExchangeResult result) {
    return static_cast<int32_t>(result) < kFirstErrorWithMessage;
}

/// The resource text with its "$" replaced.
std::string withDollar(TextId text, std::string_view replacement) {
    std::string result(resourceText(text));
    if (const size_t dollar = result.find('$'); dollar != std::string::npos) result.replace(dollar, 1, replacement);
    return result;
}

void showCount(TextId text, int32_t count) {
    alertMessage(0, withDollar(text, std::to_string(count)));
}

bool isEmptyColumn(const ItemRef& item) {
    return item.isEmpty();
}

/// The highest column that names an item.
int16_t highestColumn(const ExchangeSpec& spec) {
    for (int column = ExchangeSpec::kMaxColumns; column > 0; --column) {
        if (!isEmptyColumn(spec.columns[static_cast<size_t>(column)])) return static_cast<int16_t>(column);
    }
    return 0;
}

ClassKind kindOfClass(const ItemRef& fileClass) {
    ClassDescriptor* descriptor = dataClient().findClass(fileClass);
    return descriptor ? currentRecordContext().classKind(*descriptor) : ClassKind::Unavailable;
}

/// While an export runs, numbers are written with the exchange decimal separator.
class ExchangeSeparator {
public:
    explicit ExchangeSeparator(char separator) : m_display(std::exchange(settings().decimalSeparator, separator)) {}
    ExchangeSeparator(const ExchangeSeparator&) = delete;
    ExchangeSeparator& operator=(const ExchangeSeparator&) = delete;
    ~ExchangeSeparator() { settings().decimalSeparator = m_display; }

private:
    char m_display;
};

/// The spare record context for the length of a scope; the main one takes over what it leaves pending.
class SpareContext {
public:
    SpareContext() { useSpareRecordContext(); }
    SpareContext(const SpareContext&) = delete;
    SpareContext& operator=(const SpareContext&) = delete;
    ~SpareContext() { useMainRecordContext(); }

    RecordContext& context() const { return currentRecordContext(); }
};

/// Raises the working message's counter once every kCountStep calls.
void countOne(int32_t& count) {
    if (++count % kCountStep == 0) host().setWorkingMessageCount(kCountStep, true);
}

/// Whether the user asks to stop, polled once a counting step of rows: a step takes far less than the poll's ticks,
/// and reading the clock for every row would cost more than the poll saves.
bool breakAsked(int32_t rows) {
    return rows % kCountStep == 0 && pollUserBreak(false, kBreakPollTicks);
}

/// One export: the records of the file class, one row each, in the order of the sort column.
class ExportRun {
public:
    ExportRun(ExchangeFormat& format, std::unique_ptr<SearchSpec> search)
        : m_format(format), m_spec(format.spec()), m_search(std::move(search)) {}

    ExchangeResult run() {
        const ExchangeSeparator separator(m_format.settings().exchangeSeparator);
        const WorkingMessage working(kExportingText);
        const WaitCursor busy;
        const SpareContext spare;
        ExchangeResult result = openRecords(spare.context());
        if (result == ExchangeResult::Done) result = m_format.writeHeader();
        if (result == ExchangeResult::Done) result = writeRecords(spare.context());
        if (result == ExchangeResult::DataEnded || result == ExchangeResult::UserBreak) {
            // A user break still ends the file properly, and stays the result unless that fails.
            const ExchangeResult ended = m_format.writeEnd();
            if (ended != ExchangeResult::Done) {
                result = ended;
            } else {
                showCount(result == ExchangeResult::UserBreak ? kExportStoppedText : kExportedText, m_records);
                if (result == ExchangeResult::DataEnded) result = ExchangeResult::Done;
            }
        }
        m_cursor.reset();
        return result;
    }

    int32_t records() const { return m_records; }

private:
    ExchangeResult openRecords(RecordContext& context) {
        RecordSetOptions options;
        options.search = std::move(m_search);
        if (m_spec.sortColumn > 0) {
            const ItemRef& sortItem = m_spec.columns[static_cast<size_t>(m_spec.sortColumn)];
            if (isIndexedFieldLinked(context, sortItem, m_spec.fileClass)) options.indexField = sortItem;
        }
        return exchangeResultOf(
            takeDataFileError(openRecordSet(false, m_spec.fileClass, std::move(options), m_cursor)));
    }

    ExchangeResult writeRecords(RecordContext& context) {
        for (DataFileError step = m_cursor->navigate(FindOperation::First);;
             step = m_cursor->navigate(FindOperation::Next)) {
            if (step == DataFileError::EndOfRecords) return ExchangeResult::DataEnded;
            if (step == DataFileError::RecordNotFound) continue;  // deleted since the records were sorted
            if (step != DataFileError::None) return exchangeResultOf(takeDataFileError(step));
            if (breakAsked(m_records)) return ExchangeResult::UserBreak;
            if (const ExchangeResult written = writeRow(context); written != ExchangeResult::Done) return written;
            countOne(m_records);
        }
    }

    ExchangeResult writeRow(RecordContext& context) {
        // A value for each column: each keeps the type and the room of its column from one record to the next.
        m_values.resize(static_cast<size_t>(m_spec.columnCount) + 1);
        for (int column = 1; column <= m_spec.columnCount; ++column) {
            const ItemRef& item = m_spec.columns[static_cast<size_t>(column)];
            Value& value = m_values[static_cast<size_t>(column)];
            if (isEmptyColumn(item))
                value.setEmptyText(DataType::Character, kNoSubtype);
            else
                context.getItemValue(item, DataType::AsStored, kNoSubtype, value);
            if (const ExchangeResult written = m_format.writeValue(column, value); written != ExchangeResult::Done)
                return written;
        }
        return m_format.endRow();
    }

    ExchangeFormat& m_format;
    const ExchangeSpec& m_spec;
    std::unique_ptr<SearchSpec> m_search;
    std::unique_ptr<RecordCursor> m_cursor;
    std::vector<Value> m_values;
    int32_t m_records = 0;
};

/// Assigns without telling those who watch items.
void assignQuietly(RecordContext& context, const ItemRef& item, const Value& value) {
    const QuietAssignments quiet;
    context.setItemValue(item, value);
}

/// One import: a row of the format a record of the file class, with the records of other classes that its columns
/// name found through their indexes, so that the new record connects to them.
class ImportRun {
public:
    explicit ImportRun(ExchangeFormat& format)
        : m_format(format),
          m_spec(format.spec()),
          m_secondMode(format.direction() == ExchangeFormat::Direction::ReadSecondMode) {}

    ExchangeResult run() {
        const WorkingMessage working(m_secondMode ? kImportingByKeyText : kImportingNewText);
        const WaitCursor busy;
        const SpareContext spare;
        RecordContext& context = spare.context();
        describeColumns(context);
        ExchangeResult result = readRows(context);
        const DataFileError pending = context.endOperation(!m_failed);
        if (pending != DataFileError::None && isQuiet(result)) result = exchangeResultOf(takeDataFileError(pending));
        if (isQuiet(result))
            showCount(result == ExchangeResult::UserBreak ? kImportStoppedText : kImportedText, m_rows);
        return result;
    }

private:
    /// What a column does besides giving its value: a column that is the first of another class clears that class's
    /// record first and, when it is an indexed field, finds the record of its value.
    enum class Role : uint8_t { Value = 0, ClearsClass = 1, FindsRecord = 2 };
    struct Column {
        ItemRef item;
        TypeDesc type;
        Role role = Role::Value;
        bool ofTarget = false;
    };
    /// How a row's columns ended.
    enum class RowEnd : uint8_t { Read, Skip, Stop };

    void describeColumns(RecordContext& context) {
        m_columns.resize(static_cast<size_t>(m_spec.columnCount) + 1);
        for (int i = 1; i <= m_spec.columnCount; ++i) {
            Column& column = m_columns[static_cast<size_t>(i)];
            column.item = m_spec.columns[static_cast<size_t>(i)];
            if (isEmptyColumn(column.item)) continue;
            column.type = context.getItemType(column.item);
            column.ofTarget = sameClass(column.item, m_spec.fileClass);
            if (!firstOfClass(i) || (column.ofTarget && !m_secondMode)) continue;
            column.role = isIndexedField(context, column.item) ? Role::FindsRecord : Role::ClearsClass;
        }
    }

    bool firstOfClass(int column) const {
        const ItemRef& item = m_columns[static_cast<size_t>(column)].item;
        for (int earlier = 1; earlier < column; ++earlier) {
            const ItemRef& other = m_columns[static_cast<size_t>(earlier)].item;
            if (!isEmptyColumn(other) && sameClass(other, item)) return false;
        }
        return true;
    }

    ExchangeResult readRows(RecordContext& context) {
        for (;;) {
            if (breakAsked(m_rows)) return ExchangeResult::UserBreak;
            context.clearRecord(m_spec.fileClass);
            int read = 0;
            RowEnd end = RowEnd::Read;
            const ExchangeResult columns = readColumns(context, read, end);
            if (end == RowEnd::Stop) return ExchangeResult::UserBreak;
            const bool dataEnded = columns == ExchangeResult::DataEnded;
            if ((columns != ExchangeResult::Done && !dataEnded) || read == 0)
                return dataEnded ? ExchangeResult::Done : columns;
            const ExchangeResult skipped = m_format.skipToNextRow();
            if (skipped != ExchangeResult::Done && skipped != ExchangeResult::DataEnded) return skipped;
            if (end != RowEnd::Skip) {
                if (const ExchangeResult written = writeRow(context); written != ExchangeResult::Done) return written;
            }
            if (dataEnded || skipped == ExchangeResult::DataEnded) return ExchangeResult::Done;
        }
    }

    /// Done when every column had a value, also when the row ended early; the reader's answer otherwise.
    ExchangeResult readColumns(RecordContext& context, int& read, RowEnd& end) {
        for (int i = 1; i <= m_spec.columnCount; ++i) {
            const Column& column = m_columns[static_cast<size_t>(i)];
            m_value.setEmptyOfType(column.type.type, column.type.subtype);
            const ExchangeResult answer = m_format.readValue(i, m_value);
            if (answer == ExchangeResult::RowEnded) return ExchangeResult::Done;
            if (answer != ExchangeResult::Done) return answer;
            ++read;
            if (isEmptyColumn(column.item)) continue;
            if (column.role == Role::ClearsClass) context.clearRecord(column.item);
            assignQuietly(context, column.item, m_value);
            if (column.role == Role::FindsRecord) end = findRecord(context, column);
            if (end == RowEnd::Stop) return ExchangeResult::UserBreak;
        }
        return ExchangeResult::Done;
    }

    /// The record of the value becomes its class's current one, so that the new record connects to it; a value that
    /// the target class has already asks whether to pass the row over. A value that no record has leaves the class
    /// with a cleared record that holds only it.
    RowEnd findRecord(RecordContext& context, const Column& column) {
        const DataFileError found = context.findByIndex(column.item, Wait::Yes);
        if (found == DataFileError::KeyFound) {
            if (!column.ofTarget) return RowEnd::Read;
            return askYesNo(0, withDollar(kSkipExistingRowQuestion, m_value.textPointer())) ? RowEnd::Skip
                                                                                            : RowEnd::Stop;
        }
        context.clearRecord(column.item);
        assignQuietly(context, column.item, m_value);
        return RowEnd::Read;
    }

    ExchangeResult writeRow(RecordContext& context) {
        const Write write = m_secondMode && context.recordStatus(m_spec.fileClass).value_or(RecordStatus{}).holdsRecord
                                ? Write::Update
                                : Write::Insert;
        const DataFileError written = context.writeRecord(write, m_spec.fileClass, Wait::Yes);
        if (written == DataFileError::None) {
            countOne(m_rows);
            return ExchangeResult::Done;
        }
        if (written == DataFileError::DuplicateKey || written == DataFileError::MandatoryFieldEmpty) {
            const std::string reason = messageText(static_cast<int32_t>(written));
            // The record failed its checks, so nothing of it was written: the rows before it stay to be committed.
            (void)context.takeError();
            return askOkCancel(0, withDollar(kRowNotWrittenQuestion, reason)) ? ExchangeResult::Done
                                                                              : ExchangeResult::UserBreak;
        }
        m_failed = true;
        return exchangeResultOf(takeDataFileError(written));
    }

    ExchangeFormat& m_format;
    const ExchangeSpec& m_spec;
    const bool m_secondMode;
    std::vector<Column> m_columns;
    Value m_value;
    int32_t m_rows = 0;
    bool m_failed = false;
};

}  // namespace

bool ExchangeHost::oemText() const {
    const OutputRuntime* output = OutputRuntime::installed();
    return output != nullptr && output->oemText();
}

ExchangeSettings currentExchangeSettings() {
    const ExchangeHost& preferences = exchangeHost();
    return ExchangeSettings::fromRuntime(preferences.nullsAsEmptyText(), preferences.oemText(), false);
}

ExchangeResult makeRuntimeFormat(std::unique_ptr<ExchangeFormat>& format, int32_t number) {
    OutputRuntime* output = OutputRuntime::installed();
    if (output == nullptr) return exchangeResultOf(OutputError::WrongDirection);
    return makeExchangeFormat(format, number, output->destinations(), currentExchangeSettings());
}

ExchangeResult checkExchangeSpec(ExchangeSpec& spec, ExchangeFormat::Direction direction) {
    if (nextGlobalContext(nullptr) == nullptr) return ExchangeResult::NoDataFile;
    if (spec.fileClass.isEmpty()) return ExchangeResult::NoFileClass;
    const bool exporting = direction == ExchangeFormat::Direction::Write;
    const ClassKind kind = kindOfClass(spec.fileClass);
    if (kind != ClassKind::ReadWrite && !(exporting && kind == ClassKind::ReadOnly))
        return ExchangeResult::WrongClassKind;
    spec.columnCount = highestColumn(spec);
    RecordContext& context = currentRecordContext();
    if (exporting) {
        const auto sort = static_cast<size_t>(spec.sortColumn);
        if (spec.sortColumn > 0 && !isIndexedFieldLinked(context, spec.columns[sort], spec.fileClass))
            return ExchangeResult::SortColumnNotIndexed;
        return spec.columnCount == 0 ? ExchangeResult::NoExportColumn : ExchangeResult::Done;
    }
    if (spec.columnCount == 0) return ExchangeResult::NoImportColumn;
    if (direction == ExchangeFormat::Direction::ReadSecondMode) {
        for (int column = 1; column <= spec.columnCount; ++column) {
            const ItemRef& item = spec.columns[static_cast<size_t>(column)];
            if (isEmptyColumn(item) || !sameClass(item, spec.fileClass)) continue;
            return isIndexedField(context, item) ? ExchangeResult::Done : ExchangeResult::KeyColumnNotIndexed;
        }
    }
    return ExchangeResult::Done;
}

ExchangeResult exportFileClass(ExchangeFormat& format) {
    std::unique_ptr<SearchSpec> search;
    if (format.spec().askSearch) {
        if (const auto chosen = static_cast<ExchangeResult>(askForSearch(search)); chosen != ExchangeResult::Done)
            return chosen;
    }
    return ExportRun(format, std::move(search)).run();
}

ExchangeResult importIntoFileClass(ExchangeFormat& format) {
    return ImportRun(format).run();
}

}  // namespace pardo
