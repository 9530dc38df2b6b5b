/*
 * Finds the line of help for a language command in a small indexed data file, and writes that file
 * from the command list. A lookup puts its key in the one record buffer, searches an index and
 * reads the found record from the same buffer, so each lookup overwrites the one before. The
 * command found last by text is remembered and answers for later text that names no command. A
 * file that could not be opened is still a usable object whose lookups give empty texts.
 */
#include "runtime/devtools/editor/CommandHelp.h"

#include "platform/Path.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/client/DataFileHandle.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/datafiles/file/DataFile.h"
#include "runtime/datafiles/file/DataFileServer.h"
#include "runtime/datafiles/indexes/FileIndex.h"
#include "runtime/datafiles/records/FileClass.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/compiler/CommandTemplates.h"
#include "runtime/methods/compiler/CommandText.h"

namespace pardo {
namespace {

constexpr TextId kFileNameText{3291};
constexpr TextId kClassNameText{3292};
enum HelpField { kNumber = 1, kKey, kHelp };
// Both character fields have this length. The writer cuts names and help to it and findByText cuts
// its text to it, so even a name that was cut can still match.
constexpr int32_t kLongestText = 255;

// Lookups rely on both indexes: findByNumber searches the one on the number, findByText the one on
// the key.
DefinitionList helpDefinitions() {
    DefinitionList definitions;
    definitions.setName(kNumber, "Number");
    definitions.setType(kNumber, {DataType::Integer});
    definitions.setName(kKey, "Key");
    definitions.setType(kKey, {DataType::Character, 0, kLongestText});
    definitions.setName(kHelp, "Help");
    definitions.setType(kHelp, {DataType::Character, 0, kLongestText});
    definitions.setSingleFieldIndex(1, {.field = kNumber}, true);
    definitions.setSingleFieldIndex(2, {.field = kKey}, false);
    return definitions;
}

std::string fieldText(RowValue& row, int field) {
    return std::string(asText(row.cellBytes(field)));
}

/// Makes a context for the help file without taking the current one's place.
RecordContext& contextBeside(DataClient& client) {
    // Noted before the new context is created, so that it can be made current again afterwards.
    RecordContext* current = RecordContext::current();
    RecordContext& made = client.createContext();
    if (current) current->makeCurrent();
    return made;
}

}  // namespace

// The order of the members matters: the client comes from the server and the context from the
// client. They are destroyed in reverse, so the buffer goes before the server it depends on.
struct CommandHelpFile::Parts {
    DataFileServer server;
    DataClient& client = server.connect();
    RecordContext& context = contextBeside(client);
    DataFileHandle* handle = nullptr;
    FileClass* help = nullptr;
    std::unique_ptr<RecordBuffer> buffer;
};

CommandHelpFile::CommandHelpFile(const std::filesystem::path& path) : m_parts(std::make_unique<Parts>()) {
    Parts& parts = *m_parts;
    // A failed open leaves help null, which is what isOpen reports.
    if (parts.client.openDataFile(parts.handle, path.native(), {}, {.shared = true, .readOnly = true}) !=
        DataFileError::None)
        return;
    parts.help =
        parts.handle->dataFile().findClassByName(parts.context, resourceText(kClassNameText), NameCase::Ignore);
    if (parts.help) parts.buffer = RecordBuffer::forFileClass(parts.context, *parts.help);
    // The class counts as found only together with its buffer, so the lookups can use the buffer
    // without a check once isOpen is true.
    if (!parts.buffer) parts.help = nullptr;
    (void)parts.context.endOperation(false);
}

// Defined here because Parts is complete only in this file, and destroying the pointer to it needs
// the complete type.
CommandHelpFile::~CommandHelpFile() = default;

bool CommandHelpFile::isOpen() const {
    return m_parts->help != nullptr;
}

std::string CommandHelpFile::findByNumber(int32_t number) {
    if (number == 0 || !isOpen()) return {};
    Parts& parts = *m_parts;
    parts.buffer->setCellInt(kNumber, number);
    const DataFileError found =
        parts.help->indexOnColumn(kNumber)->find(parts.context, FindOperation::AtOrAfter, *parts.buffer);
    (void)parts.context.endOperation(false);
    // The search may settle on a later number when the wanted one has no record, so only an exact
    // hit gives a text.
    return found == DataFileError::KeyFound ? fieldText(*parts.buffer, kHelp) : std::string();
}

std::string CommandHelpFile::findByText(std::string_view text) {
    // Trimmed before the test for empty, so a text of blanks also makes the file forget its
    // remembered command.
    text = trimmed(text);
    if (text.empty() || !isOpen()) {
        m_remembered = 0;
        return {};
    }
    Parts& parts = *m_parts;
    const std::string wanted = upperText(text.substr(0, kLongestText));
    // The longest name that the text begins with is the last key at or before the text that is one of its beginnings.
    FileIndex& keys = *parts.help->indexOnColumn(kKey);
    parts.buffer->setCell(kKey, Value::ofText(wanted));
    DataFileError at = keys.find(parts.context, FindOperation::LastEqual, *parts.buffer);
    std::optional<std::string> help;
    // Walks back through the keys from the last one not after the text. With the keys DO and DO
    // METHOD, the text "do method x" becomes DO METHOD X and meets DO METHOD first, so the longer
    // name wins over DO.
    while (at == DataFileError::None || at == DataFileError::KeyFound) {
        const std::string key = fieldText(*parts.buffer, kKey);
        // The keys are in order, so once the first letter differs no earlier key can begin the
        // text.
        if (key.empty() || key[0] != wanted[0]) break;
        // The name must end where the text ends or a blank follows. DO is therefore not found in
        // DOX, and the walk goes on.
        if (wanted.starts_with(key) && (wanted.size() == key.size() || wanted[key.size()] == ' ')) {
            m_remembered = parts.buffer->getCellInt(kNumber);
            help = fieldText(*parts.buffer, kHelp);
            break;
        }
        at = keys.find(parts.context, FindOperation::Previous, *parts.buffer);
    }
    (void)parts.context.endOperation(false);
    // An optional tells a command whose help line is empty from no command found; only the latter
    // falls back on the remembered one.
    if (help) return *help;
    if (m_remembered > 0) {
        std::string remembered = findByNumber(m_remembered);
        if (remembered.empty()) m_remembered = 0;
        return remembered;
    }
    return {};
}

namespace {

/// The shared file stays open to the end of the process and is never closed at exit: by then the services that its
/// data client calls on closing are gone.
std::unique_ptr<CommandHelpFile>& sharedFile() {
    static auto* file = new std::unique_ptr<CommandHelpFile>();
    return *file;
}

}  // namespace

// The search for the file runs once. If neither place has it, the closed object is kept, and later
// calls return it without looking again.
CommandHelpFile& CommandHelpFile::shared() {
    std::unique_ptr<CommandHelpFile>& file = sharedFile();
    if (!file) {
        const std::string_view name = resourceText(kFileNameText);
        file = std::make_unique<CommandHelpFile>(platform::programPath().parent_path() / name);
        if (!file->isOpen()) file = std::make_unique<CommandHelpFile>(std::filesystem::path(name));
    }
    return *file;
}

// The former shared object is destroyed, so a reference taken from shared() before this must not
// be used any more. A file that fails to open takes its place as well.
bool CommandHelpFile::openShared(const std::filesystem::path& path) {
    sharedFile() = std::make_unique<CommandHelpFile>(path);
    return sharedFile()->isOpen();
}

DataFileError writeCommandHelp(const std::filesystem::path& path) {
    // A file that does not exist is no error here, but one that cannot be removed throws instead
    // of returning an error code.
    std::filesystem::remove(path);
    DataFileServer server;
    DataClient& client = server.connect();
    RecordContext& context = contextBeside(client);
    if (const DataFileError error = server.createDataFile(path.native(), {}); error != DataFileError::None)
        return error;
    DataFileHandle* handle = nullptr;
    if (const DataFileError error = client.openDataFile(handle, path.native(), {}, {}); error != DataFileError::None)
        return error;
    FileClass* help =
        handle->dataFile().createClass(context, resourceText(kClassNameText), helpDefinitions(), NameCase::Ignore);
    // A class that was not created without an error in the context is reported as declined, so a
    // failure never looks like success.
    if (!help) return context.error() != DataFileError::None ? context.error() : DataFileError::Declined;
    const std::unique_ptr<RecordBuffer> buffer = RecordBuffer::forFileClass(context, *help);
    for (const int16_t entry : commandOrderList()) {
        if (!isLanguageCommand(entry)) continue;
        const std::string name(resourceText(TextId{kFirstTitle + entry}));
        if (name.empty()) continue;
        buffer->clearRecord();
        buffer->setCellInt(kNumber, entry);
        // Stored in upper case because findByText turns its text into upper case before it
        // compares.
        buffer->setCell(kKey, Value::ofText(upperText(name).substr(0, kLongestText)));
        buffer->setCell(kHelp, Value::ofText(formatCommandTemplate(entry, true).substr(0, kLongestText)));
        DataFileError added = help->validateRecord(context, *buffer, true);
        if (added == DataFileError::None) added = help->addRecord(context, *buffer);
        // A duplicate key is passed over and the writing goes on; any other error ends it.
        if (added != DataFileError::None && added != DataFileError::DuplicateKey) return added;
    }
    return context.endOperation(true);
}

}  // namespace pardo
