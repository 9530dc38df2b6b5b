#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/notation/NotationItem.h"

namespace pardo {
class ListValue;
}

namespace pardo::paths {

/// The property of a list that groups its columns.
inline constexpr int16_t kListColumnsGroup = 624;

/// A cell as a cell reference names it: "C" and a column number, "R" and a line number, in either order.
struct CellPlace {
    int16_t column = 0;
    int32_t line = 0;
};
/// The cell that a text names; nothing when it is no cell reference.
std::optional<CellPlace> parseCellReference(std::string_view text);

/// A column of the list that a variable or a list cell holds, by number. The list is found afresh at each request,
/// through the chain above the column's group.
class ListColumnItem final : public NotationItem {
public:
    ListColumnItem(const PlainItem& variable, int16_t column, int16_t propertyCode = property::kNone);
    ListColumnItem(const ListColumnItem& other) = default;
    int16_t column() const { return m_column; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<ListColumnItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

    /// The list of the column; null when the chain above no longer leads to one.
    ListValue* list(bool forChange) const;

private:
    /// Its number and its owner, which it knows also while no list is there.
    bool answerPlace(Request request, Value& result) const;
    bool answer(ListValue& list, Request request, const CallRecord& call, Value& result);
    /// Its name, which is that of the variable that it is bound to.
    bool answerName(ListValue& list, int16_t what, const CallRecord& call, Value& result) const;

    PlainItem m_variable;
    int16_t m_column;
};

/// One cell of such a list, by column and line. A cell that holds a list answers that list's properties, and its
/// cells are cell items below it.
class ListCellItem final : public NotationItem {
public:
    ListCellItem(const PlainItem& variable, CellPlace place, int16_t propertyCode = property::kNone);
    ListCellItem(const ListCellItem& other) = default;
    CellPlace place() const { return m_place; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<ListCellItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

    /// The list that holds the cell: that of the cell item above, else that of the variable. Null when the chain
    /// breaks.
    ListValue* outerList(bool forChange) const;
    /// The list that the cell holds; null for another value.
    ListValue* heldList(bool forChange) const;

private:
    bool answer(ListValue& list, Request request, const CallRecord& call, Value& result);
    ListValue* outerList(bool forChange, int depth) const;
    ListValue* heldList(bool forChange, int depth) const;

    PlainItem m_variable;
    CellPlace m_place;
};

/// Whether a request to the holder of a list changes the list: an assignment, or a new column.
bool changesList(Request request);

/// The list that a variable holds, following item references; null for another value.
ListValue* listOfVariable(const PlainItem& variable, bool forChange);

/// Answers what an item that holds a list (a variable or a cell) answers for it: the properties 620 to 625 and the
/// methods of the column group. Without the list only the group answers, finding columns by number. False leaves
/// the request to the item.
bool listRequest(NotationItem& holder, const PlainItem& variable, ListValue* list, Request request,
                 const CallRecord& call, Value& result);

/// The cell item below `holder` for a cell reference text, whether or not a list is there yet; null when the text
/// names no cell.
std::unique_ptr<NotationItem> cellOfReference(const NotationItem& holder, const PlainItem& variable,
                                              std::string_view text);
/// The cell item below `holder` for the call's two arguments, a column (number, or text naming the column's
/// variable or the column) and a line; null when either is below 1.
std::unique_ptr<NotationItem> listCellItem(const NotationItem& holder, const PlainItem& variable, const ListValue& list,
                                           const CallRecord& call);

}  // namespace pardo::paths
