#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesBuffer.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/transport/file/FileCodec.h"
#include "kesbase/transport/file/FileMode.h"
#include "kesbase/transport/file/FileName.h"
#include "kesbase/transport/file/backend/CKesFileBase.h"

class CKesMemTable;

/// A file given by a local path or by an "ftp://", "http://" or "pipe://" URL (see docs/files.md).
///
/// The name selects a backend. When that offers a lower access level than the caller requires, the file works in
/// cached mode: open() copies it into a temporary local file, and close() copies that back if it was changed. Once
/// chosen, cached mode stays for the life of the object.
///
/// Bytes pass unchanged; text passes through the file encoding, if one is set. Failures throw KesException, and using
/// a file that was never given a name throws KesSystemException. One thread at a time.
class KES_API CKesFile : public CKesObject {
public:
    CKesFile() = default;
    explicit CKesFile(const KesString& name) { setFile(name); }
    CKesFile(const CKesFile&) = delete;
    CKesFile& operator=(const CKesFile&) = delete;
    /// Closes the file, but can only log a failure: whoever has written calls close().
    ~CKesFile() override;

    // Settings

    /// Closes the current file and names another one, without opening it.
    void setFile(const KesString& name);
    /// For the next open(); Read at first.
    void setMode(eFileMode mode);
    /// The access level that the next open() must provide; kes::kFullAccess at first, and never more.
    void setLevel(int level);
    int getLevel() const { return m_level; }
    /// The level at which the named file needs no cache; 0 without a name.
    int nativeLevel() const;
    /// An ICU encoding name, or empty for raw bytes. Writes follow it at once; reads of an open file that already has
    /// an encoding keep that one. The name is checked by open().
    void setFileEncoding(const KesString& encoding);

    // Opening and closing

    /// A file that is open is closed first.
    void open();
    void open(const KesString& name, eFileMode mode);
    /// Throws if anything written did not arrive. A cache is then never deleted; if it could not even be sent, the
    /// file stays open and close() can be tried again. Closing a closed file does nothing.
    void close();
    bool isOpen() const { return m_isOpen; }
    /// An unopened backend for a new file in the temporary folder that only its owner can read.
    static std::unique_ptr<CKesFileBase> makeTempFile();

    // Reading. Counts are bytes of the file; 0 asks for all that is left.

    /// Replaces the buffer's content; false at the end. The last true answer may come with no bytes, and an uncached
    /// network file answers false to a count of 0 together with its bytes.
    bool read(CKesBuffer& buffer, size_t count);
    /// The bulk path: puts the next bytes into the caller's memory and answers their number; 0 is the end.
    size_t readInto(std::span<char> target);
    /// Replaces the text; false, with the text as it was, at the end. A character that the count cuts in two comes
    /// with the next read. Without an encoding the text ends at the first zero byte.
    bool read(KesString& text, size_t count);
    /// The bytes of the next line without its line end; false at the end.
    bool readLine(KesString& line);
    /// The remaining bytes, not decoded. Opens the file if need be and always closes it. Always true.
    bool fileToString(KesString& text);
    /// Splits the remaining bytes of the open file, without any quoting, and puts field j of line i into cell (j, i).
    /// Other cells are kept, and the number is not used. Always true.
    bool readDelimitedList(CKesMemTable& table, uint32_t unused, const KesString& fieldDelimiter,
                           const KesString& lineDelimiter);

    // Writing

    /// The bulk path.
    void writeBytes(std::string_view bytes);
    void write(const CKesBuffer& buffer) { writeBytes(buffer.view()); }
    /// Throws, and writes nothing, for a character that the encoding lacks and for unicode text without an encoding.
    void write(const KesString& text);
    /// Hands what is buffered for a local file to the operating system.
    void flush();
    /// For callers that encode by themselves: behind the start of a UTF-16 or UTF-32 file, the form of `encoding` that
    /// keeps the file's byte order and writes no second mark; otherwise `encoding` itself.
    kes::Encoding continuedEncoding(kes::Encoding encoding) { return kes::FileCodec::continuing(encoding, backend()); }

    // Position

    void seek(uint64_t offset);
    /// Moves to the end plus `offset`.
    void seekEnd(int64_t offset);
    /// True for a closed file; for a local one only after a read has run into the end.
    bool eof() const;

    // The file as a whole, open or not

    uint64_t size();
    bool exists();
    /// Seconds since 1970-01-01 00:00 UTC; 0 for a closed network file.
    int64_t ctime() { return backend().ctime(); }
    int64_t mtime() { return backend().mtime(); }
    int64_t atime() { return backend().atime(); }
    /// In cached mode the target is emptied by close().
    void truncate();
    void remove();

    /// Lists the entries that match a pattern such as /data/*.csv from row 0 on: the folder as written in column 0,
    /// the name in column 1. False when there are none, or when this object does not have a local name.
    bool expandGlob(const KesString& pattern, CKesMemTable& table);

    /// No backend supports these three: they always throw.
    [[noreturn]] static uint32_t getMTime();
    [[noreturn]] static void lock();
    [[noreturn]] static void unlock();

private:
    CKesFileBase& backend() const;
    CKesFileBase& openBackend(const char* closedText) const;
    CKesFileBase& target() const { return m_realFile ? *m_realFile : backend(); }

    void openCached();
    void closeCached();
    void markClosed() noexcept;

    void finishText();

    KesString m_url;
    kes::FileKind m_type = kes::FileKind::None;
    eFileMode m_mode = eFileMode::Read;
    int m_level = kes::kFullAccess;
    bool m_cached = false;
    bool m_isOpen = false;
    bool m_written = false;                    ///< the content has changed since open()
    std::unique_ptr<CKesFileBase> m_file;      ///< serves every operation; the cache while there is one
    std::unique_ptr<CKesFileBase> m_realFile;  ///< the named file while a cache stands in for it
    kes::FileCodec m_codec;
    CKesBuffer m_textBytes;  ///< reused by text reads
};
