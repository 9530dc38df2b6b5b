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

    /// Keeps in the class data the names of the classes that the source refers to, and the library variables that
    /// it uses, so that the class finds them again by name in another library.
    void saveClassNames();
    /// Gives each saved class the number of the class of its name in this library (a file class, made when missing
    /// and `createMissing` is set) and, with `remap`, rewrites the source's references to match; the saved names are
    /// then dropped.
    void restoreClassNames(bool remap, bool createMissing);
    /// Keeps the library variables that the source uses in the class data; none when the library has none.
    void saveLibraryVariables();
    /// Merges the kept library variables into the library's, rewrites the source's references to them, and drops
    /// the kept ones.
    void restoreLibraryVariables();

private:
    Library* m_library = nullptr;
    ClassNumber m_number = 0;
    bool m_lent = false;
    std::shared_ptr<RowValue> m_row;
};

}  // namespace pardo
