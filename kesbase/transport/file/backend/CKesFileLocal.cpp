#include "kesbase/transport/file/backend/CKesFileLocal.h"

#include <filesystem>
#include <iterator>
#include <system_error>
#include <vector>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/transport/file/CKesFileTools.h"
#include "kesbase/transport/file/FileName.h"
#include "platform/ScopeExit.h"

namespace {

using platform::File;

struct Opening {
    const char* name;
    File::Access access;
    File::Creation creation;
};

/// By the number of the mode.
constexpr Opening kOpenings[] = {
    {"rb", File::Access::Read, File::Creation::OpenExisting},
    {"wb", File::Access::Write, File::Creation::CreateOrTruncate},
    {"ab", File::Access::Append, File::Creation::OpenOrCreate},
    {"r+b", File::Access::ReadWrite, File::Creation::OpenExisting},
};

/// Our own refusals of a name explain themselves; the system's errors would only repeat the path.
std::string reasonOf(const std::system_error& error) {
    const bool isRefusedName =
        error.code() == std::errc::invalid_argument || error.code() == std::errc::protocol_not_supported;
    return isRefusedName ? error.what() : error.code().message();
}

/// Runs a step and turns a failure of the system into `failureText`, whose "%s" receives the reason.
template <typename Step>
auto orFail(const char* failureText, Step step) {
    try {
        return step();
    } catch (const std::system_error& error) {
        KES_THROW(failureText, reasonOf(error));
    }
}

}  // namespace

void CKesFileLocal::open() {
    KES_TRACE_CALL();
    openAs(m_mode);
}

void CKesFileLocal::openAs(eFileMode mode) {
    if (m_stream) {
        KES_TRACE(3, "File is already open. Reopening.");
        close();
    }
    m_wasNotFound = false;
    try {
        m_stream.emplace(openFile(mode));
    } catch (const std::system_error& error) {
        m_wasNotFound = error.code() == std::errc::no_such_file_or_directory;
        KES_LOG_ERROR("Opening file failed.");
        KES_THROW("Could not open the file '%s': %s", kes::maskSecrets(m_url), reasonOf(error));
    }
    KES_TRACE(3, "File open.");
}

File CKesFileLocal::openFile(eFileMode mode) const {
    const auto index = static_cast<size_t>(mode);
    if (index >= std::size(kOpenings))
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "There is no such open mode");
    const Opening& opening = kOpenings[index];

    const std::filesystem::path path = kes::localPath(m_url);
    if (mode != eFileMode::Read) {
        const KesString folder = CKesFileTools::getFilePart(m_url, EFilePart::DriveAndDirectory);
        KES_TRACE(3, "Making sure the directory '%s' exists", folder);
        CKesFileTools::createPath(folder);
    }
    if (std::filesystem::is_directory(path)) throw std::system_error(std::make_error_code(std::errc::is_a_directory));
    KES_TRACE(3, "Opening file '%s' in mode '%s'...", m_url, opening.name);
    return {path, opening.access, opening.creation, m_readers};
}

void CKesFileLocal::close() {
    KES_TRACE_CALL();
    if (!m_stream) {
        KES_TRACE(3, "The file is already closed");
        return;
    }
    KES_TRACE(3, "Closing file '%s'...", m_url);
    const platform::ScopeExit release([this] { m_stream.reset(); });
    try {
        m_stream->close();
    } catch (const std::system_error& error) {
        KES_LOG_ERROR("Error during file write: %s", reasonOf(error));
        KES_THROW("The file '%s' could not be closed.", m_url);
    }
    KES_TRACE(3, "File closed");
}

bool CKesFileLocal::read(CKesBuffer& buffer, size_t count) {
    KES_TRACE_CALL("buf, %d", count);
    requireReadable();
    if (eof()) return false;
    if (count == 0) KES_TRACE(3, "Reading until end of file");
    fill(buffer, count);
    return true;
}

size_t CKesFileLocal::readInto(std::span<char> target) {
    requireReadable();
    return orFail("File read error: %s", [&] { return m_stream->read(target); });
}

bool CKesFileLocal::getLine(KesString& line) {
    line.assignBytes({});
    requireReadable();
    m_line.clear();
    const bool hasLineEnd = orFail("Error during file read: %s", [this] { return m_stream->readUntil('\n', m_line); });
    if (m_line.find('\r') != std::string::npos) std::erase(m_line, '\r');
    line.assignBytes(m_line);
    return hasLineEnd || !m_line.empty();
}

void CKesFileLocal::write(std::string_view bytes) {
    KES_TRACE_CALL();
    if (!m_stream) KES_THROW("Can not write to closed file");
    if (!isWritable()) KES_THROW("File is opened read only when trying to write");
    if (bytes.empty()) {
        KES_TRACE(3, "Supplied buffer is empty");
        return;
    }
    KES_TRACE(3, "Writing %s bytes...", bytes.size());
    orFail("Error during file write: %s", [&] { m_stream->write(bytes); });
    KES_TRACE(3, "Wrote %d bytes", bytes.size());
}

void CKesFileLocal::flush() {
    if (m_stream) orFail("Error during file write: %s", [this] { m_stream->flush(); });
}

void CKesFileLocal::seek(uint64_t offset) {
    KES_TRACE_CALL("%d", offset);
    requireSeekable();
    orFail("Error in seek", [&] { m_stream->seek(offset); });
}

void CKesFileLocal::seekEnd(int64_t offset) {
    KES_TRACE_CALL("%d", offset);
    requireSeekable();
    // A position before the start wraps around to one that the system refuses.
    orFail("Error in seek", [&] { m_stream->seek(m_stream->size() + static_cast<uint64_t>(offset)); });
}

std::string CKesFileLocal::passedHead(size_t count) {
    return orFail("File read error: %s", [&] {
        // Asking for the size first also rules out devices and named pipes, which have no position.
        if (!m_stream || m_stream->size() == 0) return std::string();
        if (m_mode != eFileMode::Append && m_stream->position() == 0) return std::string();
        std::vector<uint8_t> head(count);
        head.resize(openFile(eFileMode::Read).readAt(0, head));
        return std::string(platform::asText(head));
    });
}

uint64_t CKesFileLocal::size() {
    KES_TRACE_CALL();
    constexpr const char* kFailureText = "Could not determine the file size: %s";
    const uint64_t size =
        m_stream ? orFail(kFailureText, [this] { return m_stream->size(); }) : status(kFailureText).size;
    KES_TRACE(3, "File is %d bytes long", size);
    return size;
}

bool CKesFileLocal::exists() {
    KES_TRACE_CALL();
    requireName();
    try {
        return std::filesystem::exists(kes::localPath(m_url));
    } catch (const std::system_error& error) {
        // The file behind a URL that nobody serves may well exist.
        if (kes::hasUrlScheme(m_url)) KES_THROW("Could not look for the file: %s", reasonOf(error));
        return false;
    }
}

int64_t CKesFileLocal::atime() {
    return status("Unable to determine the atime: %s").accessed;
}

int64_t CKesFileLocal::mtime() {
    return status("Unable to determine the mtime: %s").modified;
}

int64_t CKesFileLocal::ctime() {
    return status("Unable to determine the ctime: %s").created;
}

void CKesFileLocal::truncate() {
    KES_TRACE_CALL();
    const bool wasOpen = m_stream.has_value();
    openAs(eFileMode::Write);
    close();
    if (wasOpen) open();
}

void CKesFileLocal::remove() {
    KES_TRACE_CALL();
    KES_TRACE(3, "Deleting file '%s'", kes::maskSecrets(m_url));
    orFail("Delete failed: %s", [this] { platform::removeFile(kes::localPath(m_url)); });
}

bool CKesFileLocal::isWritable() const {
    return m_mode == eFileMode::Write || m_mode == eFileMode::Append || m_mode == eFileMode::ReadWrite;
}

void CKesFileLocal::requireReadable() const {
    if (!m_stream) KES_THROW("Can not read from closed file");
    if (!isReadable()) KES_THROW("File is opened write only");
}

void CKesFileLocal::requireSeekable() const {
    if (!m_stream) KES_THROW("Can not seek in a closed file");
}

void CKesFileLocal::requireName() const {
    if (m_url.isEmpty()) KES_THROW("No file known");
}

platform::FileStatus CKesFileLocal::status(const char* failureText) const {
    requireName();
    return orFail(failureText, [this] { return platform::fileStatus(kes::localPath(m_url)); });
}
