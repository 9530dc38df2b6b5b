/*
 * Works out what separates the stored definitions of a class from those it is to have.
 * compareDefinitions() fills one DefinitionChanges in three passes, fields, then indexes, then
 * connections, and level() sums the lists up as a depth of change. The order matters: the index
 * pass reads the list of fields to convert that the field pass has made. The index pointers
 * collected are those of the open class, so they are of use only as long as its indexes exist.
 */
#include "runtime/datafiles/maintenance/DefinitionChanges.h"

#include <algorithm>
#include <memory>

#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/format/Directories.h"
#include "runtime/datafiles/indexes/ColumnTypeCodes.h"
#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/foundation/definitions/DefinitionList.h"

namespace pardo {
namespace {

// A different length matters only for variable-length types; for the others type and subtype
// decide.
bool isSameType(const TypeDesc& stored, const TypeDesc& wanted) {
    return stored.type == wanted.type && stored.subtype == wanted.subtype &&
           (!isVariableLengthType(wanted.type) || stored.length == wanted.length);
}

void compareField(DefinitionChanges& changes, const DefinitionList& stored, const NewDefinitions& wanted, int field) {
    const DefinitionList& fresh = wanted.definitions;
    if (stored.isUnnamed(field) && fresh.isUnnamed(field)) return;
    const TypeDesc from = stored.getType(field);
    // A field that the new list leaves unnamed is compared as a default TypeDesc, so a stored type
    // with other storage puts it among the fields to convert.
    const TypeDesc to = fresh.isUnnamed(field) ? TypeDesc() : fresh.getType(field);
    // Different storage means that the record data has to be converted. Another type with the same
    // storage only needs the new definitions stored.
    if (storageOf(from) != storageOf(to) || (wanted.convertPictures && from.type == DataType::Picture)) {
        changes.fieldsToConvert.push_back(field);
    } else if (!isSameType(from, to)) {
        changes.definitionsDiffer = true;
    }
    if (stored.getName(field).view() != fresh.getName(field).view() ||
        stored.getDescription(field).view() != fresh.getDescription(field).view() ||
        stored.getCount(field) != fresh.getCount(field) || stored.getFlags(field) != fresh.getFlags(field) ||
        stored.getAccess(field) != fresh.getAccess(field)) {
        changes.definitionsDiffer = true;
    }
}

void compareFields(DefinitionChanges& changes, const DefinitionList& stored, const NewDefinitions& wanted) {
    const DefinitionList& fresh = wanted.definitions;
    // Assigned, not or-ed, so this has to come before compareField(), which only ever sets the
    // flag. Additional fields count as a difference here, not as a conversion.
    changes.definitionsDiffer = stored.classWord() != fresh.classWord() ||
                                stored.classAccess() != fresh.classAccess() || fresh.count() > stored.count();
    int kept = std::min(stored.count(), fresh.count());
    bool cutsFields = kept < stored.count();
    // Unnamed fields at the end of the new list are cut off too, but this counts only if a stored
    // one had a name. Ten stored fields and a new list of eight with 7 and 8 unnamed keep 6. With
    // ten on both sides and 9 and 10 unnamed in both, `kept` falls to 8 but keptFieldCount stays
    // empty.
    for (; kept > 0 && fresh.isUnnamed(kept); --kept) cutsFields = cutsFields || !stored.isUnnamed(kept);
    if (cutsFields) changes.keptFieldCount = kept;
    for (int field = 1; field <= kept; ++field) compareField(changes, stored, wanted, field);
}

bool isOnConvertedField(const DefinitionChanges& changes, const FileIndex& index) {
    return std::ranges::any_of(index.key().parts(), [&](const KeyPart& part) {
        return std::ranges::count(changes.fieldsToConvert, part.column) > 0;
    });
}

// Takes the wanted indexes as ones to create and strikes off those that a stored index already
// serves. Each wanted index is matched once, so a second stored index with the same key finds no
// partner and is dropped.
void compareIndexes(DefinitionChanges& changes, const FileClass& fileClass, const DefinitionList& fresh) {
    for (int number = 1; number <= fresh.indexCount(); ++number) {
        const auto field = static_cast<int16_t>(fresh.firstIndexComponent(number).field);
        if (field >= 1 && fresh.getType(field).type != DataType::Sequence) changes.indexesToCreate.push_back(number);
    }
    for (FileIndex* index : fileClass.indexes()) {
        // Indexes that do not begin with a field are not judged here; one on a removed connection
        // is dropped in compareConnections().
        if (index->header().firstColumn < 1) continue;
        const auto match = std::ranges::find_if(changes.indexesToCreate, [&](int number) {
            // The wanted key is built with the stored index's own sort order, so another sort
            // order alone does not make an index go.
            return index->key().sameAs(KeyDescriptor::buildIndexKeySpec(index->key().sortOrder(), fresh, number), true);
        });
        // Keys in the field's old form might not hold its new values.
        if (match == changes.indexesToCreate.end() || isOnConvertedField(changes, *index)) {
            // The wanted number stays in the list, so an index on a converted field is both
            // dropped and created again.
            changes.indexesToDrop.push_back(index);
            continue;
        }
        // A changed unique option alone neither drops nor creates an index.
        if (index->header().unique != (fresh.indexOption(*match) != 0)) changes.uniqueFlagChanges.push_back(index);
        changes.indexesToCreate.erase(match);
    }
}

/// The slots of the classes that the new definitions name. A name that yields no class is passed over.
std::vector<uint32_t> wantedConnections(Operation& operation, DataFile& file, const NewDefinitions& wanted) {
    std::vector<uint32_t> slots;
    const int count = std::min<int>(wanted.definitions.connectionCount(), SlotDescriptor::kMaxConnections);
    for (int position = 1; position <= count; ++position) {
        const CountedString name = wanted.definitions.connectionNameAt(position);
        FileClass* parent = file.findClassByName(operation, name, wanted.nameCase);
        if (const DefinitionList* definitions =
                !parent && wanted.connectedClasses ? wanted.connectedClasses(name) : nullptr) {
            parent = file.createClass(operation, name, *definitions, wanted.nameCase);
        }
        // The parent's own connections have to resolve as well; if they do not, its slot is left
        // out.
        if (parent && parent->resolveConnections(operation, wanted.nameCase, wanted.connectedClasses)) {
            slots.push_back(parent->number());
        }
    }
    return slots;
}

void compareConnections(Operation& operation, DefinitionChanges& changes, FileClass& fileClass,
                        const NewDefinitions& wanted) {
    DataFile& file = fileClass.dataFile();
    changes.connectionsAdded = wantedConnections(operation, file, wanted);
    // Connections count from 1, the array from 0. With stored slots {3, 7} and wanted {7, 9}, 3 is
    // removed as connection 1, 7 is struck from the added ones, and 9 remains to be added.
    for (int connection = 1; connection <= fileClass.descriptor().highestConnection(); ++connection) {
        const uint32_t slot = fileClass.descriptor().connections[connection - 1];
        if (slot == 0 || slot == SlotDescriptor::kUnresolvedConnection || !file.findClassByNumber(operation, slot))
            continue;
        if (std::erase(changes.connectionsAdded, slot) > 0) continue;
        changes.connectionsRemoved.push_back(connection);
        if (FileIndex* index = fileClass.indexOnColumn(connectionColumn(connection)))
            changes.indexesToDrop.push_back(index);
    }
}

}  // namespace

std::optional<DefinitionChanges> DefinitionChanges::compareDefinitions(Operation& operation, FileClass& fileClass,
                                                                       const NewDefinitions& wanted) {
    if (!fileClass.resolveConnections(operation, wanted.nameCase, wanted.connectedClasses)) return std::nullopt;
    const std::unique_ptr<DefinitionList> stored = fileClass.readDefinitions(operation);
    if (!stored) return std::nullopt;
    DefinitionChanges changes;
    compareFields(changes, *stored, wanted);
    compareIndexes(changes, fileClass, wanted.definitions);
    compareConnections(operation, changes, fileClass, wanted);
    // A failure in one of the passes discards the whole comparison, since its lists may be
    // incomplete.
    return operation.failed() ? std::nullopt : std::optional(std::move(changes));
}

ChangeLevel DefinitionChanges::level() const {
    // The deepest need wins. A removed connection calls for Convert, while an added one alone
    // gives Indexes. Changed unique options and definitionsDiffer have no say here; needsRewrite()
    // covers them.
    if (!fieldsToConvert.empty() || keptFieldCount || !connectionsRemoved.empty()) return ChangeLevel::Convert;
    const bool sameIndexes = indexesToDrop.empty() && indexesToCreate.empty() && connectionsAdded.empty();
    return sameIndexes ? ChangeLevel::None : ChangeLevel::Indexes;
}

}  // namespace pardo
