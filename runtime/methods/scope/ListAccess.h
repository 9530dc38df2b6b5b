#pragma once

#include <initializer_list>
#include <memory>

#include "runtime/foundation/definitions/DefinitionList.h"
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
    /// Holds new class data of its own for a class of that kind.
    ListAccess(LibraryClassKind kind, Library* context);
    /// Shares the other's row without holding the library's copy.
    ListAccess(const ListAccess& other) : m_library(other.m_library), m_number(other.m_number), m_row(other.m_row) {}
    ListAccess& operator=(const ListAccess&) = delete;
    virtual ~ListAccess();

    bool hasRow() const { return m_row != nullptr; }
    Library* library() const { return m_library; }
    ClassNumber classNumber() const { return m_number; }
    /// Null without a row.
    RowValue* row() const { return m_row.get(); }

    /// Tells the library that the class changed, when it did.
    virtual void notifyOwner(bool changed);
    /// Gives the library's copy back, or drops the row of its own, at once; the access is empty afterwards.
    void releaseOwned();
    /// Lets go of its row and binds what the other is bound to: the same class of the same library, whose copy it
    /// then holds itself, or the other's row, shared.
    void assign(const ListAccess& other);
    /// Rewrites the item references that the source keeps; the base has none.
    virtual ErrorCode remapItems(ItemNumberMap& /*map*/) { return ErrorCode::None; }

    /// Null without a row.
    Value* cellValue(int column, bool markChanged = false);
    void markColumnChanged(int column);
    /// 0 without a row.
    int32_t columnInt(int column);
    /// The row held in column 3, the class's properties; no copy. Fatal without a row.
    RowValue& nestedRow();

    // The row in its packed form. Each packs the changes first; without a row the first two give nothing and the
    // others are fatal.
    size_t packedRowSize();
    MemHandle packedRow();
    /// Replaces the row by packed data and marks it changed; OutOfMemory when the bytes are no packed row.
    void loadPackedRow(Bytes data);
    MemHandle packToHandle();

    DefinitionList classVariables();
    /// Stores the list when forced or when it is marked changed; an empty list clears the column.
    void storeClassVariables(const DefinitionList& variables, bool force);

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
    RowValue& heldRow();

    Library* m_library = nullptr;
    ClassNumber m_number = 0;
    bool m_lent = false;
    std::shared_ptr<RowValue> m_row;
};

/// The columns of a list inside class data, numbered from 1 in the order of their types.
DefinitionList columnsOfTypes(std::initializer_list<DataType> types);
/// The row packed, its changes first.
MemHandle packListToHandle(RowValue& row);
/// The class's item block, made a new empty one when it has no header yet.
MemHandle rowDataBlock(RowValue& row);

}  // namespace pardo
