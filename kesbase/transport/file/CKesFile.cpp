// Naming, opening and closing a CKesFile, and what concerns the file as a whole.

#include "kesbase/transport/file/CKesFile.h"

#include <exception>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/transport/file/backend/CKesFileFTP.h"
#include "kesbase/transport/file/backend/CKesFileHTTP.h"
#include "kesbase/transport/file/backend/CKesFileLocal.h"
#include "kesbase/transport/file/backend/CKesPipe.h"
#include "platform/ScopeExit.h"

namespace {

std::unique_ptr<CKesFileBase> createBackend(kes::FileKind kind) {
    switch (kind) {
        case kes::FileKind::Http: return std::make_unique<CKesFileHTTP>();
        case kes::FileKind::Ftp: return std::make_unique<CKesFileFTP>();
        case kes::FileKind::Pipe: return std::make_unique<CKesPipe>();
        default: return std::make_unique<CKesFileLocal>();
    }
}

}  // namespace

CKesFile::~CKesFile() {
    try {
        close();
    } catch (const std::exception&) {
        // Already in the log, and there is nobody else to tell.
    }
}

void CKesFile::setFile(const KesString& name) {
    KES_TRACE_CALL("'%s'", kes::maskSecrets(name));
    close();
    m_url = name;
    m_type = kes::classifyFileName(name);
    m_file = createBackend(m_type);
    m_file->setURL(m_type == kes::FileKind::Local ? kes::makeLocal(name) : name);
    KES_TRACE(3, "File instance successfully created");
}

void CKesFile::setMode(eFileMode mode) {
    KES_TRACE_CALL("%d", mode);
    m_mode = mode;
}

void CKesFile::setLevel(int level) {
    KES_TRACE_CALL("%d", level);
    if (level > kes::kFullAccess) KES_THROW("Requested file functionality is invalid");
    m_level = level;
}

int CKesFile::nativeLevel() const {
    return m_file ? target().nativeLevel() : 0;
}

void CKesFile::setFileEncoding(const KesString& encoding) {
    KES_TRACE_CALL("'%s'", encoding);
    m_codec.setEncoding(encoding);
}

void CKesFile::open(const KesString& name, eFileMode mode) {
    setFile(name);
    setMode(mode);
    open();
}

void CKesFile::open() {
    KES_TRACE_CALL();
    if (m_isOpen) close();
    KES_TRACE(3, "Opening file '%s'...", kes::maskSecrets(m_url));
    CKesFileBase& file = backend();
    m_codec.int_convOpen();
    if (file.nativeLevel() < m_level) {
        KES_TRACE(3, "Requested functionality not supported by file handler. Switching to cached mode");
        m_cached = true;
    }
    if (m_cached) {
        openCached();
    } else {
        KES_TRACE(3, "Opening the file in direct, non-cached mode");
        file.setMode(m_mode);
        file.open();
    }
    m_isOpen = true;
    KES_TRACE(3, "File successfully opened");
}

void CKesFile::close() {
    KES_TRACE_CALL();
    if (!m_isOpen) {
        KES_TRACE(3, "File is not open - NOP");
        return;
    }
    KES_TRACE(3, "Closing file '%s'", kes::maskSecrets(m_url));
    try {
        finishText();
        m_file->flush();
    } catch (...) {
        // The content is incomplete, so a cache must not take the place of its target.
        m_file->closeQuietly();
        markClosed();
        throw;
    }
    if (m_realFile) {
        closeCached();
    } else {
        const platform::ScopeExit closed([this] { markClosed(); });
        m_file->close();
    }
    KES_TRACE(3, "File closed");
}

void CKesFile::markClosed() noexcept {
    if (m_realFile) m_file = std::move(m_realFile);
    m_isOpen = false;
    m_written = false;
    m_codec.int_convClose();
}

uint64_t CKesFile::size() {
    KES_TRACE_CALL();
    return backend().size();
}

bool CKesFile::exists() {
    KES_TRACE_CALL();
    return backend().exists();
}

void CKesFile::truncate() {
    KES_TRACE_CALL();
    backend().truncate();
    m_codec.restart();
    m_written = m_isOpen;
}

void CKesFile::remove() {
    KES_TRACE_CALL();
    target().remove();
    m_written = false;  // or a cache would bring the file back
}

uint32_t CKesFile::getMTime() {
    KES_THROW("NO mtime support");
}

void CKesFile::lock() {
    KES_THROW("lock unsupported");
}

void CKesFile::unlock() {
    KES_THROW("unlock unsupported");
}

CKesFileBase& CKesFile::backend() const {
    if (!m_file) KES_THROW_SYSTEM(kes::kAssertionCode, "Assertion failed: m_file != NULL");
    return *m_file;
}

CKesFileBase& CKesFile::openBackend(const char* closedText) const {
    if (!m_isOpen) KES_THROW(closedText);
    return *m_file;
}
