/*
 * Brings a stored class in line with new definitions. The two are compared first, and the level of
 * change decides how much work follows: storing the definitions alone, exchanging indexes, or
 * rewriting the records as well. The steps run in a fixed order: definitions and connections are
 * stored, old indexes dropped, records converted along the sequence index, and new indexes created
 * and filled. Buffers of the class are adapted last. The old definitions are kept in memory
 * throughout, because the records can be read in their old form only with them.
 */
#include "runtime/datafiles/maintenance/Redefinition.h"

#include <algorithm>
#include <vector>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/WorkProgress.h"
#include "runtime/datafiles/file/DirectoryRecords.h"
#include "runtime/datafiles/indexes/ColumnTypeCodes.h"
#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kProgressText{12540};
constexpr TextId kConvertingText{12541};
constexpr TextId kMovingText{12542};
constexpr TextId kIndexingText{12543};
constexpr TextId kDropIndexesStep{12012};
constexpr TextId kConvertRecordsStep{12013};
constexpr TextId kCreateIndexesStep{12014};

void showConversionStep(ChangeLevel level, TextId step, CountedString className) {
    // Without an open message of the program's own there is nothing to update, and one that a
    // method has opened is left as it is.
    if (!host().isWorkingMessageOpen() || dataFileHost().isWorkingMessageOfMethod()) return;
    const TextId levelText = level == ChangeLevel::Indexes ? kIndexingText
                             : level == ChangeLevel::Move  ? kMovingText
                                                           : kConvertingText;
    // The name is converted in place, which is why it is taken by value.
    outboundMap().convertBuffer(className.mutableBytes());
    CountedString text(resourceText(kProgressText));
    text.dollarsToNul();
    // The gaps are filled in order, the kind of change first and then the step with the class
    // name.
    text.substituteNul(resourceText(levelText));
    text.substituteNul(fillText(step, className));
    dataFileHost().setWorkingMessageText(text);
    host().setWorkingMessageCount(0, false);
    WorkProgress::poll();
}

/// A picture that cannot be made portable (a damaged metafile, a bitmap too large for the portable form) is kept as it
/// was stored: clearing it would lose the only copy.
Value asBitmap(Value picture) {
    MemHandle data(picture.bytes());
    if (!data.empty() && dataFileHost().convertPictureToBitmap(data)) picture.setText(DataType::Picture, data.bytes());
    return picture;
}

/// Carries out the changes that a comparison has found. Each step gives false with the error recorded.
class Redefinition {
public:
    Redefinition(Operation& operation, FileClass& fileClass, const NewDefinitions& wanted, DefinitionChanges changes,
                 std::unique_ptr<DefinitionList> stored)
        : m_operation(operation),
          m_class(fileClass),
          m_wanted(wanted),
          m_fresh(wanted.definitions),
          m_changes(std::move(changes)),
          m_stored(std::move(stored)) {}

    // Pending is returned where a step has already recorded its error in the operation.
    DataFileError run(ChangeLevel requested) {
        if (requested == ChangeLevel::DefinitionsOnly) {
            if (!m_changes.needsRewrite()) return DataFileError::None;
            return storeDefinitionsOnly() ? finish(DataFileError::None) : DataFileError::Pending;
        }
        // A caller may ask for more than the comparison found, but not for less. Reorganise counts
        // as Convert, so all records are rewritten even if no field has changed; if the comparison
        // says Move, it is Move.
        m_level = std::max(requested == ChangeLevel::Reorganise ? ChangeLevel::Convert : requested, m_changes.level());
        if (m_level < ChangeLevel::Indexes) return DataFileError::None;
        if (!storeDefinitionsAndConnections() || !dropIndexes()) return DataFileError::Pending;
        if (m_level >= ChangeLevel::Convert && !convertRecords()) return DataFileError::Pending;
        return finish(createIndexes());
    }

private:
    void show(TextId step) const { showConversionStep(m_level, step, std::string_view(m_class.name())); }

    // The list is a copy, so dropping its indexes leaves those in m_fresh for createIndexes(). The
    // stored form has none, as classStoredDefinitions() reads them from the indexes themselves.
    bool store(DefinitionList definitions, bool reorganised) {
        SlotRecord record(m_class.dataFile());
        if (!record.read(m_operation, m_class.directoryAddress(), m_class.number())) return false;
        definitions.dropIndexes();
        record.setStoredDefinitions(definitions);
        record.setToNow(slot_directory::kChanged);
        if (reorganised) record.setToNow(slot_directory::kSpareDate);
        toggleUniqueFlags();
        return record.write(m_operation);
    }

    // This flips the flags and does not set them, so a second call would undo the first. Hence
    // store() must run just once in a change, and each way through run() sees to that.
    void toggleUniqueFlags() {
        for (FileIndex* index : m_changes.uniqueFlagChanges) index->changeHeader().unique = !index->header().unique;
    }

    bool storeDefinitionsOnly() {
        DefinitionList definitions = *m_stored;
        definitions.copyDefinitionsFrom(m_fresh);
        definitions.setClassWord(m_fresh.classWord());
        definitions.setClassAccess(m_fresh.classAccess());
        // The records are not touched here, so a field whose storage would differ keeps its old
        // type. Otherwise its bytes would be read in a form that they do not have.
        for (int field = 1; field <= std::min(m_stored->count(), m_fresh.count()); ++field) {
            const TypeDesc from = m_stored->getType(field);
            if (storageOf(from) != storageOf(m_fresh.getType(field))) definitions.setType(field, from);
        }
        return store(definitions, false);
    }

    bool storeDefinitionsAndConnections() {
        auto& places = m_class.changeDescriptor().connections;
        // Connections count from 1 and places from 0. Removed ones are cleared first, so that an
        // added one can take the place: if connection 2 goes and no earlier place is free, the
        // next new class becomes connection 2.
        for (const int connection : m_changes.connectionsRemoved) places[connection - 1] = 0;
        for (const uint32_t slot : m_changes.connectionsAdded) {
            auto* place = std::ranges::find(places, slot);
            if (place == places.end()) place = std::ranges::find(places, 0U);
            if (place == places.end()) continue;
            *place = slot;
            // The number is kept for createIndexes(), which gives the connection an index of its
            // own.
            m_newConnections.push_back(static_cast<int>(place - places.begin()) + 1);
        }
        return store(m_fresh, true);
    }

    bool dropIndexes() {
        if (!m_changes.indexesToDrop.empty()) show(kDropIndexesStep);
        // Each index is tried even if an earlier one failed; the errors are noted and looked at
        // together afterwards.
        for (FileIndex* index : m_changes.indexesToDrop) m_operation.note(index->remove(m_operation));
        return !m_operation.failed();
    }

    // Rewrites the records in the order of the sequence index, which must therefore exist and be
    // up to date. Both buffers belong to the same class: `before` reads by the old definitions,
    // `after` by the new.
    bool convertRecords() {
        show(kConvertRecordsStep);
        FileIndex* order = m_class.sequenceIndex();
        if (!order || !order->isMaintained()) return m_operation.fail(DataFileError::NoSequenceIndex);
        RecordBuffer before(&m_class, *m_stored);
        RecordBuffer after(&m_class, std::make_unique<DefinitionList>(m_fresh));
        // A search that loads the records itself would pass over those that it cannot read.
        const auto step = [&](FindOperation how) {
            return order->find(m_operation, how, before, {.positionOnly = true});
        };
        WorkProgress progress;
        uint32_t converted = 0;
        // The loop runs until a step gives something other than None. What the progress reports is
        // not looked at, so the user cannot break off here and leave records in two forms.
        DataFileError result = step(FindOperation::First);
        for (; result == DataFileError::None; ++converted, progress.advance()) {
            result = convertRecord(before, after);
            if (result == DataFileError::None) result = step(FindOperation::Next);
        }
        // EndOfRecords is the one proper end. Another result that is no failure in itself becomes
        // RecordGone, since the walk would otherwise stop early and pass for complete.
        if (result != DataFileError::EndOfRecords) {
            return m_operation.fail(isFailure(result) ? result : DataFileError::RecordGone);
        }
        // The count of a class in an older layout is one that no check corrects.
        if (converted < m_class.descriptor().recordCount && !m_class.descriptor().hasOlderLayout) {
            // The index led to fewer records than the class has. If 498 of 500 were converted, two
            // would stay in the old form and be misread from then on.
            return m_operation.fail(DataFileError::IndexDamaged);
        }
        // The blocks of an older layout go only once it is certain that no record is left in them.
        if (m_level == ChangeLevel::Move) m_class.convertOlderLayout(m_operation);
        return !m_operation.failed();
    }

    /// `before` is positioned on the record.
    DataFileError convertRecord(RecordBuffer& before, RecordBuffer& after) {
        // Address and number come from the index entry and are saved now, because reading the
        // record overwrites them in `before`.
        const BlockAddress address = before.address();
        const int32_t number = before.sequenceNumber();
        for (RecordBuffer* buffer : {&before, &after}) {
            const DataFileError result = m_class.readRecord(m_operation, *buffer, address);
            if (result != DataFileError::None) return result;
        }
        // The number in the record itself must match that of the index entry; otherwise the entry
        // leads to another record.
        if (before.sequenceNumber() != number) return DataFileError::IndexDamaged;
        after.trimPackedRow();
        // Both buffers hold the same stored row, so only fields whose form changes are carried
        // over. The others are already right in `after`.
        for (const int field : m_changes.fieldsToConvert) {
            Value value = before.copyOfCell(field, CellAccess::Direct);
            if (m_wanted.convertPictures && value.type() == DataType::Picture) value = asBitmap(std::move(value));
            after.setCell(field, std::move(value), CellAccess::Direct);
        }
        const int lastShared = std::min(m_stored->count(), m_fresh.count());
        // Without a kept count the loop does not run. With 3 fields kept, 6 stored and 5 wanted,
        // fields 4 and 5 are emptied, so that old contents do not turn up under new definitions.
        for (int field = m_changes.keptFieldCount.value_or(lastShared) + 1; field <= lastShared; ++field) {
            after.setCell(field, Value::ofText({}), CellAccess::Direct);
        }
        // Another connection may take the place, and must not inherit the parents.
        for (const int connection : m_changes.connectionsRemoved) after.setAttribute(connectionColumn(connection), 0);
        after.markColumnChanged(0);
        return m_level == ChangeLevel::Move ? m_class.moveRecordToCurrentLayout(m_operation, after)
                                            : m_class.updateRecord(m_operation, after);
    }

    // Creates the missing indexes empty and then fills them together.
    DataFileError createIndexes() {
        const bool hadSequenceIndex = m_class.sequenceIndex() != nullptr;
        // A class without a sequence index goes on even if nothing else is to be created, because
        // it gets one here.
        if (hadSequenceIndex && m_changes.indexesToCreate.empty() && m_newConnections.empty())
            return DataFileError::None;
        show(kCreateIndexesStep);
        // This happens only below the level Convert, since convertRecords() fails without a
        // sequence index.
        if (!hadSequenceIndex) {
            m_class.createFieldIndex(m_operation, {.column = kSequenceNumberColumn,
                                                   .type = {DataType::Sequence},
                                                   .appendSequence = false,
                                                   .unique = true});
        }
        std::vector<FileIndex*> created;
        for (const int number : m_changes.indexesToCreate) {
            const KeyDescriptor key = KeyDescriptor::buildIndexKeySpec(m_class.dataFile().sortOrder(), m_fresh, number);
            created.push_back(m_class.createIndex(m_operation, m_fresh.indexOption(number) != 0, key, 0,
                                                  m_fresh.getIndexName(number)));
        }
        for (const int connection : m_newConnections) {
            created.push_back(m_class.createFieldIndex(
                m_operation, {.column = connectionColumn(connection), .type = {DataType::Integer}}));
        }
        // Errors of all the creations above are caught here, before the new indexes are used.
        if (m_operation.failed()) return DataFileError::Pending;
        // With a sequence index in place only the new indexes are filled. Without one, numbers may
        // occur twice, so all are rebuilt and records whose number is taken get a new one.
        return hadSequenceIndex ? m_class.rebuildIndexes(m_operation, created)
                                : m_class.rebuildAllIndexes(m_operation, {.renumber = true});
    }

    /// Other buffers learn of the change only when nothing else can fail.
    DataFileError finish(DataFileError result) {
        if (isFailure(result)) return result;
        for (RecordBuffer* buffer : m_class.buffers()) {
            // Once the records are rewritten, a buffer's copy is out of date, so it is told to
            // fetch its record again by number. A loaded buffer with unsaved changes is left out,
            // as they would be lost.
            if (m_level >= ChangeLevel::Convert && buffer->holdsRecord() &&
                !(buffer->isLoaded() && buffer->hasChanges())) {
                buffer->setPendingRecord(buffer->sequenceNumber());
            }
        }
        const DataFileError adapted = m_class.revalidateBuffers(m_operation);
        // A result that is not None and yet no failure still reaches the caller, unless adapting
        // the buffers gave something else.
        return adapted == DataFileError::None ? result : adapted;
    }

    Operation& m_operation;
    FileClass& m_class;
    const NewDefinitions& m_wanted;
    const DefinitionList m_fresh;  ///< a copy, since the caller's may belong to a buffer that is adapted
    DefinitionChanges m_changes;
    std::unique_ptr<DefinitionList> m_stored;
    ChangeLevel m_level = ChangeLevel::DefinitionsOnly;
    std::vector<int> m_newConnections;
};

// Describes an index in the form that definitions use. The key must have at least one part, or the
// length below would wrap round.
IndexDescriptor describeIndex(const FileIndex& index) {
    IndexDescriptor descriptor{.option = static_cast<uint8_t>(index.header().unique ? 1 : 0)};
    // The last part of the key is left out, so a key of three parts gives two components.
    for (const KeyPart& part : std::span(index.key().parts()).first(index.key().parts().size() - 1)) {
        // A part of fixed width needs no length or offset, so both are 0; the others take them
        // from the key.
        const bool fixed = storageCodeWidth(part.code) > 0;
        descriptor.components.push_back({.field = static_cast<uint16_t>(part.column),
                                         .keyLength = static_cast<uint8_t>(fixed ? 0 : part.dataLength()),
                                         .option = static_cast<uint8_t>(fixed ? 0 : part.startOffset),
                                         .flagA = part.upperCase,
                                         .flagB = part.noPresenceByte});
    }
    return descriptor;
}

}  // namespace

DataFileError analyseDefinitionChange(Operation& caller, DataFile& file, uint32_t slot, const NewDefinitions& wanted,
                                      ChangeAnalysis& analysis) {
    // Nothing is changed here; `analysis` is filled only when the comparison succeeds and
    // otherwise keeps what the caller put in.
    return file.changeClass(caller, slot, [&](Operation& operation, FileClass& fileClass) {
        const auto changes = DefinitionChanges::compareDefinitions(operation, fileClass, wanted);
        if (!changes) return DataFileError::Pending;
        const auto anyIndex = [&](bool IndexHeader::*flag) {
            return std::ranges::any_of(fileClass.indexes(),
                                       [&](const FileIndex* index) { return index->header().*flag; });
        };
        analysis = {.level = changes->level(),
                    .needsRewrite = changes->needsRewrite(),
                    .hasOlderLayout = fileClass.descriptor().hasOlderLayout,
                    .recordsDamaged = fileClass.descriptor().recordsDamaged,
                    .hasIndexWithPageFault = anyIndex(&IndexHeader::pageFault),
                    .hasIndexWithFailedInsertion = anyIndex(&IndexHeader::insertionFailed)};
        return DataFileError::None;
    });
}

DataFileError changeDefinitions(Operation& caller, DataFile& file, uint32_t slot, const NewDefinitions& wanted,
                                ChangeLevel requested) {
    return file.changeClass(caller, slot, [&](Operation& operation, FileClass& fileClass) {
        // The comparison is made afresh within this change, so it fits the class as it is now and
        // not as an earlier analysis saw it.
        std::optional<DefinitionChanges> changes = DefinitionChanges::compareDefinitions(operation, fileClass, wanted);
        std::unique_ptr<DefinitionList> stored = changes ? fileClass.readDefinitions(operation) : nullptr;
        if (!changes || !stored) return DataFileError::Pending;
        try {
            return Redefinition(operation, fileClass, wanted, std::move(*changes), std::move(stored)).run(requested);
        } catch (const FatalError& error) {
            // A large value is lost. As a result, this takes the half-made change back.
            return static_cast<DataFileError>(error.code());
        }
    });
}

DataFileError followDefinitions(Operation& caller, DataFile& file, uint32_t slot, const NewDefinitions& wanted) {
    ChangeAnalysis analysis;
    // The analysis and the change are two separate operations on the file; a failed analysis ends
    // it before anything is written.
    if (const DataFileError analysed = analyseDefinitionChange(caller, file, slot, wanted, analysis);
        analysed != DataFileError::None)
        return analysed;
    if (analysis.level == ChangeLevel::None && !analysis.needsRewrite) return DataFileError::None;
    // If the level is None but a rewrite is needed, DefinitionsOnly is requested, which stores the
    // definitions and leaves the records alone.
    return changeDefinitions(caller, file, slot, wanted, std::max(analysis.level, ChangeLevel::DefinitionsOnly));
}

// Gives null both for a class that is not open and for definitions that cannot be read.
std::unique_ptr<DefinitionList> classStoredDefinitions(Operation& operation, DataFile& file, uint32_t slot) {
    FileClass* fileClass = file.findOpenClass(slot);
    std::unique_ptr<DefinitionList> definitions = fileClass ? fileClass->readDefinitions(operation) : nullptr;
    if (!definitions) return nullptr;
    definitions->dropIndexes();
    // The index definitions are made from the indexes that really exist, and are numbered without
    // gaps in the order in which the class lists them.
    for (FileIndex* index : fileClass->indexes()) {
        // A key with a single part, like that of the sequence index made in createIndexes(), would
        // leave no component after the last part is dropped.
        if (index->key().parts().size() < 2) continue;
        const int number = definitions->indexCount() + 1;
        definitions->setIndex(number, describeIndex(*index));
        definitions->setIndexName(number, index->name(operation));
    }
    return definitions;
}

}  // namespace pardo
