// The operations of a CKesFile that fill a table.

#include <string>
#include <string_view>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/table/CKesMemTable.h"
#include "kesbase/transport/file/CKesFile.h"

namespace {

/// Calls `use(index, piece)` for the text before, between and behind the delimiters, empty pieces included.
template <typename Use>
void forEachPiece(std::string_view text, std::string_view delimiter, Use use) {
    for (size_t index = 0;; ++index) {
        const size_t end = text.find(delimiter);
        use(index, text.substr(0, end));
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + delimiter.size());
    }
}

}  // namespace

bool CKesFile::readDelimitedList(CKesMemTable& table, uint32_t /*unused*/, const KesString& fieldDelimiter,
                                 const KesString& lineDelimiter) {
    if (fieldDelimiter.isEmpty() || lineDelimiter.isEmpty()) KES_THROW("A delimiter must not be empty");
    CKesBuffer content;
    if (!read(content, size())) KES_THROW("Read Error");

    const std::string_view text = content.view().substr(0, content.view().find('\0'));
    const std::string fieldEnd(fieldDelimiter.bytes());
    KesString cell;
    forEachPiece(text, lineDelimiter.bytes(), [&](size_t row, std::string_view line) {
        forEachPiece(line, fieldEnd, [&](size_t column, std::string_view field) {
            cell.assignBytes(field);
            table.setValue(column, row, cell);
        });
    });
    return true;
}
