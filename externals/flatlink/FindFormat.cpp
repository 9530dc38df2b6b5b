// Proposes the delimiters of a file from its first bytes.
#include <vector>

#include "externals/flatlink/Commands.h"
#include "externals/flatlink/Sessions.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/transport/file/CKesFile.h"

namespace flatlink {
namespace {

// Bytes to read when parameter 8 is zero or negative.
constexpr int32_t kDefaultSampleBytes = 10240;
constexpr const char* kDelimitedType = "D";
constexpr const char* kFixedType = "F";

// The order within each list matters: when two candidates start at the same place, the earlier
// entry wins.
struct Candidates {
    std::vector<KesString> rows;
    std::vector<KesString> columns;
};

std::vector<KesString> firstColumn(KesCBList& list) {
    std::vector<KesString> texts;
    const unsigned rows = list.getNoOfRows();
    for (unsigned row = 0; row < rows; ++row) texts.push_back(list.getStringValue(row, 0));
    return texts;
}

/// The caller's lists when the row list has lines, else the defaults of both.
Candidates candidatesOf(RuntimeCallback cb) {
    KesCBList rowList(kParameter + 5, cb);
    // "\r\n" has to stand before "\r": in "a\r\nb" both are found at position 1, and only the
    // order makes the pair win over its first half.
    if (rowList.getNoOfRows() == 0) return {{"\r\n", "\r", "\n"}, {"\t", ",", ";"}};
    KesCBList columnList(kParameter + 6, cb);
    return {firstColumn(rowList), firstColumn(columnList)};
}

KesString sampleOf(const KesString& name, int32_t maxBytes, const KesString& encoding) {
    CKesFile file;
    file.setFile(name);
    file.open();
    CKesBuffer bytes;
    file.read(bytes, static_cast<size_t>(maxBytes));
    file.close();
    KesString sample;
    if (encoding.isEmpty())
        sample = bytes.getString();
    else
        sample.uniImport(bytes, encoding);
    return sample;
}

/// The candidate found first in the text, the earlier one on a tie; null when none occurs.
KesString earliest(const KesString& text, const std::vector<KesString>& candidates, size_t& position) {
    KesString found = KesString::null();
    // Starting at the text's length makes any real hit smaller, and leaves the length as the
    // answer when nothing is found.
    position = text.length();
    for (const KesString& candidate : candidates) {
        if (candidate.isEmpty()) continue;
        const int64_t at = text.pos(candidate);
        if (at != KesString::kNotFound && static_cast<size_t>(at) < position) {
            position = static_cast<size_t>(at);
            found = candidate;
        }
    }
    return found;
}

}  // namespace

void findFormat(RuntimeCallback cb) {
    requireParameters(5, cb);
    KesCBString lineType(kParameter + 1, cb);
    KesCBString columnType(kParameter + 2, cb);
    KesCBString lineDelimiter(kParameter + 3, cb);
    KesCBString columnDelimiter(kParameter + 4, cb);
    // The answers start as fixed with no delimiters, so each early return below leaves a complete
    // result behind.
    lineType.setValue(kFixedType);
    columnType.setValue(kFixedType);
    lineDelimiter.setValue("");
    columnDelimiter.setValue("");

    const Candidates candidates = candidatesOf(cb);
    const int32_t asked = KesCBLong(kParameter + 7, cb).getValue();
    const KesString sample = sampleOf(KesCBString(kParameter, cb).getValue(), asked <= 0 ? kDefaultSampleBytes : asked,
                                      KesCBString(kParameter + 8, cb).getValue());

    size_t lineEnd = 0;
    const KesString rowFound = earliest(sample, candidates.rows, lineEnd);
    if (!rowFound.isNull()) {
        lineType.setValue(kDelimitedType);
        lineDelimiter.setValue(rowFound);
    }
    // Without a row delimiter lineEnd is the sample's length, so the whole sample serves as the
    // first line. For "a;b\r\nc" lineEnd is 3 and the line is "a;b".
    const KesString firstLine = sample.left(lineEnd);
    // A sample that begins with a row delimiter has an empty first line: the rows are reported as
    // delimited, the columns stay fixed.
    if (firstLine.isEmpty()) return;
    size_t fieldEnd = 0;
    // Position decides, not frequency: with the default candidates "a,b;c;d" yields ",", because
    // it occurs first.
    const KesString columnFound = earliest(firstLine, candidates.columns, fieldEnd);
    if (columnFound.isNull()) return;
    columnType.setValue(kDelimitedType);
    columnDelimiter.setValue(columnFound);
}

}  // namespace flatlink
