// Reading, writing and positioning of a CKesFile.

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/transport/file/CKesFile.h"

namespace {

// These texts go to openBackend(), so that reading, writing and seeking each name their own reason
// when the file is closed.
constexpr const char* kClosedForReading = "Cannot read when closed";
constexpr const char* kClosedForWriting = "Can not write to closed file";
constexpr const char* kClosedForSeeking = "Can not seek in closed file";

/// A text in unicode mode stays in it; either ends at the first zero byte.
void assignRaw(KesString& text, const CKesBuffer& bytes) {
    text.assign(bytes.getPtr(), bytes.length());
}

}  // namespace

bool CKesFile::read(CKesBuffer& buffer, size_t count) {
    KES_TRACE_CALL_AT(3, "buf, %d", count);
    return openBackend(kClosedForReading).read(buffer, count);
}

size_t CKesFile::readInto(std::span<char> target) {
    KES_TRACE_CALL_AT(3, "%d", target.size());
    return openBackend(kClosedForReading).readInto(target);
}

bool CKesFile::read(KesString& text, size_t count) {
    KES_TRACE_CALL_AT(3, "string, %d", count);
    CKesFileBase& file = openBackend(kClosedForReading);
    // This has to come before file.read(). The decoder takes the byte order from the head that the
    // file has already passed, so one started after the first read would take the bytes just read
    // for an earlier mark.
    if (!m_codec.isRaw()) m_codec.prepareDecoder(file);

    m_textBytes.setNull();
    // A backend may answer false and still deliver bytes, so bytes in the buffer count as data
    // too.
    const bool hasData = file.read(m_textBytes, count) || !m_textBytes.isEmpty();
    if (m_codec.isRaw()) {
        KES_TRACE(3, "Doing raw string read");
        if (hasData) assignRaw(text, m_textBytes);
        return hasData;
    }
    KES_TRACE(3, "Doing an interpreted read");
    // Called even when no bytes came, because at the end the decoder may still turn a cut
    // character into U+FFFD. With UTF-8 and a count of 1, the bytes C3 A9 give an empty text and
    // true first, then the whole letter.
    const std::u16string_view units = m_codec.decode(m_textBytes.view(), file.eof());
    if (!hasData && units.empty()) return false;
    text.assignUtf16(units);
    return true;
}

bool CKesFile::readLine(KesString& line) {
    return backend().getLine(line);
}

bool CKesFile::fileToString(KesString& text) {
    if (!m_isOpen) open();
    CKesBuffer bytes;
    read(bytes, 0);
    assignRaw(text, bytes);
    close();
    return true;
}

void CKesFile::writeBytes(std::string_view bytes) {
    KES_TRACE_CALL("buf<%d>", bytes.size());
    openBackend(kClosedForWriting).write(bytes);
    // closeCached() decides by this flag whether the cache is sent to the named file or discarded.
    m_written = true;
}

void CKesFile::write(const KesString& text) {
    KES_TRACE_CALL("str<%d>", text.length());
    // The ending of the old encoding has to precede the first bytes of the new one. This stands
    // before the raw check because the new setting may be raw.
    if (m_codec.isEncoderOutdated()) finishText();
    if (!m_codec.isRaw()) {
        // The text is encoded completely before writeBytes() runs, so a character that cannot be
        // encoded throws with nothing written.
        writeBytes(m_codec.encode(text, openBackend(kClosedForWriting)));
        return;
    }
    KES_TRACE(3, "Writing raw data to file");
    if (text.isUnicode()) KES_THROW("Can not write Unicode String data to raw stream");
    writeBytes(text.bytes());
}

void CKesFile::finishText() {
    // Without an encoder there is no ending and thus no write, so a seek in a file that was only
    // read does not set m_written.
    if (const std::string_view ending = m_codec.finish(); !ending.empty()) writeBytes(ending);
}

void CKesFile::flush() {
    openBackend(kClosedForWriting).flush();
}

void CKesFile::seek(uint64_t offset) {
    KES_TRACE_CALL("%d", offset);
    CKesFileBase& file = openBackend(kClosedForSeeking);
    // The ending belongs to the old position and must be written before the move. restart()
    // follows it, so that the next converter looks at the new position.
    finishText();
    file.seek(offset);
    m_codec.restart();
}

void CKesFile::seekEnd(int64_t offset) {
    KES_TRACE_CALL("%d", offset);
    CKesFileBase& file = openBackend(kClosedForSeeking);
    finishText();
    file.seekEnd(offset);
    m_codec.restart();
}

bool CKesFile::eof() const {
    KES_TRACE_CALL();
    return !m_isOpen || m_file->eof();
}
