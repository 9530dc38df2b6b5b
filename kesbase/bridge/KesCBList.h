#pragma once

#include <cstdint>
#include <memory>

#include "kesbase/bridge/KesCBWrapper.h"

class CKesMemTable;

/// The view of one runtime list. Rows and columns count from 0 here; the runtime's lines count from 1 and its columns
/// are addressed by the field references of their column fields, which the view learns from the list's definition on
/// first use. Writing a cell beyond the last line appends lines until it exists. Every cell operation reads the line
/// count afresh; getTable() and setTable() read it once. A view belongs to one call of an external on one thread.
/// A view that could not get memory for its list state logs so and stays inert: every operation does nothing and
/// gives its empty result (0, false or an empty text), as an unbound view does.
class KES_API KesCBList : public KesCBWrapper {
public:
    /// While one lives, the views that its thread constructs get no list state, as when memory runs out.
    class KES_API FailingStateAllocation {
    public:
        FailingStateAllocation();
        FailingStateAllocation(const FailingStateAllocation&) = delete;
        FailingStateAllocation& operator=(const FailingStateAllocation&) = delete;
        ~FailingStateAllocation();
    };

    KesCBList();
    KesCBList(int16_t field, RuntimeCallback cb);
    KesCBList(const KesString& name, RuntimeCallback cb);
    KesCBList(const char* name, RuntimeCallback cb);
    KesCBList(int16_t field, RuntimeCallback cb, bool function);
    ~KesCBList() override;

    /// Forgets the definition and releases the references it holds.
    void reinit();

    unsigned getNoOfColumns();
    /// Empty for an index outside the definition.
    KesString getColumnName(unsigned column);
    unsigned getNoOfRows();
    const KesString& getListName();

    void clear();
    void setValue(unsigned row, unsigned column, const KesString& text);
    void setValue(unsigned row, unsigned column, const char* text);
    void setValue(unsigned row, unsigned column, uint32_t number);
    /// The cell then refers to the field.
    void setFldRef(unsigned row, unsigned column, int16_t field);
    /// Empty outside the list. Throws KesException (code 0) for a text behind the marker that is no UTF-8.
    const KesString& getStringValue(unsigned row, unsigned column);
    /// False, and `value` untouched, outside the list.
    bool getStringValue(unsigned row, unsigned column, KesString& value);
    int16_t getShortValue(unsigned row, unsigned column);
    uint32_t getLongValue(unsigned row, unsigned column);
    bool isNull(unsigned row, unsigned column);
    /// False for a row at or beyond the line count.
    bool removeLine(unsigned row);
    /// Leaves the other cells of the line as they were, and the column fields of the line's null cells null.
    bool setNull(unsigned row, unsigned column);

    /// Replaces the table's contents by the list's: columns named after the list's, one row per line, every cell
    /// as text or null.
    bool getTable(CKesMemTable* table);
    /// Replaces the list's lines by the table's rows, columns matched by position; the column fields end up null.
    bool setTable(CKesMemTable* table);

private:
    struct State;

    /// Null, with an error logged, when memory runs out.
    static std::unique_ptr<State> makeState();
    bool loadDefinition();
    /// The line count, or nothing when the list is unbound or "#LN" cannot be resolved.
    std::optional<uint32_t> lineCount();
    bool cellInside(unsigned row, unsigned column, uint32_t lines) const;
    /// Reads a cell's text as it comes into the state's buffer; false outside the list. Without `lengthFirst` the
    /// length is asked only for a text that fills the buffer.
    bool readCell(unsigned row, unsigned column, uint32_t lines, std::string_view& text, bool lengthFirst = true);
    /// Appends lines until `lines` exist; false when the list stops growing.
    bool growTo(uint32_t lines, uint32_t& count);
    void writeCell(unsigned row, unsigned column, external::ValueType type, const void* data);
    void writeText(unsigned row, unsigned column, const KesString& text);
    int16_t listOp(external::ListOperation operation, int32_t argument);
    void releaseReferences();

    std::unique_ptr<State> m_state;
};
