/*
 * Turns the options for records and fields into the objects that do the cutting: a splitter that
 * cuts a file into records, and a layout that cuts a record into fields. Both choose between fixed
 * width and delimiters by PieceOptions::isFixed, and both read fixed definitions through
 * parseRanges, but each applies its own checks to the result. Quotes pass through the record stage
 * untouched, because the field layout needs them to tell which delimiters count.
 */
#include "kesbase/parse/split/RecordFormat.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/text/Utf.h"
#include "kesbase/parse/split/CKesFixed.h"
#include "kesbase/parse/split/CKesToken.h"

namespace kes {
namespace {

constexpr const char* kFixedMode = "fixed";
/// Large enough for few system calls, small enough for a block and its text to stay in the processor's cache.
constexpr int kFileBlockSize = 64 * 1024;

/// An entry "a-b" or "a" of a definition, as positions from 0 that are both included.
struct RangeEntry {
    int64_t first;
    int64_t last;
    // Set when nothing stood between two semicolons; defineRecordRanges drops such entries.
    bool empty;
};

// The clamp to 32 bits leaves room in the 64-bit result, so the callers can subtract or add 1
// without overflow.
int64_t numberOf(std::string_view text) {
    using Limits = std::numeric_limits<int32_t>;
    return std::clamp<int64_t>(leadingInteger(text), Limits::min(), Limits::max());
}

// The definition "1-3;5" gives the entries {0, 2} and {4, 4}: an entry without a dash is its own
// first and last position. Nothing is validated here; that is left to the callers. A semicolon at
// the very end adds no entry, since DelimitedLayout makes no empty field there.
std::vector<RangeEntry> parseRanges(const KesString& definition) {
    const std::u16string text = definition.toUtf16();
    std::vector<std::u16string_view> pieces;
    DelimitedLayout(u";", {}, false).split(text, pieces);

    std::vector<RangeEntry> entries;
    for (const auto piece : pieces) {
        const std::string entry = toUtf8(piece);
        const size_t dash = entry.find('-');
        const std::string last = dash == std::string::npos ? entry : entry.substr(dash + 1);
        entries.push_back({numberOf(entry.substr(0, dash)) - 1, numberOf(last) - 1, entry.empty()});
    }
    return entries;
}

void defineRecordRanges(CKesFixed& splitter, const KesString& definition) {
    auto entries = parseRanges(definition);
    // This must come before the checks below, so that stray semicolons neither fail them nor count
    // as a second range.
    std::erase_if(entries, [](const RangeEntry& entry) { return entry.empty; });
    if (entries.empty()) KES_THROW("No lines defined");
    for (const RangeEntry& entry : entries) {
        if (entry.first < 0 || entry.last < 0) KES_THROW("The row definition is invalid (invalid index)");
        if (entry.last <= entry.first) KES_THROW("The row definition is invalid (zero length row)");
        splitter.addColumn(static_cast<size_t>(entry.first), static_cast<size_t>(entry.last));
    }
    if (entries.size() == 1) {
        if (entries.front().first != 0) KES_THROW("The row definition is invalid (a single range must start at 1)");
        // A single range also sets the length of the line: "1-80" is held as {0, 79}, so the
        // option becomes 80. This is why it has to start at the first position.
        splitter.setOption("linelength", format("{}", entries.front().last + 1));
    }
}

std::unique_ptr<CKesSplitter> makeFixedRecords(const KesString& definition) {
    auto splitter = std::make_unique<CKesFixed>();
    const std::string text = definition.toUtf8();
    // A semicolon or dash marks a list of ranges; otherwise the text is one number, the line
    // length itself, so "80" and "1-80" both set a length of 80.
    if (text.find_first_of(";-") != std::string::npos) {
        defineRecordRanges(*splitter, definition);
    } else if (const int64_t length = numberOf(text); length >= 1) {
        splitter->setOption("linelength", format("{}", length));
    } else {
        KES_THROW("The line length is invalid");
    }
    return splitter;
}

std::unique_ptr<CKesSplitter> makeDelimitedRecords(const PieceOptions& records) {
    auto splitter = std::make_unique<CKesToken>();
    splitter->setOption("delimiter", records.delimiter);
    splitter->setOption("quote", records.quote);
    // The quote is handed over even when it is not used; this option is what turns it on or off.
    splitter->setOption("usequotes", records.useQuote ? "1" : "0");
    splitter->setOption("stripquotes", "0");  // the fields still need them
    splitter->setOption("delimappend", "1");
    return splitter;
}

std::unique_ptr<FieldLayout> makeFixedFields(const KesString& definition) {
    std::vector<TextRange> ranges;
    for (const auto& [first, last, empty] : parseRanges(definition)) {
        if (first < 0 || last < 0) KES_THROW("Invalid column definition (invalid index): %d -> %d", first, last);
        if (last < first) KES_THROW("Invalid column definition (zero length column): %d -> %d", first, last);
        KES_TRACE(3, "New fixed column definition: %s - %s", first, last);
        // Both ends are included, hence the + 1: "1-3" is held as {0, 2} and becomes start 0,
        // width 3, and a column of one unit such as "5" has width 1.
        ranges.push_back({static_cast<size_t>(first), static_cast<size_t>(last - first + 1)});
    }
    if (ranges.empty()) KES_THROW("No columns defined");
    return std::make_unique<FixedLayout>(std::move(ranges));
}

}  // namespace

// Any other mode, an empty one too, counts as delimited.
bool PieceOptions::isFixed() const {
    return mode == kFixedMode;
}

std::unique_ptr<CKesSplitter> makeRecordSplitter(const PieceOptions& records, const KesString& encoding) {
    auto splitter = records.isFixed() ? makeFixedRecords(records.definition) : makeDelimitedRecords(records);
    // These options apply to both kinds of splitter, so they are set once here.
    splitter->setOption("encoding", encoding);
    splitter->setOption("blocksize", format("{}", kFileBlockSize));
    return splitter;
}

std::unique_ptr<FieldLayout> makeFieldLayout(const PieceOptions& fields) {
    if (fields.isFixed()) return makeFixedFields(fields.definition);
    // An empty quote is how DelimitedLayout is told not to quote at all. Enclosing quotes are
    // stripped here, as the last stage that needs them.
    return std::make_unique<DelimitedLayout>(fields.delimiter.toUtf16(),
                                             fields.useQuote ? fields.quote.toUtf16() : std::u16string(), true);
}

}  // namespace kes
