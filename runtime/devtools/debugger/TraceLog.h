#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;

/// A place in a library that a line of the trace log speaks of: a class's item, or a line of one of its methods.
/// The library is a number of `libraryIds()`; with no library and no class the position names nothing.
struct LogPosition {
    uint32_t library = 0;
    int32_t classRef = 0;
    int32_t itemNumber = -1;
    int32_t methodNumber = -1;
    int32_t lineOffset = -1;
    bool isMethod = false;
    bool replaced = false;

    bool empty() const { return library == 0 && classRef == 0; }
    bool operator==(const LogPosition&) const = default;

    /// "class/item/method/offset/isMethod/replaced", as decimal numbers.
    std::string toText() const;
    /// Reads a text of toText() for a class of the library; every one of the six parts must be a number.
    static std::optional<LogPosition> parse(uint32_t library, std::string_view text);
};

/// The runtime's development log: lines of text that the rest of the runtime appends, each with the position it
/// speaks of when it names one, shown in the log window. Lines are only ever cut when a search section starts.
class TraceLog {
public:
    static constexpr int32_t kDefaultLimit = 200;
    static constexpr int32_t kMaxLimit = 99999999;
    /// The column codes of a line: the class name of a position line, and the detail of any.
    static constexpr char kColumnCode = '\t';
    static constexpr int kNameColumn = 2;
    static constexpr int kDetailColumn = 23;

    struct Row {
        std::string text;
        LogPosition position;
    };

    const std::vector<Row>& rows() const { return m_rows; }
    int32_t rowCount() const { return static_cast<int32_t>(m_rows.size()); }

    /// Appends the text and, when given, the detail at its column.
    void addLine(std::string_view text, std::string_view detail);
    /// Appends a line that names the position: the class with its method or item, then the detail.
    void addPositionLine(const LogPosition& position, std::string_view detail);
    /// Starts the lines of a search: cuts the oldest lines down to the limit, then writes a header when one is due
    /// (a replace after a find always gets one). Modes 0 and 1 find, 2 and 3 replace. Gives the rows left.
    int32_t startSection(std::string_view searchText, std::string_view replaceText, int mode, bool forced);
    void clear();

    int32_t limit() const { return m_limit; }
    /// False, and the limit kept, outside 1 to kMaxLimit.
    bool setLimit(int32_t limit);

    /// Opens the place a line names: a method line in the method editor, a class item in the class's design window.
    /// Nothing for an empty position or one of a library that has closed.
    static void openPosition(const LogPosition& position);
    /// After replacements in the rows from `fromRow` on: methods running in a changed class stop, running windows
    /// close and the open method editors of the changed classes read them again.
    void refreshChangedClasses(int32_t fromRow);

    /// The last library closes: the lines go, and the limit starts again.
    void close();

    /// Told of each row added (its number, redraw false) and of every cut or clear (redraw true). One listener,
    /// the log window; an empty function removes it.
    using Listener = std::function<void(int32_t row, bool redraw)>;
    void setListener(Listener listener) { m_listener = std::move(listener); }

private:
    void append(std::string text, const LogPosition& position);
    void trim();
    void tell(int32_t row, bool redraw) const {
        if (m_listener) m_listener(row, redraw);
    }

    std::vector<Row> m_rows;
    int32_t m_limit = kDefaultLimit;
    std::optional<int> m_lastHeaderMode;
    Listener m_listener;
};

TraceLog& traceLog();

/// A tab code: the column byte follows the tab.
std::string columnCode(int column);
/// The class name, with "/" and the method or ":" and the item, as log lines and exported entries name a place.
std::string positionPlace(Library& library, const LogPosition& position);

}  // namespace pardo
