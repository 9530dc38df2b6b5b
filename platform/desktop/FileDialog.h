#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {

struct FileFilter {
    std::string label;                  ///< Such as "Libraries".
    std::vector<std::string> patterns;  ///< Such as "*.lbs"; empty for every file.
};

struct FileDialogRequest {
    enum class Mode : uint8_t { Open, Save, Folder };

    Mode mode = Mode::Open;
    std::string title;
    std::string folder;    ///< Where it opens; empty for the current folder.
    std::string fileName;  ///< The name proposed.
    std::vector<FileFilter> filters;
    int filterIndex = 0;
    /// An existing file is chosen without asking to replace it: the caller checks that itself.
    bool ownReplaceCheck = true;
    /// The label of a button that takes the typed name for a new file; empty for none.
    std::string createLabel;
    /// Choices of how the chosen file is to be used, one of which is taken; empty for none.
    std::vector<std::string> usageLabels;
    int usage = 0;
};

struct FileDialogAnswer {
    std::string path;
    int filterIndex = 0;
    /// The create button took the name: the file is to be made.
    bool create = false;
    int usage = 0;
};

/// The filter as the dialog lists it and reads it: its label, then its patterns in brackets, which take the place
/// of the patterns that the label may end in ("Libraries (*.lbs)" stays as it is).
std::string filterText(const FileFilter& filter);

/// Shows the desktop's modal file dialog; nothing when the user cancels. It cannot be answered on a headless
/// display, where callers take their choices from elsewhere. Main thread only.
std::optional<FileDialogAnswer> runFileDialog(const FileDialogRequest& request);

}  // namespace platform::desktop
