/*
 * Binds the root row of one class and moves its columns in and out, keeping track of whether the
 * library lent the row. Each successful loan is matched by one releaseClassData(), which m_lent
 * guards, and only a lent row reports its changes to the library. To carry a class to another
 * library, saveClassNames() stores the names and library variables it uses; there
 * restoreClassNames() and then restoreLibraryVariables() turn them into that library's numbers.
 * Both directions reach the references through remapItems(), so a source that keeps references
 * must override it.
 */
#include "runtime/methods/scope/ListAccess.h"

#include <vector>

#include "runtime/datafiles/client/ClassLibraries.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/library/classes/ClassBlock.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/methods/code/ItemRenumbering.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"

namespace pardo {
namespace {

/// Reading class data that is not there.
constexpr ErrorCode kNoClassData{1273};

// The saved class names: a 32-bit length of the whole block, then for each class its 32-bit number and its name
// behind a length byte, and five zero bytes at the end.
constexpr size_t kLengthSize = 4;
constexpr size_t kNumberSize = 4;
// As long as a number and a length byte, so the end still passes the reader's bounds test as an
// entry and stops it with the number 0.
constexpr size_t kEndSize = 5;

// The entry grows the block by 5 bytes plus the name: class 7 named "Orders" takes 11, with the
// number in the first four, the length 6 in the fifth and the text after it.
void appendClassEntry(std::vector<uint8_t>& block, ClassNumber number, std::string_view name) {
    const size_t at = block.size();
    block.resize(at + kNumberSize + 1 + name.size());
    storeBig<uint32_t>(block, at, static_cast<uint32_t>(number));
    block[at + kNumberSize] = static_cast<uint8_t>(name.size());
    copyBytes(asBytes(name), MutableBytes(block).subspan(at + kNumberSize + 1));
}

}  // namespace

ListAccess::ListAccess(Library& library, ClassNumber number, DataFileError* error)
    : m_library(&library), m_number(number) {
    // The result can be None while no row came back, so callers test hasRow() and not the error
    // alone.
    const DataFileError result = library.readClassData(number, m_row);
    m_lent = result == DataFileError::None && m_row;
    if (!m_lent) m_row.reset();
    if (error) *error = result;
}

// m_lent stays false and the number 0, so nothing is given back to the context library and
// notifyOwner() tells it nothing.
ListAccess::ListAccess(std::shared_ptr<RowValue> row, Library* context) : m_library(context), m_row(std::move(row)) {}

ListAccess::ListAccess(LibraryClassKind kind, Library* context) : m_library(context), m_row(newClassData(kind)) {}

ListAccess::~ListAccess() {
    releaseOwned();
}

// Clearing m_lent makes a second call harmless, such as the destructor's after an explicit
// release. The library pointer and class number stay set.
void ListAccess::releaseOwned() {
    if (m_lent) m_library->releaseClassData(m_number);
    m_lent = false;
    m_row.reset();
}

void ListAccess::assign(const ListAccess& other) {
    if (&other == this) return;
    // Both are taken before the release, as is the test for self-assignment, which would otherwise
    // drop the very row to be bound.
    std::shared_ptr<RowValue> shared = other.m_row;
    const bool lent = other.m_lent;
    releaseOwned();
    m_library = other.m_library;
    m_number = other.m_number;
    if (!lent) {
        m_row = std::move(shared);
        return;
    }
    // A lent row is read again instead of shared, so that this access has a loan of its own to
    // give back and does not depend on how long the other lives. If the read fails, the access is
    // empty.
    m_lent = m_library->readClassData(m_number, m_row) == DataFileError::None && m_row;
    if (!m_lent) m_row.reset();
}

RowValue& ListAccess::heldRow() {
    if (!m_row) fatalError(kNoClassData);
    return *m_row;
}

RowValue& ListAccess::nestedRow() {
    return heldRow().cellValue(root_column::kProperties)->getRow();
}

size_t ListAccess::packedRowSize() {
    if (!m_row) return 0;
    (void)m_row->saveRow();
    return m_row->packedLength();
}

MemHandle ListAccess::packedRow() {
    return m_row ? packListToHandle(*m_row) : MemHandle();
}

void ListAccess::loadPackedRow(Bytes data) {
    RowValue& row = heldRow();
    // Tested before attaching, because the row takes these bytes as its packed form.
    if (!isWholePackedRow(data)) fatalError(ErrorCode::OutOfMemory);
    row.attachPackedBlock(MemHandle(data));
    row.markColumnChanged(root_column::kKind);
}

MemHandle ListAccess::packToHandle() {
    return packListToHandle(heldRow());
}

// An owned or shared row has no loan behind it, so its changes pass silently here; whoever holds
// it has to store it.
void ListAccess::notifyOwner(bool changed) {
    if (changed && m_lent) m_library->markClassDataChanged(m_number, true);
}

Value* ListAccess::cellValue(int column, bool markChanged) {
    return m_row ? m_row->cellValue(column, markChanged) : nullptr;
}

void ListAccess::markColumnChanged(int column) {
    if (m_row) m_row->markColumnChanged(column);
}

// A 0 may be the stored value or a missing row; hasRow() tells them apart.
int32_t ListAccess::columnInt(int column) {
    return m_row ? m_row->getCellInt(column) : 0;
}

// The list is returned by value; an edited one goes back through storeClassVariables().
DefinitionList ListAccess::classVariables() {
    Value* cell = cellValue(root_column::kVariables);
    const DefinitionList* stored = cell ? cell->existingDefinitionList() : nullptr;
    return stored ? *stored : DefinitionList();
}

void ListAccess::storeClassVariables(const DefinitionList& variables, bool force) {
    if (!hasRow() || (!force && !variables.isChanged())) return;
    Value stored;
    // With no variables the value stays empty, and storing it clears the column.
    if (variables.count() > 0) stored.setDefinitionList(std::make_unique<DefinitionList>(variables));
    row()->setCell(root_column::kVariables, std::move(stored));
    notifyOwner(true);
    // What the data client took of the old list is read anew.
    if (library()) library()->client().removeClass(makeScopeRef(library(), classNumber()), item_group::kClassVariables);
}

// remapItems() runs in collecting mode here, to gather the class numbers in use. One class named
// "Orders" gives a block of 20 bytes: 4 for the length, 11 for the entry and 5 for the end.
void ListAccess::saveClassNames() {
    if (!m_row || !m_library) return;
    ItemNumberMap used(ItemNumberMap::Mode::Collect);
    (void)remapItems(used);
    std::vector<uint8_t> block(kLengthSize);
    for (const auto& [number, unused] : used.numbers()) {
        if (!item_renumbering::takesPart(number) || !m_library->classExists(number)) continue;
        const CountedString name = m_library->className(number);
        appendClassEntry(block, number, name.view());
    }
    block.resize(block.size() + kEndSize);
    // Written last, since the total, which counts the length field itself, is known only now.
    storeBig<uint32_t>(block, 0, static_cast<uint32_t>(block.size()));
    Value stored;
    stored.setText(DataType::Binary, block);
    m_row->setCell(root_column::kClassNames, std::move(stored));
    notifyOwner(true);
    saveLibraryVariables();
}

// Run this before restoreLibraryVariables(): that merges the kept variables into the library and
// clears their column, so class references in their types could no longer be translated here.
void ListAccess::restoreClassNames(bool remap, bool createMissing) {
    Value* const cell = cellValue(root_column::kClassNames);
    // A cell that is not null also proves that there is a row, so m_row is used below without a
    // test.
    if (!cell || !m_library) return;
    const Bytes block = cell->bytes();
    ItemNumberMap places(ItemNumberMap::Mode::Translate);
    bool listed = false;
    // A damaged block ends the reading where an entry would run past it.
    for (size_t at = kLengthSize; at + kNumberSize + 1 <= block.size();) {
        const ClassNumber old = static_cast<ClassNumber>(loadBig<uint32_t>(block, at));
        if (old == 0) break;
        const size_t length = block[at + kNumberSize];
        if (at + kNumberSize + 1 + length > block.size()) break;
        const std::string name(asText(block.subspan(at + kNumberSize + 1, length)));
        at += kNumberSize + 1 + length;
        if (!item_renumbering::takesPart(old)) continue;
        listed = true;
        const std::optional<Library::ListedClass> found = m_library->findClass(name, ClassFilter{true, true});
        // Stays 0 when the name belongs to a class of another kind: such a class is neither mapped
        // nor is a file class created beside it. If saved class 7 is found here as 12, the map
        // gets 7 to 12.
        ClassNumber now = 0;
        if (found && found->kind == LibraryClassKind::File) {
            now = found->number;
        } else if (!found && createMissing) {
            (void)m_library->createClass(name, LibraryClassKind::File, now);
        }
        if (now != 0) places.set(old, now);
    }
    // Classes that were listed and are not found here lose their references; with none listed nothing is rewritten.
    if (remap && listed) {
        (void)remapItems(places);
        // The types of the kept library variables can refer to classes too, and they lie in a
        // column of their own, so they are translated apart from the source's references. The work
        // is done on a copy, stored only when something was rewritten.
        if (Value* const kept = cellValue(root_column::kLibraryVariables);
            kept && kept->existingDefinitionList() && kept->existingDefinitionList()->count() > 0) {
            DefinitionList variables(*kept->existingDefinitionList());
            if (remapDefinitionItems(makeScopeRef(m_library, m_number), variables, places)) {
                kept->setDefinitionList(std::make_unique<DefinitionList>(std::move(variables)));
            }
        }
    }
    // The names are dropped even without `remap`; a second call then reads an empty block, lists
    // nothing and rewrites nothing.
    Value emptied;
    emptied.setText(DataType::Binary, {});
    m_row->setCell(root_column::kClassNames, std::move(emptied));
    notifyOwner(true);
}

void ListAccess::saveLibraryVariables() {
    if (!m_row || !m_library) return;
    DefinitionList variables = readLibraryVariables(*m_library);
    Value stored;
    if (variables.count() > 0) {
        ItemNumberMap used(ItemNumberMap::Mode::CollectInGroup, item_group::kLibraryVariables);
        (void)remapItems(used);
        (void)variables.purgeUnused(used, false);
        // Counted again because the purge may have removed them all; the empty value then clears
        // what an earlier save left.
        if (variables.count() > 0) stored.setDefinitionList(std::make_unique<DefinitionList>(std::move(variables)));
    }
    m_row->setCell(root_column::kLibraryVariables, std::move(stored));
    notifyOwner(true);
}

// mergeFrom() fills the map that remapItems() then applies, so the merge has to come first. If
// kept variable 3 ends up as 8 in the library's list, references to 3 become 8.
void ListAccess::restoreLibraryVariables() {
    Value* const cell = cellValue(root_column::kLibraryVariables);
    const DefinitionList* const kept = cell ? cell->existingDefinitionList() : nullptr;
    if (!kept || !m_library) return;
    if (kept->count() > 0) {
        DefinitionList variables = readLibraryVariables(*m_library);
        ItemNumberMap places(ItemNumberMap::Mode::TranslateInGroup, item_group::kLibraryVariables);
        // Names are matched the way the library's file treats case.
        const bool ignoreCase = classLibraries().fileNameCase(m_library) == NameCase::Ignore;
        variables.mergeFrom(*kept, places, DefinitionList::OnClash::Keep, ignoreCase);
        (void)remapItems(places);
        (void)pardo::saveLibraryVariables(*m_library, variables);
    }
    // Only now, because `kept` points into this cell and the merge reads from it.
    m_row->setCell(root_column::kLibraryVariables, Value());
    notifyOwner(true);
}

DefinitionList columnsOfTypes(std::initializer_list<DataType> types) {
    DefinitionList columns;
    // The count is taken before each column is added, so the first type becomes column 1 and the
    // second column 2.
    for (const DataType type : types) columns.setType(columns.count() + 1, {type});
    return columns;
}

MemHandle packListToHandle(RowValue& row) {
    (void)row.saveRow();
    return row.copyPackedData();
}

MemHandle rowDataBlock(RowValue& row) {
    MemHandle block(row.cellBytes(root_column::kItemBlock));
    // Never read afterwards: constructing it over the block is what gives a block without a header
    // its empty one, so it must not be removed as unused. The block is returned and not stored
    // back into the row here.
    const ClassBlock header(block, 0);
    return block;
}

}  // namespace pardo
