// The cached mode of a CKesFile: a temporary local copy stands in for a file whose backend can do too little.

#include <filesystem>
#include <string>
#include <utility>

#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/CKesGUID.h"
#include "kesbase/transport/file/CKesFile.h"
#include "kesbase/transport/file/backend/CKesFileLocal.h"
#include "platform/ScopeExit.h"

namespace {

constexpr size_t kCopyBlockSize = 256 * 1024;

void openIn(CKesFileBase& file, eFileMode mode) {
    file.setMode(mode);
    file.open();
}

void copy(CKesFileBase& from, CKesFileBase& to) {
    std::string block(kCopyBlockSize, '\0');
    while (const size_t count = from.readInto(block)) to.write({block.data(), count});
}

/// Only a source that is known not to exist may leave the cache empty: the cache will replace it.
void fillCache(CKesFileBase& source, CKesFileBase& cache, bool mayBeMissing) {
    KES_TRACE(3, "Caching contents to temporary file");
    openIn(cache, eFileMode::Write);
    KES_TRACE(3, "Temporary file open. Caching...");
    const platform::ScopeExit closeSource([&source] { source.closeQuietly(); });
    try {
        openIn(source, eFileMode::Read);
        if (!mayBeMissing || source.awaitFound()) copy(source, cache);
    } catch (const KesException&) {
        if (!mayBeMissing || !source.wasNotFound()) throw;
    }
    cache.close();
    KES_TRACE(3, "Caching finished");
}

/// Leaves the target open: its close() brings the verdict. The cache keeps its mode and position.
void sendCache(const CKesFileBase& cache, CKesFileBase& target) {
    CKesFileLocal content;
    content.setURL(cache.getURL());
    content.open();
    openIn(target, eFileMode::Write);
    platform::ScopeExit giveUp([&target] { target.closeQuietly(); });
    copy(content, target);
    giveUp.dismiss();
}

void discard(CKesFileBase& cache) noexcept {
    cache.closeQuietly();
    try {
        if (cache.exists()) cache.remove();
    } catch (const KesException&) {
        // It is in the log, and a leftover temporary file does not make the operation a failure.
    }
}

}  // namespace

std::unique_ptr<CKesFileBase> CKesFile::makeTempFile() {
    KES_TRACE_CALL();
    KES_TRACE(3, "Creating temporary file...");
    const std::filesystem::path folder = kes::folderPath(kes::Folder::Temp);
    const KesString name =
        kes::concat(KesString::fromUtf8(folder.native()), "/", CKesGUID().getGUID(EGUIDFormat::Hexadecimal));
    KES_TRACE(3, "File name: %s", name);
    auto file = std::make_unique<CKesFileLocal>(platform::File::Readers::OwnerOnly);
    file->setMode(eFileMode::ReadWrite);
    file->setURL(name);
    return file;
}

void CKesFile::openCached() {
    KES_TRACE(3, "Opening file in cached mode");
    std::unique_ptr<CKesFileBase> cache = makeTempFile();
    platform::ScopeExit giveUp([&cache] { discard(*cache); });
    if (m_mode != eFileMode::Write) fillCache(*m_file, *cache, m_mode != eFileMode::Read);
    openIn(*cache, m_mode);
    giveUp.dismiss();
    m_realFile = std::exchange(m_file, std::move(cache));
}

void CKesFile::closeCached() {
    if (!m_written) {
        discard(*m_file);
        markClosed();
        return;
    }
    KES_TRACE(3, "Flushing cache...");
    platform::ScopeExit tellWhere([name = m_file->getURL()] { KES_LOG_WARN("The data is kept in '%s'", name); });
    sendCache(*m_file, *m_realFile);

    const platform::ScopeExit closed([this] { markClosed(); });
    m_realFile->close();
    KES_TRACE(3, "Cache flushed");
    tellWhere.dismiss();
    discard(*m_file);
}
