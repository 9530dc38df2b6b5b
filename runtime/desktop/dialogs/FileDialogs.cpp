#include "runtime/desktop/dialogs/FileDialogs.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/File.h"
#include "platform/desktop/Display.h"
#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/io/FileErrorMessage.h"
#include "runtime/desktop/metafiles/MetafilePlayer.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/text/Windows1252.h"

namespace pardo {
namespace {

namespace fs = std::filesystem;

constexpr TextId kCannotReplaceText{226};
constexpr TextId kCurrentLibraryFileText{13008};
/// The labels of the open mode's two choices and of the create button.
constexpr TextId kAskingModeText{31000}, kSilentModeText{31001}, kCreateButtonText{31002};
constexpr std::string_view kCreateWord = "create";
constexpr int kFirstShownError = 100;
constexpr char kFilterSeparator = '|';
constexpr std::string_view kChoicesVariable = "QUELVANE_FILE_CHOICES";

int g_lastDialogResult = 0;

/// The message of an error, or the one prepared for a file.
std::string_view errorMessage(int error) {
    if (error == static_cast<int>(DataFileError::PreparedMessage)) return preparedMessage().text.view();
    return resourceText(TextId{error});
}

std::string utf8Text(TextId id) {
    return toUtf8(resourceText(id));
}

/// The scripted names of a headless run, taken one a dialog. A new script starts from its first name.
class ScriptedChoices {
public:
    std::optional<std::string> next() {
        std::optional<std::string> line = nextLine();
        if (line && line->empty()) return std::nullopt;
        return line;
    }

    /// Nothing when no line is left.
    std::optional<std::string> nextLine() {
        const char* variable = std::getenv(kChoicesVariable.data());
        if (const std::string script = variable ? variable : ""; script != m_script) load(script);
        if (m_next >= m_names.size()) return std::nullopt;
        return m_names[m_next++];
    }

private:
    void load(const std::string& script) {
        m_script = script;
        m_names.clear();
        m_next = 0;
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) m_names.push_back(line);
    }

    std::string m_script;
    std::vector<std::string> m_names;
    size_t m_next = 0;
};

std::vector<std::string> patternsOf(std::string_view patterns) {
    std::vector<std::string> all;
    std::istringstream parts{std::string(patterns)};
    for (std::string pattern; std::getline(parts, pattern, ';');) {
        if (!pattern.empty() && pattern != "*.*") all.push_back(pattern);
    }
    return all;
}

/// A file that exists can be replaced when the folder takes a new file and the old one is not read-only.
bool canBeReplaced(const std::string& name) {
    std::error_code missing;
    if (name.empty() || !fs::exists(name, missing)) return true;
    const fs::path folder = fs::absolute(name).parent_path();
    return ::access(name.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

platform::desktop::FileDialogRequest requestOf(const FileDialogSetup& setup, const std::string& name) {
    using Mode = platform::desktop::FileDialogRequest::Mode;
    const std::string filter = std::holds_alternative<TextId>(setup.filter)
                                   ? utf8Text(std::get<TextId>(setup.filter))
                                   : toUtf8(std::get<std::string>(setup.filter));
    platform::desktop::FileDialogRequest request{.mode = setup.save ? Mode::Save : Mode::Open,
                                                 .title = utf8Text(setup.title),
                                                 .fileName = toUtf8(name),
                                                 .filters = parseFileFilter(filter),
                                                 .filterIndex = setup.filterIndex,
                                                 // Every save asks before it replaces a file; the hook then checks
                                                 // that the file can be replaced.
                                                 .ownReplaceCheck = false};
    if (setup.hook == FileDialogHook::OpenOrCreate) request.createLabel = utf8Text(kCreateButtonText);
    if (setup.hook == FileDialogHook::OpenMode)
        request.usageLabels = {utf8Text(kAskingModeText), utf8Text(kSilentModeText)};
    return request;
}

/// A scripted line: the name, then after tabs the create word and the mode's number.
platform::desktop::FileDialogAnswer scriptedAnswer(const std::string& line, int filterIndex) {
    platform::desktop::FileDialogAnswer answer{.filterIndex = filterIndex};
    std::istringstream parts(line);
    std::getline(parts, answer.path, '\t');
    for (std::string part; std::getline(parts, part, '\t');) {
        if (part == kCreateWord)
            answer.create = true;
        else if (!part.empty() && std::isdigit(static_cast<unsigned char>(part.front())))
            answer.usage = std::atoi(part.c_str());
    }
    return answer;
}

std::string withExtension(std::string name, const FileDialogSetup& setup) {
    if (!setup.extension || name.empty()) return name;
    if (fs::path(name).has_extension()) return name;
    return name + std::string(resourceText(*setup.extension));
}

/// False when the hook refuses the name and the dialog is to come back.
bool hookAccepts(const FileDialogSetup& setup, const std::string& name,
                 const std::function<bool(const std::string&)>& isCurrentLibraryFile) {
    switch (setup.hook) {
        case FileDialogHook::ReplaceExisting:
            if (canBeReplaced(name)) return true;
            dataFileHost().alert(fillText(kCannotReplaceText, name).view());
            return false;
        case FileDialogHook::OpenMode:
            if (isCurrentLibraryFile && isCurrentLibraryFile(name))
                dataFileHost().alert(resourceText(kCurrentLibraryFileText));
            return true;
        default: return true;
    }
}

constexpr FileDialogSetup save(int title, int filter, std::optional<int> extension,
                               FileDialogHook hook = FileDialogHook::ReplaceExisting) {
    return {.save = true,
            .title = TextId{title},
            .filter = TextId{filter},
            .extension = extension ? std::optional(TextId{*extension}) : std::nullopt,
            .hook = hook};
}

constexpr FileDialogSetup open(int title, int filter, std::optional<int> extension,
                               FileDialogHook hook = FileDialogHook::None) {
    FileDialogSetup setup = save(title, filter, extension, hook);
    setup.save = false;
    return setup;
}

/// The save dialog of the create button: a new data file.
const FileDialogSetup& newDataFileSetup() {
    static const FileDialogSetup kSetup = save(414, 463, 441);
    return kSetup;
}

ScriptedChoices& scriptedChoices() {
    static ScriptedChoices choices;
    return choices;
}

}  // namespace

std::vector<platform::desktop::FileFilter> parseFileFilter(std::string_view pairs) {
    std::vector<std::string> parts;
    std::istringstream split{std::string(pairs)};
    for (std::string part; std::getline(split, part, kFilterSeparator);) parts.push_back(part);
    std::vector<platform::desktop::FileFilter> filters;
    for (size_t pair = 0; pair + 1 < parts.size(); pair += 2)
        filters.push_back({parts[pair], patternsOf(parts[pair + 1])});
    return filters;
}

std::optional<std::string> nextScriptedDialogLine() {
    return scriptedChoices().nextLine();
}

std::optional<platform::desktop::FileDialogAnswer> askForFileName(const platform::desktop::FileDialogRequest& request) {
    if (platform::desktop::Display::isOpen() && !platform::desktop::Display::isHeadless())
        return platform::desktop::runFileDialog(request);
    const auto line = scriptedChoices().next();
    if (!line) return std::nullopt;
    return scriptedAnswer(*line, request.filterIndex);
}

bool runFileDialog(const FileDialogSetup& setup, std::string& name, FileDialogChoice* choice,
                   const std::function<bool(const std::string&)>& isCurrentLibraryFile) {
    FileDialogChoice chosen;
    for (;;) {
        const auto answer = askForFileName(requestOf(setup, name));
        if (!answer) return false;
        name = withExtension(fromUtf8(answer->path), setup);
        if (answer->create && setup.hook == FileDialogHook::OpenOrCreate) {
            // The typed name starts the save dialog; cancelling it brings the open dialog back.
            if (!runFileDialog(newDataFileSetup(), name)) continue;
            chosen.create = true;
        } else if (!hookAccepts(setup, name, isCurrentLibraryFile)) {
            continue;
        }
        if (setup.hook == FileDialogHook::FormatChoice) chosen.filter = answer->filterIndex;
        if (setup.hook == FileDialogHook::OpenMode) chosen.mode = answer->usage;
        if (choice) *choice = chosen;
        return true;
    }
}

const FileDialogSetup& fileDialogSetup(FileDialogUse use) {
    static const FileDialogSetup kUses[] = {
        save(416, 461, 440),                                // copy the current library
        save(400, 461, 440),                                // new library
        open(406, 460, 440),                                // open library
        open(412, 462, 441, FileDialogHook::OpenOrCreate),  // open data file
        open(13080, 460, 440, FileDialogHook::OpenMode),    // the library that classes are copied to
        save(404, 464, 442),                                // output to a file
        open(408, 465, std::nullopt),                       // second output file
        open(13086, 472, std::nullopt, FileDialogHook::FormatChoice),
        save(22082, 473, 445),  // class export
        open(22081, 473, 445),  // class import
        save(13087, 474, 450),  // trace log
        open(13088, 474, 450),
        open(13089, 474, 450),
    };
    return kUses[static_cast<size_t>(use)];
}

FileDialogSetup exchangeDialogSetup(bool forSaving, int exporterKind) {
    struct Format {
        int filter;
        std::optional<int> extension;
    };
    constexpr Format kFormats[] = {{466, 446}, {467, 447}, {468, 448}, {469, 449},
                                   {470, 450}, {470, 450}, {470, 450}, {471, 451}};
    constexpr Format kAnyFile{465, std::nullopt};
    const Format format = exporterKind >= 1 && exporterKind <= 8 ? kFormats[exporterKind - 1] : kAnyFile;
    return forSaving ? save(410, format.filter, format.extension) : open(13082, format.filter, format.extension);
}

std::optional<int> runFileDialogUse(const FileDialogSetup& setup, std::string& name,
                                    const std::function<int(const std::string&)>& work,
                                    const FileDialogUseOptions& options) {
    for (;;) {
        if (!runFileDialog(setup, name, options.choice)) {
            g_lastDialogResult = 0;
            return std::nullopt;
        }
        const int result = work(name);
        if (result >= kFirstShownError) {
            if (!options.workShowsErrors) dataFileHost().alert(errorMessage(result));
            continue;
        }
        g_lastDialogResult = result == 0 ? 1 : 0;
        return result;
    }
}

int lastFileDialogResult() {
    return g_lastDialogResult;
}

const std::vector<PasteFormat>& builtInPasteFormats() {
    static const std::vector<PasteFormat> kFormats = {
        {"Bitmap", "bmp", 4, 1},
        {"Metafile", "wmf", 3, 2},
        {"Enhanced metafile", "emf", 8, 3},
    };
    return kFormats;
}

std::string pasteFilter(const std::vector<PasteFormat>& formats) {
    constexpr TextId kTextFilesFilter{472};
    std::string filter(resourceText(kTextFilesFilter));
    for (const PasteFormat& format : formats)
        filter += format.name + " (*." + format.extension + ")|*." + format.extension + "|";
    return filter;
}

std::optional<PastedData> readPastedFile(const fs::path& file, int filterIndex,
                                         const std::vector<PasteFormat>& formats) {
    constexpr int kTextKind = 16;
    constexpr int kPictureKind = 18;
    constexpr size_t kHeaderSize = 16;
    constexpr size_t kEmptyBlock = 4;
    std::string content;
    try {
        content = platform::readFile(file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (filterIndex <= 0) {
        PastedData text{kTextKind, {content.begin(), content.end()}};
        if (text.block.empty()) text.block.resize(kEmptyBlock);
        return text;
    }
    if (static_cast<size_t>(filterIndex) > formats.size()) return std::nullopt;
    const PasteFormat& format = formats[filterIndex - 1];
    PastedData picture{kPictureKind, std::vector<uint8_t>(kHeaderSize + content.size())};
    copyBytes(asBytes(content), MutableBytes(picture.block).subspan(kHeaderSize));
    // A metafile gets the extents record that every reader of its kind expects before the metafile.
    if (std::optional<std::vector<uint8_t>> placed = metafilePicture(asBytes(content));
        placed && pictureKind(*placed) == static_cast<PictureKind>(format.kind))
        picture.block = std::move(*placed);
    picture.block[1] = format.kind;
    storeLittle<uint16_t>(picture.block, 2, format.code);
    return picture;
}

ReplacingFile::ReplacingFile(fs::path target) : m_target(std::move(target)) {
    m_temporary = m_target;
    m_temporary += ".new-" + std::to_string(::getpid());
}

ReplacingFile::~ReplacingFile() {
    if (m_committed) return;
    std::error_code ignored;
    fs::remove(m_temporary, ignored);
}

bool ReplacingFile::commit() {
    std::error_code error;
    // The new file keeps the permissions of the one it replaces; a new name keeps those it was made with.
    const fs::file_status replaced = fs::status(m_target, error);
    if (!error && fs::exists(replaced)) fs::permissions(m_temporary, replaced.permissions(), error);
    fs::rename(m_temporary, m_target, error);
    m_committed = !error;
    return m_committed;
}

}  // namespace pardo
