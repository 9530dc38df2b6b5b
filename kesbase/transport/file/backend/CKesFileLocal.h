#pragma once

#include <optional>

#include "kesbase/transport/file/backend/CKesFileBase.h"
#include "platform/BufferedFile.h"
#include "platform/FileStatus.h"

/// The backend for files of the local file system, read and written through one large buffer.
///
/// Opening in any mode but Read creates the missing folders. eof() turns true only when a read has run into the end,
/// so the last read that answers true may deliver nothing. Size, existence, times, truncation and removal go by the
/// name and work on a closed file too.
class KES_API CKesFileLocal final : public CKesFileBase {
public:
    /// `readers` applies to a file that open() creates.
    explicit CKesFileLocal(platform::File::Readers readers = platform::File::Readers::Anyone) : m_readers(readers) {}
    ~CKesFileLocal() override { closeQuietly(); }

    int nativeLevel() const override { return kes::kFullAccess; }
    /// An open file is closed first.
    void open() override;
    void close() override;

    bool read(CKesBuffer& buffer, size_t count) override;
    size_t readInto(std::span<char> target) override;
    /// Drops every carriage return, wherever it stands.
    bool getLine(KesString& line) override;
    void write(std::string_view bytes) override;
    void flush() override;

    bool eof() const override { return !m_stream || m_stream->hasMetEnd(); }
    bool canRead() const override { return !eof() && isReadable(); }
    bool canWrite() const override { return !eof() && isWritable(); }
    void seek(uint64_t offset) override;
    void seekEnd(int64_t offset) override;
    std::string passedHead(size_t count) override;

    /// Includes what has been written but is still buffered.
    uint64_t size() override;
    bool exists() override;
    bool wasNotFound() const override { return m_wasNotFound; }
    int64_t atime() override;
    int64_t mtime() override;
    int64_t ctime() override;

    /// An open file stays open, at position 0.
    void truncate() override;
    void remove() override;

private:
    bool isReadable() const { return m_mode == eFileMode::Read || m_mode == eFileMode::ReadWrite; }
    bool isWritable() const;
    void openAs(eFileMode mode);
    platform::File openFile(eFileMode mode) const;
    void requireReadable() const;
    void requireSeekable() const;
    void requireName() const;
    platform::FileStatus status(const char* failureText) const;

    platform::File::Readers m_readers;
    std::optional<platform::BufferedFile> m_stream;  ///< present while the file is open
    std::string m_line;
    bool m_wasNotFound = false;
};
