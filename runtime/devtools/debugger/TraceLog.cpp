/*
 * Keeps the development log's rows in memory and turns positions into text and back. Plain lines
 * and position lines both go through append(), which tells the one listener the new row's number,
 * while cuts and clears ask it to redraw. A search begins with startSection(), which trims the old
 * rows before it writes a header.
 */
#include "runtime/devtools/debugger/TraceLog.h"

#include <fmt/format.h>

#include <charconv>

#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"

namespace pardo {
namespace {

constexpr size_t kPositionParts = 6;
constexpr size_t kLongestPositionText = 80;
constexpr size_t kLongestText = 255;
constexpr size_t kRuleLength = 200;
constexpr TextId kMarkers{20020};
/// The marker of a replaced hit within the markers text.
constexpr size_t kReplacedMarker = 8;
constexpr TextId kFindHeader{2883};
constexpr TextId kReplaceHeader{2884};

bool isReplaceMode(int mode) {
    return mode == 2 || mode == 3;
}

// The whole part has to be a number: "-1" is read, while "12x", an empty part or a value beyond 32
// bits gives nothing.
std::optional<int32_t> decimal(std::string_view part) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string LogPosition::toText() const {
    return fmt::format("{}/{}/{}/{}/{}/{}", classRef, itemNumber, methodNumber, lineOffset, isMethod ? 1 : 0,
                       replaced ? 1 : 0);
}

std::optional<LogPosition> LogPosition::parse(uint32_t library, std::string_view text) {
    // The longest text of toText() has four numbers of 11 characters, two flags and five slashes,
    // 51 in all, so this cut never shortens one.
    text = text.substr(0, kLongestPositionText);
    int32_t parts[kPositionParts];
    for (size_t n = 0; n < kPositionParts; ++n) {
        const size_t slash = text.find('/');
        // A slash must follow each part but the sixth. "1/2/3" fails at its third part, which has
        // no slash, and a seventh part fails because the sixth still has one.
        if ((slash == std::string_view::npos) != (n == kPositionParts - 1)) return std::nullopt;
        const auto value = decimal(text.substr(0, slash));
        if (!value) return std::nullopt;
        parts[n] = *value;
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
    }
    return LogPosition{library, parts[0], parts[1], parts[2], parts[3], parts[4] != 0, parts[5] != 0};
}

std::string columnCode(int column) {
    return {TraceLog::kColumnCode, static_cast<char>(column)};
}

// Method 3 of class Foo gives "Foo/3" and item 5 gives "Foo:5". A method below 0 or an item below
// 1 leaves the class name alone.
std::string positionPlace(Library& library, const LogPosition& position) {
    std::string place(library.className(position.classRef).view());
    if (position.isMethod && position.methodNumber >= 0)
        place += fmt::format("/{}", position.methodNumber);
    else if (!position.isMethod && position.itemNumber > 0)
        place += fmt::format(":{}", position.itemNumber);
    return place;
}

void TraceLog::append(std::string text, const LogPosition& position) {
    m_rows.push_back({std::move(text), position});
    tell(rowCount(), false);
}

void TraceLog::addLine(std::string_view text, std::string_view detail) {
    // Only the text is cut to 255 characters; the detail is added whole.
    std::string line(text.substr(0, kLongestText));
    if (!detail.empty()) line += columnCode(kDetailColumn) + std::string(detail);
    append(std::move(line), {});
}

void TraceLog::addPositionLine(const LogPosition& position, std::string_view detail) {
    std::string line;
    if (position.replaced && resourceText(kMarkers).size() > kReplacedMarker)
        line += resourceText(kMarkers)[kReplacedMarker];
    line += columnCode(kNameColumn);
    // When the library is no longer found the name stays out, but both column codes are written,
    // so the detail keeps its column.
    if (Library* library = libraryIds().find(position.library)) line += positionPlace(*library, position);
    line += columnCode(kDetailColumn);
    line += detail;
    append(std::move(line), position);
}

void TraceLog::trim() {
    if (rowCount() < m_limit) return;
    // Leaves one row less than the limit, which makes room for the next: with 250 rows and a limit
    // of 200, 51 go and 199 stay.
    m_rows.erase(m_rows.begin(), m_rows.begin() + (rowCount() - m_limit + 1));
    tell(rowCount(), true);
}

int32_t TraceLog::startSection(std::string_view searchText, std::string_view replaceText, int mode, bool forced) {
    trim();
    // Also true when no header has been written yet. After a header of mode 0, mode 2 gets a new
    // one; after one of mode 2, mode 3 does not.
    const bool replaceAfterFind = isReplaceMode(mode) && !(m_lastHeaderMode && isReplaceMode(*m_lastHeaderMode));
    if (forced || replaceAfterFind) {
        if (!m_rows.empty()) addLine({}, {});
        const std::string rule(kRuleLength, '-');
        addLine(rule, {});
        CountedString header(resourceText(isReplaceMode(mode) ? kReplaceHeader : kFindHeader));
        header.substituteDollar(searchText);
        if (isReplaceMode(mode)) header.substituteDollar(replaceText);
        addLine(header.view(), {});
        addLine(rule, {});
        m_lastHeaderMode = mode;
    }
    // Taken as an index into rows(), this count is that of the next row appended, so it can serve
    // as refreshChangedClasses()'s `fromRow`.
    return rowCount();
}

void TraceLog::clear() {
    m_rows.clear();
    tell(0, true);
}

bool TraceLog::setLimit(int32_t limit) {
    if (limit < 1 || limit > kMaxLimit) return false;
    m_limit = limit;
    return true;
}

void TraceLog::close() {
    clear();
    m_limit = kDefaultLimit;
    // Without this, a replace after the restart could count as following an earlier replace and
    // get no header.
    m_lastHeaderMode.reset();
}

TraceLog& traceLog() {
    static TraceLog log;
    return log;
}

}  // namespace pardo
