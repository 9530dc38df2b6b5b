#pragma once

#include <memory>

#include "runtime/foundation/rows/RowValue.h"
#include "runtime/library/Library.h"

namespace pardo {

class ItemNumberMap;

/// A source of a class's data for editors, commands and the notation: it holds the root row of one class (lent by the
/// class's library, or a row of its own) and reads and writes its columns. The library's copy is given back, and an
/// owned row dropped, when the access ends. Derived sources know what the columns mean.
class ListAccess {
public:
    /// Binds the class data of a library's class. The library's error, if it cannot read it, goes to `error`; the
    /// access is then empty.
    ListAccess(Library& library, ClassNumber number, DataFileError* error = nullptr);
    /// Holds a row that no library lends; `context` is the library whose names it uses.
    ListAccess(std::shared_ptr<RowValue> row, Library* context);
    ListAccess(const ListAccess&) = delete;
    ListAccess& operator=(const ListAccess&) = delete;
    virtual ~ListAccess();

    bool hasRow() const { return m_row != nullptr; }
    Library* library() const { return m_library; }
    ClassNumber classNumber() const { return m_number; }
    /// Null without a row.
    RowValue* row() const { return m_row.get(); }

    /// Tells the library that the class changed, when it did.
    virtual void notifyOwner(bool changed);
    /// Rewrites the item references that the source keeps; the base has none.
    virtual ErrorCode remapItems(ItemNumberMap& /*map*/) { return ErrorCode::None; }

    /// Null without a row.
    Value* cellValue(int column, bool markChanged = false);
    void markColumnChanged(int column);
    /// 0 without a row.
    int32_t columnInt(int column);

private:
    Library* m_library = nullptr;
    ClassNumber m_number = 0;
    bool m_lent = false;
    std::shared_ptr<RowValue> m_row;
};

}  // namespace pardo
