#include "platform/BufferedFile.h"

#include <utility>

namespace platform {
namespace {

constexpr size_t kBufferSize = 256 * 1024;
/// From this size on, a system call of its own costs a block less than the copy through the buffer.
constexpr size_t kDirectSize = 32 * 1024;

}  // namespace

BufferedFile::BufferedFile(File file)
    : m_file(std::move(file)), m_buffer(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

size_t BufferedFile::read(std::span<char> target) {
    writePending();
    std::span<char> missing = target;
    while (!missing.empty()) {
        size_t count = 0;
        if (m_readAhead.empty() && missing.size() >= kDirectSize) {
            count = readFromFile(missing);
        } else if (!m_readAhead.empty() || refill()) {
            count = m_readAhead.copy(missing.data(), missing.size());
            m_readAhead.remove_prefix(count);
        }
        if (count == 0) break;
        missing = missing.subspan(count);
    }
    return target.size() - missing.size();
}

bool BufferedFile::readUntil(char delimiter, std::string& text) {
    writePending();
    while (!m_readAhead.empty() || refill()) {
        const size_t found = m_readAhead.find(delimiter);
        text.append(m_readAhead.substr(0, found));
        if (found != std::string_view::npos) {
            m_readAhead.remove_prefix(found + 1);
            return true;
        }
        m_readAhead = {};
    }
    return false;
}

size_t BufferedFile::readFromFile(std::span<char> target) {
    const size_t count = m_file.read({reinterpret_cast<uint8_t*>(target.data()), target.size()});
    m_hasMetEnd = count == 0;
    return count;
}

bool BufferedFile::refill() {
    m_readAhead = {m_buffer.get(), readFromFile({m_buffer.get(), kBufferSize})};
    return !m_readAhead.empty();
}

void BufferedFile::dropReadAhead() {
    if (!m_readAhead.empty()) seek(position());
}

void BufferedFile::write(std::string_view bytes) {
    dropReadAhead();
    const bool isDirect = bytes.size() >= kDirectSize;
    if (isDirect || m_pending + bytes.size() > kBufferSize) writePending();
    if (isDirect) {
        writeToFile(bytes);
    } else {
        m_pending += bytes.copy(m_buffer.get() + m_pending, bytes.size());
    }
}

void BufferedFile::writeToFile(std::string_view bytes) {
    if (m_writeFailure) throw std::system_error(m_writeFailure, m_file.path().native());
    const uint64_t sizeBefore = m_file.size();
    try {
        m_file.write(asBytes(bytes));
    } catch (const std::system_error& error) {
        m_writeFailure = error.code();
        takeBackGrowth(sizeBefore, bytes.size());
        throw;
    }
}

/// Cuts off the part of a failed write that did arrive, unless another writer has added to the file meanwhile.
void BufferedFile::takeBackGrowth(uint64_t sizeBefore, size_t attempted) noexcept {
    try {
        const uint64_t size = m_file.size();
        if (size > sizeBefore && size - sizeBefore < attempted && size == m_file.position())
            m_file.truncate(sizeBefore);
    } catch (const std::system_error&) {
        // The failed write is what the caller must hear of.
    }
}

void BufferedFile::writePending() {
    if (m_pending != 0) writeToFile({m_buffer.get(), std::exchange(m_pending, 0)});
}

void BufferedFile::flush() {
    writePending();
    if (m_writeFailure) throw std::system_error(m_writeFailure, m_file.path().native());
}

uint64_t BufferedFile::position() const {
    return m_file.position() + m_pending - m_readAhead.size();
}

void BufferedFile::seek(uint64_t offset) {
    writePending();
    m_file.seek(offset);
    m_readAhead = {};
    m_hasMetEnd = false;
}

uint64_t BufferedFile::size() {
    writePending();
    return m_file.size();
}

void BufferedFile::close() {
    try {
        flush();
    } catch (const std::system_error&) {
        m_file = File();
        throw;
    }
    m_file.close();
}

}  // namespace platform
