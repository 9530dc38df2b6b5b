/*
 * Gathers formatted lines in memory and appends them to the log file in one go. write() only adds
 * to m_pendingLines; flush() first removes a file that has outgrown its limit, then opens the
 * file, writes the lines and closes it. If opening fails, the lines wait for the next flush,
 * within a bound.
 */
#include "kesbase/foundation/log/CKesLogFile.h"

#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/Numbers.h"

namespace {

using platform::File;

constexpr int kOpenAttempts = 10;
constexpr std::chrono::milliseconds kOpenPause{300};
constexpr double kBytesPerMegabyte = 1 << 20;
constexpr size_t kMaxWaitingBytes = size_t{16} << 20U;

/// Whether another try a moment later may succeed. A folder that is missing or read-only does not mend itself.
bool mayPass(const std::error_code& failure) {
    using std::errc;
    return failure == errc::too_many_files_open || failure == errc::too_many_files_open_in_system ||
           failure == errc::not_enough_memory || failure == errc::device_or_resource_busy ||
           failure == errc::resource_unavailable_try_again;
}

}  // namespace

CKesLogFile::CKesLogFile() {
    setOption("file", "system.log");
    setOption("logpath", kes::folderPath(kes::Folder::Log));
}

CKesLogFile::~CKesLogFile() {
    try {
        // Lines added since the last flush go out here. A destructor is noexcept, so an exception
        // leaving it would end the process.
        flush();
    } catch (const std::exception& failure) {
        printError(failure.what());
    }
}

bool CKesLogFile::write(const CKesLogMessage& entry) {
    format(getOption("format"), m_pendingLines, entry);
    m_pendingLines += '\n';
    return true;
}

void CKesLogFile::flush() {
    deleteIfTooLarge();
    std::optional<File> file = openPatiently();
    if (!file) {
        setError("Could not open output file for appending: " + getOption("file"));
        printError(lastError());
        dropOldestLines();
        return;
    }
    try {
        // One write, so that the lines of several processes do not mix.
        file->write(platform::asBytes(std::exchange(m_pendingLines, {})));
        file->close();
    } catch (const std::system_error&) {
        KES_THROW("Error Writing to log file");
    }
}

void CKesLogFile::truncate() {
    std::error_code ignored;
    std::filesystem::resize_file(path(), 0, ignored);
}

std::filesystem::path CKesLogFile::path() const {
    return std::filesystem::path(getOption("logpath")) / getOption("file");
}

void CKesLogFile::deleteIfTooLarge() const {
    const int64_t limit = kes::leadingInteger(getOption("maxsize"));
    if (limit <= 0) return;
    std::error_code failure;
    const auto size = std::filesystem::file_size(path(), failure);
    // With "maxsize" 5, a file of 5242880 bytes stays and one byte more removes it. A missing file
    // sets failure and is skipped.
    if (!failure && static_cast<double>(size) / kBytesPerMegabyte > static_cast<double>(limit))
        std::filesystem::remove(path(), failure);
}

void CKesLogFile::dropOldestLines() {
    if (m_pendingLines.size() <= kMaxWaitingBytes) return;
    // The search starts at the last byte that has to go, so the cut falls just after a line feed.
    // With a limit of 10 and 15 bytes waiting it starts at index 4: a line feed there keeps 10
    // bytes, one at index 6 keeps 8.
    m_pendingLines.erase(0, m_pendingLines.find('\n', m_pendingLines.size() - kMaxWaitingBytes - 1) + 1);
}

std::optional<File> CKesLogFile::openPatiently() const {
    for (int attempt = 1;; ++attempt) {
        try {
            return File(path(), File::Access::Append, File::Creation::OpenOrCreate);
        } catch (const std::system_error& failure) {
            // Ten attempts have nine pauses between them, 2.7 seconds in all.
            if (attempt == kOpenAttempts || !mayPass(failure.code())) return std::nullopt;
        }
        std::this_thread::sleep_for(kOpenPause);
    }
}
