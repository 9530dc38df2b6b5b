#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/Export.h"

/// Takes one SQL statement apart just far enough to learn its kind, its table and the columns that it names. It works
/// on blank-separated words and a handful of keywords, and knows nothing of quotes, expressions, nesting or joins.
///
/// One object serves one statement. The texts handed out live as long as the parser; an index outside a list throws
/// std::out_of_range.
class KES_API SQLParser_Light {
public:
    virtual ~SQLParser_Light() = default;

    /// True when the statement is a SELECT, DELETE, INSERT, UPDATE, CREATE or DROP with the keywords that it needs.
    bool parse(std::string_view statement);
    /// Which keyword was missing; empty for a statement of an unknown kind.
    [[nodiscard]] const char* getErrorText() const { return m_errorText.c_str(); }

    /// The first word, in upper case.
    [[nodiscard]] const char* getCommand() const { return m_command.c_str(); }
    [[nodiscard]] const char* getTable() const { return m_table.c_str(); }

    [[nodiscard]] size_t getNoOfSelectColumns() const { return m_selectColumns.size(); }
    [[nodiscard]] const char* getSelectColumn(size_t index) const { return m_selectColumns.at(index).c_str(); }

    /// Always 0: of an INSERT only the table is read.
    [[nodiscard]] size_t getNoOfInsertColumns() const { return m_insertColumns.size(); }
    [[nodiscard]] const char* getInsertColumn(size_t index) const { return m_insertColumns.at(index).c_str(); }

    /// The assignments of a SET list.
    [[nodiscard]] size_t getNoOfUpdateColumns() const { return m_updateColumns.size(); }
    [[nodiscard]] const char* getUpdateColumn(size_t index) const { return m_updateColumns.at(index).c_str(); }
    [[nodiscard]] const char* getUpdateValueColumn(size_t index) const { return m_updateValues.at(index).c_str(); }

    /// The words of the WHERE part but for "and" and "AND", each without an attached "=?" or "=:?".
    [[nodiscard]] size_t getNoOfWhereColumns() const { return m_whereColumns.size(); }
    [[nodiscard]] const char* getWhereColumn(size_t index) const { return m_whereColumns.at(index).c_str(); }
    /// The same words and the ANDs, each led by a blank.
    [[nodiscard]] const char* getWhereText() const { return m_whereText.c_str(); }

    /// The items of ORDER BY; a position within the select list is replaced by that column.
    [[nodiscard]] size_t getNoOfOrderColumns() const { return m_orderColumns.size(); }
    [[nodiscard]] const char* getOrderColumn(size_t index) const { return m_orderColumns.at(index).c_str(); }

private:
    using Words = std::vector<std::string>;

    [[nodiscard]] std::optional<size_t> getNumberOfToken(std::string_view keyword) const;
    [[nodiscard]] std::string getTokenByNumber(size_t position) const;
    [[nodiscard]] size_t positionOrEnd(std::string_view keyword) const;
    [[nodiscard]] std::string joinTokens(size_t first, size_t end) const;
    [[nodiscard]] std::string withoutTablePrefix(std::string_view word) const;

    bool parseTableAfter(std::string_view keyword);
    bool parseSelect();
    bool parseOrder();
    bool parseUpdate();
    void parseWhere();
    void addWhereWord(const std::string& word);

    Words m_tokens;
    std::string m_command;
    std::string m_table;
    std::string m_whereText;
    Words m_selectColumns;
    Words m_insertColumns;
    Words m_updateColumns;
    Words m_updateValues;
    Words m_whereColumns;
    Words m_orderColumns;
    std::string m_errorText;
};
