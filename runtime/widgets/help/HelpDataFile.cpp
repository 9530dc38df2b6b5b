/*
 * Looks up help texts by key in a data file opened for reading. The constructor builds a private
 * server with one client and one context, bind opens the file and prepares the key index and a
 * record buffer, and open hands out an object only when all of that worked. Each lookup then
 * reuses the same buffer and context, so one lookup must finish before the next begins.
 */
#include "runtime/widgets/help/HelpDataFile.h"

#include "platform/Path.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/file/DataFileServer.h"
#include "runtime/datafiles/format/Block.h"
#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/records/FileClass.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {

namespace {

constexpr TextId kHelpFileName{24000};
constexpr TextId kHelpClassName{24001};
constexpr std::string_view kEtcFolder = "etc";
/// Help lookups read a record at a time; a small cache serves them.
constexpr size_t kHelpCacheBytes = 16 * kBlockSize;

}  // namespace

HelpDataFile::HelpDataFile() : m_server(std::make_unique<DataFileServer>(kHelpCacheBytes)) {
    m_client = &m_server->connect();
    m_context = &m_client->createContext();
}

// The buffer goes first because its home names the context and the handle; the handle is then
// closed while the server behind the client still exists.
HelpDataFile::~HelpDataFile() {
    m_buffer.reset();
    if (m_handle) m_client->closeDataFile(*m_handle);
}

std::unique_ptr<HelpDataFile> HelpDataFile::open(const std::filesystem::path& path) {
    std::unique_ptr<HelpDataFile> file(new HelpDataFile());
    if (!file->bind(path)) return nullptr;
    return file;
}

bool HelpDataFile::bind(const std::filesystem::path& path) {
    // Another program may hold the file for writing: it is then opened unshared for reading.
    for (const OpenOptions options : {OpenOptions{.shared = true, .readOnly = true}, OpenOptions{.readOnly = true}}) {
        if (m_client->openDataFile(m_handle, path.native(), {}, options) == DataFileError::None) break;
        m_handle = nullptr;
    }
    if (!m_handle) return false;
    FileClass* texts = m_handle->dataFile().findClassByName(*m_context, resourceText(kHelpClassName), NameCase::Ignore);
    if (!texts) return false;
    m_keys = texts->indexOnColumn(kKeyField);
    m_buffer = RecordBuffer::forFileClass(*m_context, *texts);
    // A missing index or buffer fails the bind here, which is why find can use m_keys and m_buffer
    // without checking them.
    if (!m_keys || !m_buffer) return false;
    m_buffer->home() = {m_context, m_handle, ClassKind::ReadOnly};
    return true;
}

std::optional<std::filesystem::path> HelpDataFile::find() {
    const std::string name(resourceText(kHelpFileName));
    std::vector<std::filesystem::path> folders;
    if (const auto home = platform::homeFolder()) folders.push_back(*home / kEtcFolder);
    folders.push_back(host().programFolder() / kEtcFolder);
    // The home folder comes first, so a file there hides one of the same name in the program
    // folder.
    for (const auto& folder : folders)
        if (auto found = platform::findIgnoringCase(folder, name)) return found;
    return std::nullopt;
}

std::optional<std::string> HelpDataFile::find(std::string_view key) {
    m_buffer->clearRecord();
    m_buffer->setCell(kKeyField, Value::ofText(key));
    // AtOrAfter can stop at a following key when the wanted one is absent; requiring KeyFound
    // below keeps that neighbour's text from being returned.
    const DataFileError found = m_keys->find(*m_context, FindOperation::AtOrAfter, *m_buffer);
    std::optional<std::string> text;
    if (found == DataFileError::KeyFound) text = std::string(asText(m_buffer->cellBytes(kTextField)));
    // A lookup changes nothing: whatever it began ends, and a failure only means no text.
    (void)m_context->endOperation(false);
    (void)m_context->takeError();
    return text;
}

}  // namespace pardo
