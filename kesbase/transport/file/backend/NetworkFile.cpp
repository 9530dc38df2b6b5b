#include "kesbase/transport/file/backend/NetworkFile.h"

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"

namespace kes {
namespace {

/// Enough for any byte-order mark.
constexpr size_t kHeadSize = 4;

}  // namespace

void NetworkFile::open() {
    KES_TRACE_CALL();
    if (m_url.isEmpty()) KES_THROW("No URL given");
    if (m_isOpen) close();
    if (!startTransfer()) {
        transfer().disconnect();
        const KesString reason = transfer().getLastError();
        KES_LOG_ERROR("Error on %s open call: %s", m_protocol, reason);
        KES_THROW("%s", reason);
    }
    KES_TRACE(3, "Connection successfull");
    m_head.clear();
    m_isOpen = true;
    m_isUpload = m_mode == eFileMode::Write;
    m_isEof = false;
}

void NetworkFile::close() {
    KES_TRACE_CALL();
    if (!m_isOpen) {
        KES_TRACE(3, "Connection already closed");
        return;
    }
    KES_TRACE(3, "Closing connection to '%s'...", maskSecrets(m_url));
    transfer().disconnect();
    m_isOpen = false;
    KES_TRACE(3, "Connection closed");
    if (m_isUpload && transfer().getState() == eNetState::NET_FAILED)
        KES_THROW("The %s upload failed: %s", m_protocol, transfer().getLastError());
}

bool NetworkFile::read(CKesBuffer& buffer, size_t count) {
    KES_TRACE_CALL();
    requireReadable();
    if (m_isEof) return false;
    fill(buffer, count);
    return count != 0 && !buffer.isEmpty();
}

size_t NetworkFile::readInto(std::span<char> target) {
    requireReadable();
    if (m_isEof || target.empty()) return 0;
    const size_t count = transfer().readInto(target);
    noteHead({target.data(), count});
    m_isEof = count == 0;
    if (m_isEof && transfer().getState() == eNetState::NET_FAILED)
        KES_THROW("%s read error: %s", m_protocol, transfer().getLastError());
    return count;
}

void NetworkFile::write(std::string_view bytes) {
    KES_TRACE_CALL();
    if (!m_isOpen) KES_THROW("Can not write to closed connection");
    if (!m_isUpload) KES_THROW("Can not write in read mode");
    if (bytes.empty()) return;
    // Waiting for the server's consent makes a refusal show at the first write, however small the file is.
    if (!transfer().awaitData() || !transfer().write(bytes.data(), bytes.size()))
        KES_THROW("Can not write to %s connection: %s", m_protocol, transfer().getLastError());
    noteHead(bytes);
}

bool NetworkFile::eof() const {
    if (!m_isOpen || m_isEof) return true;
    const eNetState state = transfer().getState();
    if (m_isUpload) return state != eNetState::NET_CONNECTED;
    return state == eNetState::NET_DONE && !transfer().hasUnreadData();
}

uint64_t NetworkFile::size() {
    KES_THROW("Could not retrieve file size");
}

bool NetworkFile::exists() {
    KES_TRACE_CALL();
    return !m_url.isEmpty() && probe();
}

void NetworkFile::requireReadable() const {
    if (!m_isOpen) KES_THROW("Can not read from closed connection");
    if (m_isUpload) KES_THROW("Can not read in write mode");
}

void NetworkFile::noteHead(std::string_view bytes) {
    if (m_head.size() < kHeadSize) m_head.append(bytes.substr(0, kHeadSize - m_head.size()));
}

}  // namespace kes
