#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesBuffer.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/transport/file/FileMode.h"

/// The backend behind a CKesFile: one kind of place where bytes can live. Bytes pass unchanged.
///
/// A backend is given a name and a mode, and is then opened and closed any number of times; it closes itself when it
/// is destroyed. Every failure throws KesException, and so does every operation that a backend does not offer.
/// One thread at a time.
class KES_API CKesFileBase : public CKesObject {
public:
    CKesFileBase() = default;
    CKesFileBase(const CKesFileBase&) = delete;
    CKesFileBase& operator=(const CKesFileBase&) = delete;

    /// Both take effect at the next open().
    void setURL(KesString url);
    void setMode(eFileMode mode);
    const KesString& getURL() const { return m_url; }

    /// What the backend can do by itself: kes::kSequentialAccess or kes::kFullAccess.
    virtual int nativeLevel() const = 0;

    virtual void open() = 0;
    /// Throws when written bytes did not arrive; the backend is closed all the same. Closing twice is no error.
    virtual void close() {}

    /// Replaces the buffer's content with the next `count` bytes, fewer at the end, or for 0 with all that are left.
    /// False at the end of the data.
    virtual bool read(CKesBuffer& buffer, size_t count) = 0;
    /// Puts the next bytes into the caller's memory and answers their number; 0 is the end of the data.
    virtual size_t readInto(std::span<char> target) = 0;
    /// The next line without its line end; false at the end of the data.
    virtual bool getLine(KesString& line);
    /// Writes all the bytes.
    virtual void write(std::string_view bytes) = 0;
    /// Passes on what write() has buffered. Throws if any byte written since open() was lost.
    virtual void flush() {}

    virtual bool eof() const = 0;
    virtual bool canRead() const;
    virtual bool canWrite() const;
    virtual void seek(uint64_t offset);
    /// Moves to the end plus `offset`.
    virtual void seekEnd(int64_t offset);

    /// Up to `count` bytes from the start of the file if the position is behind that start, else nothing.
    /// This is how a text that is continued learns its byte order.
    virtual std::string passedHead(size_t count) = 0;

    virtual uint64_t size() = 0;
    virtual bool exists() = 0;
    /// After open() or a read has failed: true only if the reason is that there is no such file.
    virtual bool wasNotFound() const { return false; }
    /// Waits until a file opened for reading is known to be there. False, and no error, when there is no such file.
    virtual bool awaitFound() { return true; }

    /// Seconds since 1970-01-01 00:00 UTC; 0 where a backend knows no times.
    virtual int64_t atime() { return 0; }
    virtual int64_t mtime() { return 0; }
    virtual int64_t ctime() { return 0; }

    virtual void truncate();
    virtual void remove();

    /// close() for destructors and for the way out of another failure: an error is only logged.
    void closeQuietly() noexcept;

protected:
    /// Gives the buffer what read() promises, by way of readInto().
    void fill(CKesBuffer& buffer, size_t count);

    KesString m_url;
    eFileMode m_mode = eFileMode::Read;
};
