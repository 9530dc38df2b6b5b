#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/desktop/FileDialog.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {

/// What a dialog checks once the user has chosen a name.
enum class FileDialogHook : uint8_t {
    None,
    ReplaceExisting,  ///< an existing file must be one that can be replaced
    OpenMode,         ///< offers how the file is used, and tells the user that it is the current library's own file
    OpenOrCreate,     ///< a create button asks, through a save dialog, for a new file in place of an existing one
    FormatChoice,     ///< the chosen filter is the format
};

/// How one use of the file dialog is set up.
struct FileDialogSetup {
    bool save = false;
    TextId title{0};
    /// A resource text of pairs of a label and patterns, each followed by "|", or such a text itself.
    std::variant<TextId, std::string> filter = TextId{0};
    std::optional<TextId> extension;
    FileDialogHook hook = FileDialogHook::None;
    int filterIndex = 0;
};

/// The next line of the script that answers the dialogs of a run without a screen, shared by every dialog in the
/// order they come; nothing when no line is left. An empty line stands for a cancelled dialog.
std::optional<std::string> nextScriptedDialogLine();

/// The dialog's filters of a text such as "Libraries (*.lbs)|*.lbs|All files (*.*)|*.*|".
std::vector<platform::desktop::FileFilter> parseFileFilter(std::string_view pairs);

/// Where the names come from: the desktop's dialog or, on a display without a screen, the lines of
/// QUELVANE_FILE_CHOICES, one a dialog, in order; an empty line, or none left, cancels. After a tab a line may say
/// "create" (the create button took the name) and give the number of the mode chosen, such as "new.df1\tcreate" or
/// "stock.lbs\t1".
std::optional<platform::desktop::FileDialogAnswer> askForFileName(const platform::desktop::FileDialogRequest& request);

/// What the user chose beside the name.
struct FileDialogChoice {
    /// With the format choice: the index of the chosen filter.
    int filter = 0;
    /// With open-or-create: the name is that of a new file, chosen in the save dialog of the create button.
    bool create = false;
    /// With the open mode: 1 when the work is to be done without asking, else 0.
    int mode = 0;
};

/// Asks for a name, starting from `name`, until the hook accepts it. False when the user cancels. On success `name`
/// and `choice` hold the answer. The current library's file is only asked for by the open-mode hook.
bool runFileDialog(const FileDialogSetup& setup, std::string& name, FileDialogChoice* choice = nullptr,
                   const std::function<bool(const std::string&)>& isCurrentLibraryFile = {});

/// The uses of the file dialog, by what they ask the name for.
enum class FileDialogUse : uint8_t {
    CopyLibrary,
    NewLibrary,
    OpenLibrary,
    OpenDataFile,
    CopyClassesTarget,
    OutputFile,
    SecondOutputFile,
    PasteFromFile,
    ClassExport,
    ClassImport,
    TraceLogSave,
    TraceLogOpen,
    TraceLogAdd,
};
const FileDialogSetup& fileDialogSetup(FileDialogUse use);
/// Exports and imports of exporter kind 1 to 8 have a filter and an extension of their own.
FileDialogSetup exchangeDialogSetup(bool save, int exporterKind);

/// How a use treats what the user chose and what the work answers.
struct FileDialogUseOptions {
    /// Filled before the work runs, which may read it.
    FileDialogChoice* choice = nullptr;
    /// The work has shown the message of its errors already: the dialog only comes back.
    bool workShowsErrors = false;
};

/// Asks for a name and does the work on it, asking again while the work fails with an error of 100 or above, whose
/// message is shown first; for PreparedMessage that is the message prepared for the file. Answers the work's result,
/// or nothing when the user cancelled.
std::optional<int> runFileDialogUse(const FileDialogSetup& setup, std::string& name,
                                    const std::function<int(const std::string&)>& work,
                                    const FileDialogUseOptions& options = {});
/// 1 after a use whose work succeeded, 0 after a cancelled one.
int lastFileDialogResult();

/// A picture format that "paste from file" offers: its name, extension and the picture kind it becomes.
struct PasteFormat {
    std::string name;
    std::string extension;
    uint8_t kind = 0;
    uint16_t code = 0;
};
/// The built-in formats: DIB files, metafiles and enhanced metafiles.
const std::vector<PasteFormat>& builtInPasteFormats();
/// Text files first, then one entry a format.
std::string pasteFilter(const std::vector<PasteFormat>& formats);
/// What a pasted file becomes: text (kind 16) for the first filter, else a picture (18) of the chosen format, whose
/// block starts with a picture header of its kind and format code. An empty file gives a block of 4 zero bytes.
struct PastedData {
    int kind = 0;
    std::vector<uint8_t> block;
};
std::optional<PastedData> readPastedFile(const std::filesystem::path& file, int filterIndex,
                                         const std::vector<PasteFormat>& formats);

/// Work that writes a file that may already exist writes a new one beside it, which takes the old one's place only
/// when the work succeeds, with the old one's permissions: work that fails leaves the old file as it was.
class ReplacingFile {
public:
    explicit ReplacingFile(std::filesystem::path target);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    /// Removes the new file unless it was committed.
    ~ReplacingFile();

    /// Where the work writes.
    const std::filesystem::path& path() const { return m_temporary; }
    /// False, and the old file kept, when the new one cannot take its place.
    [[nodiscard]] bool commit();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    bool m_committed = false;
};

}  // namespace pardo
