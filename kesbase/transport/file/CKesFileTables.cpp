// The operations of a CKesFile that fill a table.

#include <string>
#include <string_view>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/util/CKesFindFile.h"
#include "kesbase/table/CKesMemTable.h"
#include "kesbase/transport/file/CKesFile.h"

namespace {

constexpr size_t kFolderColumn = 0;
constexpr size_t kNameColumn = 1;

/// Calls `use(index, piece)` for the text before, between and behind the delimiters, empty pieces included.
template <typename Use>
void forEachPiece(std::string_view text, std::string_view delimiter, Use use) {
    // With the delimiter ";", the text "a;;b" gives "a", "" and "b", and "a;" gives "a" and "". An
    // empty text still gives one empty piece, so a file that ends with a line delimiter sets one
    // more row, with an empty field in column 0.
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
    // An empty delimiter would be found at position 0 without removing anything, and
    // forEachPiece() would never return.
    if (fieldDelimiter.isEmpty() || lineDelimiter.isEmpty()) KES_THROW("A delimiter must not be empty");
    CKesBuffer content;
    if (!read(content, size())) KES_THROW("Read Error");

    // The text ends at the first zero byte, or with the content if there is none. It is a view of
    // `content`, which must stay unchanged while the pieces are cut.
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

bool CKesFile::expandGlob(const KesString& pattern, CKesMemTable& table) {
    if (pattern.isEmpty()) return false;
    // The kind of the file named by this object decides, not the pattern. Both refusals set an
    // error text and answer false instead of throwing.
    if (m_type != kes::FileKind::Local) {
        setError(m_type == kes::FileKind::None ? "Unknown file type" : "This file type is not yet supported");
        return false;
    }
    const std::string text = pattern.toUtf8();
    const size_t separator = text.find_last_of("/\\");
    const bool hasFolder = separator != std::string::npos;
    const KesString folder = hasFolder ? KesString::fromUtf8(text.substr(0, separator)) : ".";
    const KesString mask = hasFolder ? KesString::fromUtf8(text.substr(separator + 1)) : pattern;

    CKesFindFile search;
    if (!search.first(kes::makeLocal(folder) + "/", mask)) return false;
    size_t row = 0;
    // first() has already found an entry, so its name is stored before next() moves on. Rows
    // behind the last match are not touched.
    do {
        table.setValue(kFolderColumn, row, folder);
        table.setValue(kNameColumn, row, search.getName());
        ++row;
    } while (search.next());
    return true;
}
