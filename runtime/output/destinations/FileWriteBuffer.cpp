/*
 * Gathers text in memory and passes it to the file in larger pieces. Writing and flushing both go
 * through one routine that turns file errors into output errors, and text still held reaches the
 * file only by a later write or a flush, so a flush must come before the file is closed.
 */
#include "runtime/output/destinations/FileWriteBuffer.h"

#include "platform/ByteOrder.h"

namespace pardo {

OutputError FileWriteBuffer::write(FileObject& file, std::string_view data, std::string_view lineEnd) {
    if (!m_allocated) {
        m_bytes.reserve(kCapacity);
        m_allocated = true;
    }
    // The sum must stay below the capacity: with 9990 bytes held, a line of 8 bytes and its 2-byte
    // end make 10000, so the held bytes go out first and the line starts the buffer afresh.
    if (m_bytes.size() + data.size() + lineEnd.size() < kCapacity) {
        m_bytes.append(data).append(lineEnd);
        return OutputError::None;
    }
    if (const auto error = writeHeld(file); error != OutputError::None) return error;
    if (data.size() + lineEnd.size() < kCapacity) {
        m_bytes.append(data).append(lineEnd);
        return OutputError::None;
    }
    if (const auto error = writeOut(file, data); error != OutputError::None) return error;
    m_bytes.append(lineEnd);
    return OutputError::None;
}

OutputError FileWriteBuffer::flush(FileObject& file) {
    if (!m_allocated) return OutputError::None;
    const auto error = writeHeld(file);
    m_bytes = {};
    m_allocated = false;
    return error;
}

OutputError FileWriteBuffer::writeHeld(FileObject& file) {
    const auto error = writeOut(file, m_bytes);
    m_bytes.clear();
    return error;
}

OutputError FileWriteBuffer::writeOut(FileObject& file, std::string_view bytes) {
    if (bytes.empty()) return OutputError::None;
    const platform::Bytes raw(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const auto result = file.write(raw, FileObject::kCurrentPosition);
    if (result == DataFileError::None) return OutputError::None;
    if (result == DataFileError::UserBreak) return OutputError::UserBreak;
    // Once the file is closed, later writes can tell from its state that the output has ended.
    file.close();
    return OutputError::FileWriteFailed;
}

}  // namespace pardo
