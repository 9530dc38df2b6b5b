#include <algorithm>
#include <optional>

#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/records/RecordBuffer.h"

namespace pardo {
namespace {

/// How many entries without a record a search passes over before it gives up.
constexpr int kMaxStaleEntries = 5;

/// How often a search starts again because another process changed the record that it was about to load.
constexpr int kMaxRestarts = 100;

}  // namespace

/// One call of FileIndex::find().
class FileIndex::Search {
public:
    Search(FileIndex& index, Operation& operation, FindOperation how, RecordBuffer& buffer, const FindOptions& options)
        : m_index(index),
          m_cursor(index.m_cursor),
          m_operation(operation),
          m_how(how),
          m_buffer(buffer),
          m_options(options) {}

    DataFileError run() {
        chooseKey();
        for (int stale = 0, restarts = 0; stale <= kMaxStaleEntries && restarts <= kMaxRestarts;) {
            std::optional<BlockFile::ReadScope> reading(m_index.m_file);
            if (!m_index.m_class.refresh(m_operation)) return DataFileError::Pending;
            DataFileError result = move();
            if (result != DataFileError::None) return result;

            if (m_operation.isPrepareInForce() || m_buffer.isLocked()) reading.reset();
            result = load();
            if (result != DataFileError::RecordNotFound) return result;
            m_continues = m_cursor.isOnEntry();
            ++(m_continues ? stale : restarts);
        }
        return DataFileError::EndOfRecords;
    }

private:
    bool seeksKey() const { return m_how == FindOperation::AtOrAfter || m_how == FindOperation::LastEqual; }
    bool steps() const { return m_how == FindOperation::Next || m_how == FindOperation::Previous; }

    Direction direction() const {
        const bool backward =
            m_how == FindOperation::Last || m_how == FindOperation::Previous || m_how == FindOperation::LastEqual;
        return backward ? Direction::Backward : Direction::Forward;
    }

    void chooseKey() {
        if (steps()) {
            m_continues = m_cursor.isOnEntry() && m_cursor.record() == m_buffer.address() &&
                          m_cursor.sequenceNumber() == m_buffer.sequenceNumber();
            if (m_continues) {
                std::copy_n(m_cursor.key(), m_index.keyLength(), m_sought.data());
            } else {
                m_buffer.keyOfCurrentRecord(m_operation, m_index, m_sought.data());
            }
        }
        if (!m_options.key.empty()) {
            IndexKey given{};
            copyBytes(m_options.key, given);
            if (steps() && m_index.m_key.compareKeys(given.data(), m_sought.data(), KeyScope::WithoutLastPart) == 0)
                return;
            m_sought = given;
            m_continues = false;
        } else if (seeksKey()) {
            m_index.m_key.buildKey(m_buffer, m_sought.data(), KeyScope::WithoutLastPart);
        }
    }

    DataFileError move() {
        if (!m_index.m_usable) return DataFileError::IndexDamaged;
        DataFileError result = m_continues && m_cursor.isOnEntry() ? m_cursor.step(direction()) : start();
        while (result == DataFileError::None && m_options.accept &&
               !m_options.accept({m_cursor.key(), m_index.keyLength()})) {
            result = m_cursor.step(direction());
        }
        return result;
    }

    DataFileError start() {
        if (m_options.firstPartOnly && seeksKey()) {
            return direction() == Direction::Forward ? m_cursor.seek(m_sought.data(), KeyScope::FirstPart)
                                                     : m_cursor.seekAtOrBefore(m_sought.data(), KeyScope::FirstPart);
        }
        switch (m_how) {
            case FindOperation::First: return m_cursor.first();
            case FindOperation::Last: return m_cursor.last();
            case FindOperation::Next: return m_cursor.seekAfter(m_sought.data());
            case FindOperation::Previous: return m_cursor.seekBefore(m_sought.data());
            case FindOperation::LastEqual: {
                const DataFileError result = m_cursor.seekAtOrBefore(m_sought.data(), KeyScope::WithoutLastPart);
                if (result == DataFileError::IndexDamaged || (result == DataFileError::None && isOnKey()))
                    return result;
                break;
            }
            case FindOperation::AtOrAfter: break;
        }
        return m_cursor.seek(m_sought.data());
    }

    bool isOnKey() const {
        return m_index.m_key.compareKeys(m_cursor.key(), m_sought.data(), KeyScope::WithoutLastPart) == 0;
    }

    /// RecordNotFound for a stale entry.
    DataFileError load() {
        if (m_options.positionOnly) {
            m_buffer.setPendingRecord(m_cursor.sequenceNumber(), m_cursor.record());
        } else {
            if (m_cursor.record().isNull()) return DataFileError::RecordNotFound;
            const DataFileError result =
                m_index.m_class.loadRecord(m_operation, m_buffer, m_cursor.record(), m_options.wait);
            if (result != DataFileError::None) return result;
            if (m_index.m_key.compareWithBuffer(m_cursor.key(), m_buffer) != 0) {
                m_buffer.clearRecord();
                return DataFileError::RecordNotFound;
            }
        }
        return seeksKey() && isOnKey() ? DataFileError::KeyFound : DataFileError::None;
    }

    FileIndex& m_index;
    IndexCursor& m_cursor;
    Operation& m_operation;
    FindOperation m_how;
    RecordBuffer& m_buffer;
    const FindOptions& m_options;
    IndexKey m_sought;
    bool m_continues = false;  ///< the cursor's entry is the one to step from
};

DataFileError FileIndex::find(Operation& operation, FindOperation how, RecordBuffer& buffer,
                              const FindOptions& options) {
    if (operation.failed() || !m_class.lockIfActive(operation, options.wait)) return DataFileError::Pending;
    if (!m_usable && !m_class.refresh(operation)) return DataFileError::Pending;
    const DataFileError result =
        m_usable ? Search(*this, operation, how, buffer, options).run() : DataFileError::IndexDamaged;
    if (result == DataFileError::IndexDamaged) return reportFault(operation);
    m_class.dataFile().storeDamageMarks();
    return result;
}

}  // namespace pardo
