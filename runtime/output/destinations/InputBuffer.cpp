/*
 * Holds input that arrives in pieces and gives it out as lines or byte counts. Arrivals are
 * appended behind a read position, a take moves that position, and the read part is dropped at the
 * next arrival. The caller fetches more and tries again on NeedMore, and takes the rest when the
 * source is exhausted.
 */
#include "runtime/output/destinations/InputBuffer.h"

namespace pardo {

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
}  // namespace

void InputBuffer::append(std::string_view bytes) {
    m_bytes.erase(0, m_position);
    m_position = 0;
    m_bytes.append(bytes);
}

void InputBuffer::clear() {
    m_bytes.clear();
    m_position = 0;
    m_afterCarriageReturn = false;
    m_endReached = false;
}

void InputBuffer::skipLineFeedOfPair() {
    // With nothing unread the flag stays set, so a line feed that opens the next arrival is still
    // dropped.
    if (!m_afterCarriageReturn || m_position >= m_bytes.size()) return;
    if (m_bytes[m_position] == kLineFeed) ++m_position;
    m_afterCarriageReturn = false;
}

InputBuffer::Take InputBuffer::take(size_t count, bool keepPosition, bool stopAtEndOfFile, std::string& out) {
    skipLineFeedOfPair();
    const std::string_view rest = unread();
    if (count > 0) {
        if (rest.size() < count) return Take::NeedMore;
        out.assign(rest.substr(0, count));
        consume(count, keepPosition);
        return Take::Taken;
    }
    const std::string_view ends = stopAtEndOfFile ? std::string_view("\r\n\x1a", 3) : std::string_view("\r\n");
    const size_t end = rest.find_first_of(ends);
    if (end == std::string_view::npos) return Take::NeedMore;
    out.assign(rest.substr(0, end));
    if (keepPosition) return Take::Taken;
    if (rest[end] == kEndOfFile) {
        m_endReached = true;
        m_position = m_bytes.size();
        // Byte 26 at the start of a line leaves no text to give, so the caller must check the end
        // mark before fetching more.
        if (end == 0) return Take::NeedMore;
        return Take::Taken;
    }
    consume(end + 1, false);
    m_afterCarriageReturn = rest[end] == kCarriageReturn;
    skipLineFeedOfPair();
    return Take::Taken;
}

bool InputBuffer::takeRest(bool keepPosition, std::string& out) {
    skipLineFeedOfPair();
    if (unread().empty()) return false;
    out.assign(unread());
    if (!keepPosition) {
        m_position = m_bytes.size();
        m_endReached = true;
    }
    return true;
}

void InputBuffer::consume(size_t length, bool keepPosition) {
    if (!keepPosition) m_position += length;
}

}  // namespace pardo
