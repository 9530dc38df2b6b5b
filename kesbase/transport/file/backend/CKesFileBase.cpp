#include "kesbase/transport/file/backend/CKesFileBase.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"

namespace {

/// A buffer grows from here as the data comes, so that a generous count costs no memory.
constexpr size_t kFirstReadSize = 16 * 1024;

}  // namespace

void CKesFileBase::setURL(KesString url) {
    KES_TRACE_CALL();
    m_url = std::move(url);
}

void CKesFileBase::setMode(eFileMode mode) {
    KES_TRACE_CALL();
    m_mode = mode;
}

bool CKesFileBase::getLine(KesString& /*line*/) {
    KES_THROW("getLine not supported");
}

bool CKesFileBase::canRead() const {
    KES_THROW("No asyncronous operations supported");
}

bool CKesFileBase::canWrite() const {
    KES_THROW("No asyncronous operations supported");
}

void CKesFileBase::seek(uint64_t /*offset*/) {
    KES_THROW("seek not supported");
}

void CKesFileBase::seekEnd(int64_t /*offset*/) {
    KES_THROW("seek not supported");
}

void CKesFileBase::truncate() {
    KES_THROW("truncate not supported");
}

void CKesFileBase::remove() {
    KES_THROW("remove not supported");
}

void CKesFileBase::closeQuietly() noexcept {
    try {
        close();
    } catch (const std::exception& error) {
        KES_LOG_ERROR("Close failed in destructor");
        KES_LOG_ERROR("Message: %s", std::string_view(error.what()));
    }
}

void CKesFileBase::fill(CKesBuffer& buffer, size_t count) {
    const bool wantsAll = count == 0;
    const size_t limit = wantsAll ? std::numeric_limits<size_t>::max() : count;
    size_t room = std::max(buffer.length(), kFirstReadSize);
    size_t total = 0;
    while (total < limit) {
        room = std::min(limit, total == room ? 2 * room : room);
        if (buffer.length() != room) buffer.resize(room);
        const size_t received = readInto({buffer.getPtr() + total, room - total});
        total += received;
        if (wantsAll ? received == 0 : total < room) break;
    }
    if (buffer.length() != total) buffer.resize(total);
    buffer.setNull(false);
    KES_TRACE(3, "%d bytes read", total);
}
