#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/File.h"

namespace platform {

/// Sequential reading and writing of an open file through one large buffer; big blocks go around the buffer.
///
/// Reads, writes and seeks may be mixed freely. Failures throw std::system_error. Once written bytes have been lost,
/// every flush() and close() fails too, so that a file with a gap is never reported as complete. A disk that fills up
/// leaves the file ending where one of the write() calls ended.
/// For one thread at a time. Destruction drops what is still buffered: call close().
class BufferedFile {
public:
    explicit BufferedFile(File file);

    /// Fills the target; answers less only at the end of the file.
    size_t read(std::span<char> target);
    /// Appends the bytes before the next `delimiter` to `text` and moves behind it; false if the file ended first.
    bool readUntil(char delimiter, std::string& text);
    /// Whether a read has run into the end of the file since the last seek.
    bool hasMetEnd() const { return m_hasMetEnd; }

    void write(std::string_view bytes);
    void flush();

    uint64_t position() const;
    void seek(uint64_t offset);
    /// Counts the bytes that still wait in the buffer.
    uint64_t size();

    /// The file is released even if this throws.
    void close();

private:
    size_t readFromFile(std::span<char> target);
    bool refill();
    void dropReadAhead();
    void writeToFile(std::string_view bytes);
    void takeBackGrowth(uint64_t sizeBefore, size_t attempted) noexcept;
    void writePending();

    File m_file;
    std::unique_ptr<char[]> m_buffer;  ///< Holds either bytes read ahead or bytes waiting to be written.
    std::string_view m_readAhead;
    size_t m_pending = 0;
    bool m_hasMetEnd = false;
    std::error_code m_writeFailure;
};

}  // namespace platform
