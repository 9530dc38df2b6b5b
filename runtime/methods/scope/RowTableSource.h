#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datafiles/search/SearchSpec.h"
#include "runtime/foundation/items/ItemRefTables.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/methods/scope/ListAccess.h"
#include "runtime/methods/scope/PropertyRequest.h"

namespace pardo {

/// The kinds of the lines of a row table. Kinds 10 to 17 compare the line's field with a calculation; kinds 4 and 5
/// join what stands before and after them, at a nesting level of their own.
namespace row_line {
enum Kind : int32_t {
    kEmpty = 0,
    kField = 1,  ///< a field that has a value
    kText = 2,   ///< a field that matches a pattern
    kComment = 3,
    kAnd = 4,
    kOr = 5,
    kEqual = 10,
    kNotEqual,
    kLess,
    kLessOrEqual,
    kGreater,
    kGreaterOrEqual,
    kCalculationTrue,
    kCalculationFalse,
};
inline constexpr int32_t kFirstCalculation = kEqual;
inline constexpr int32_t kLastCalculation = kCalculationFalse;
}  // namespace row_line

/// The columns of a line: kind, name, the text, calculation or binary data, two texts, the place among the sort
/// fields, flag bits, the text of a comment and a connector's level.
namespace line_column {
enum : int { kKind = 1, kName, kContent, kText4, kText5, kSortPosition, kFlags, kText8, kLevel };
}  // namespace line_column

/// One step of the search of a row table: an operation, or with Placeholder the term of lines `first` to `last`.
struct SearchStep {
    SearchOperation operation = SearchOperation::Placeholder;
    int first = 0;
    int last = 0;

    bool operator==(const SearchStep&) const = default;
};

/// One line as text: what readRow() gives and writeRow() stores.
struct RowRecord {
    static constexpr size_t kMaxText = 255;

    int32_t kind = row_line::kEmpty;
    ItemRef name;
    std::string text;
    DataType type = DataType::Character;
};

/// An empty record, with room for the longest text.
RowRecord initRowRecord();
/// The display name of the record's kind; empty for a kind that has none.
std::string lineKindName(const RowRecord& record);

/// The three settings of a row table that callers read and write together.
struct RowTableSettings {
    bool first = false;
    bool second = false;
    double number = 0;
};

/// Whoever shows the lines hears of each line inserted or deleted.
class RowTableObserver {
public:
    virtual ~RowTableObserver() = default;
    virtual void lineInserted(int line) = 0;
    virtual void lineDeleted(int line) = 0;
};

/// The class data of a row table (class kind 4): a table of typed lines in column 4 and a settings row in column 3,
/// whose lines become a search. Operations on a line address the current one, 1 to 2000; with none current, reads
/// give empty values and writes do nothing. See docs/formats/library-files.md for the columns.
class RowTableSource : public ListAccess {
public:
    static constexpr int kMaxLines = 2000;
    static constexpr int kNoLine = 0;
    /// The level that a line that is no connector reads.
    static constexpr int32_t kNoLevel = -999;

    RowTableSource(Library& library, ClassNumber number, DataFileError* error = nullptr);
    RowTableSource(std::shared_ptr<RowValue> classData, Library* context);

    void setObserver(RowTableObserver* observer) { m_observer = observer; }
    const ItemScope& classScope() const { return m_scope; }

    // Moving through the lines.

    int currentRow() const { return m_current; }
    /// A line outside 1 to 2000 selects none; a shorter table grows to the line.
    void setCurrentRow(int line);
    /// False, and no line current, past the last line.
    bool nextRow();
    /// From no line, the last one; false, and no line current, before the first.
    bool previousRow();
    /// The number of lines or, with `trim`, the last that is not of kind 0.
    int lastUsedRow(bool trim);
    /// Cuts a longer table to `maximum` lines, then inserts a line of the kind before the current one (or at the
    /// end) and makes it current.
    void insertRow(int32_t kind, int maximum = kMaxLines - 1);
    void deleteRow();
    void clearRows();
    /// Appends a line that takes what the other's current line has in its columns 2 to 9.
    void copyRowFrom(RowTableSource& other);

    // The current line.

    int32_t kind();
    bool isKindOne() { return kind() == row_line::kField; }
    bool isCalculationKind();
    bool isTextKind();
    bool isConnector();
    /// Kind 0, or kind 1 without a name.
    bool isBlankLine();

    ItemRef getName();
    void setName(const ItemRef& name);
    bool nameIs(const ItemRef& name);
    /// Selects in `other`, a source over the same table, the first line before this one that has the same name.
    bool findEarlierDuplicate(RowTableSource& other);

    Calculation calculation();
    void setBinary(Bytes bytes);
    /// Texts cross the character maps on their way in and out.
    std::string text4();
    void setText4(std::string_view text);
    std::string text5();
    void setText5(std::string_view text);
    std::string text8();
    void setText8(std::string_view text);
    /// The line's place among the sort fields, 1 to 9; anything else is none.
    int32_t sortPosition();
    void setSortPosition(int32_t position);
    bool isFlagBit0Set();
    void setFlagBit0(bool on);
    bool isFlagBit1Set();
    void setFlagBit1(bool on);

    // The same value for every line with the current line's name.

    void setText4ForName(std::string_view text);
    void setText5ForName(std::string_view text);
    void setSortPositionForName(int32_t position);
    void setFlagBit0ForName(bool on);
    void setFlagBit1ForName(bool on);

    // Connector levels.

    int32_t level();
    /// Stores the level; unless `only`, the nearest connector after (else before) moves by as much, and when it
    /// cannot, both keep their levels.
    void setLevel(int32_t level, bool only = false);
    /// One above the larger level of the nearest connectors before and after the current line.
    int32_t newLevel();
    /// Brings the connectors of lines `first` to `last` (0 for the end) into a sound nesting within `enclosing`: no
    /// level below it, the lowest at most one above it. With `fix` clear, or at `keepLine`, a level that would have to
    /// be lifted ends the pass with false instead. With `raise`, connectors at the enclosing level go one higher.
    bool normaliseLevels(bool fix, int keepLine, bool raise, int first = 1, int last = 0, int32_t enclosing = -1);

    // The settings row.

    bool settingsFlag();
    /// The flag says that the lines are the line editor's rather than search terms.
    void setSettingsFlag(bool on = true);
    RowTableSettings readSettings();
    void writeSettings(const RowTableSettings& settings);
    /// Steps through the groups that the settings list: false, with both set to 0, past the last.
    bool nextListedGroup(int& index, int32_t& group);
    void addListedName(int32_t group);
    void removeListedName(int32_t group);

    // The line as text.

    RowRecord readRow();
    /// A text that is no calculation of the line's kind stores nothing and gives the error.
    Notation::TextError writeRow(const RowRecord& record);

    /// Replaces `search` by the search of the lines: comparisons joined by their connectors, bracketed by level.
    /// The first error ends the building; `search` is then null.
    DataFileError buildSearch(const ItemScope& scope, std::unique_ptr<SearchSpec>& search);
    /// What buildSearch() adds, in order, for the lines as their levels stand.
    std::vector<SearchStep> searchSteps();
    /// The term of a run of lines: the comparison of each, joined by "and" in brackets where there are several.
    DataFileError searchTerm(const ItemScope& scope, SearchSpec& search, int first, int last);

    /// Fills slots 1 to 9 of the table with the names of the lines that have those sort positions; answers the
    /// highest position used.
    int toSortFieldTable(ItemRefTable& table);

    /// The line's name (443), calculation (444) and kind (570) as properties of the notation's line object.
    bool handleRequest(PropertyRequest& request);
    /// Converts the class variables' calculations whose names cannot be found back through the outbound character
    /// map, where that finds them.
    void repairVariableCalculations();

    ErrorCode remapItems(ItemNumberMap& map) override;
    /// Drops blank lines at the end first.
    void notifyOwner(bool changed) override;

    /// The column of the settings' list of names.
    static constexpr int kListedNameColumn = 1;

private:
    void initialiseSettings();
    ListValue* lines(bool create);
    RowValue* settings();
    ListValue* listedNames(bool create);
    /// The current line's cell, loaded for a change when asked; null without a current line.
    Value* lineCell(int column, bool forChange = false);
    Value* lineCellAt(int line, int column, bool forChange = false);
    int32_t intAt(int line, int column);
    void setLineInt(int column, int32_t number);
    std::string lineText(int column);
    void setLineText(int column, std::string_view text);
    void lineChanged(int column);
    int32_t flags();
    void setFlag(int32_t bit, bool on);
    /// Runs the setter on every line that has the current line's name, then makes that line current again.
    template <class Setter>
    void forEveryLineOfName(Setter set);
    bool isConnectorAt(int line);
    int32_t levelAt(int line);
    void storeLevel(int line, int32_t level);
    /// The nearest connector after the line, else 0, and the same before it.
    int connectorAfter(int line);
    int connectorBefore(int line);
    bool isBlankAt(int line);
    DataFileError lineTerm(const ItemScope& scope, SearchSpec& search, int line);

    ItemScope m_scope;
    int m_current = kNoLine;
    RowTableObserver* m_observer = nullptr;
};

}  // namespace pardo
