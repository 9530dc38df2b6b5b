#include "kesbase/parse/split/RecordCutter.h"

#include <algorithm>
#include <utility>

#include "kesbase/transport/file/CKesFile.h"

namespace kes {
namespace {

/// Large enough for few calls of the file, small enough for the cache.
constexpr size_t kReadSize = 256 * 1024;

}  // namespace

RecordCutter::RecordCutter(CKesFile& file, std::string delimiter) : m_file(file), m_delimiter(std::move(delimiter)) {}

bool RecordCutter::cut(size_t count, std::string& piece) {
    const size_t end = endOfRecords(count);
    if (end == m_start) return false;
    piece.assign(m_bytes, m_start, end - m_start);
    m_start = m_foundEnd = end;
    m_scanned = std::max(m_scanned, end);
    m_found = 0;
    return true;
}

/// Where the next `count` records end in m_bytes, reading as much as that takes; the file's end ends the last one.
size_t RecordCutter::endOfRecords(size_t count) {
    while (count == 0 || m_found < count) {
        const size_t position = m_bytes.find(m_delimiter, m_scanned);
        if (position != std::string::npos) {
            ++m_found;
            m_scanned = m_foundEnd = position + m_delimiter.size();
            continue;
        }
        // A delimiter that the end of the bytes cuts in two is found once they are whole.
        m_scanned = std::max(m_scanned, m_bytes.size() - std::min(m_bytes.size(), m_delimiter.size() - 1));
        if (!readMore()) return m_bytes.size();
    }
    return m_foundEnd;
}

bool RecordCutter::readMore() {
    if (m_ended) return false;
    if (m_start >= kReadSize) {
        m_bytes.erase(0, m_start);
        m_scanned -= m_start;
        m_foundEnd -= m_start;
        m_start = 0;
    }
    const size_t start = m_bytes.size();
    m_bytes.resize(start + kReadSize);
    const size_t count = m_file.eof() ? 0 : m_file.readInto({m_bytes.data() + start, kReadSize});
    m_bytes.resize(start + count);
    m_ended = count == 0;
    return !m_ended;
}

}  // namespace kes
