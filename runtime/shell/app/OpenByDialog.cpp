#include "runtime/shell/app/OpenByDialog.h"

#include <filesystem>
#include <utility>

#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/shell/app/Application.h"

namespace pardo {

std::optional<int> openLibraryFromDialog(Application& app, LibraryOpenRequest request, std::string name,
                                         OpenLibrary** opened) {
    const FileDialogUse use = request.create ? FileDialogUse::NewLibrary : FileDialogUse::OpenLibrary;
    // The save dialog of a new library has asked before it named a file that exists.
    request.replaceExisting = request.create;
    const auto open = [&](const std::string& path) {
        request.path = path;
        return static_cast<int>(app.openLibrary(request, opened));
    };
    return runFileDialogUse(fileDialogSetup(use), name, open, {.workShowsErrors = true});
}

std::optional<int> openAndStartLibraryFromDialog(const LibraryOpenRequest& request, std::string name,
                                                 const LibraryStart& start) {
    Application* app = application();
    if (!app) return std::nullopt;
    OpenLibrary* opened = nullptr;
    const std::optional<int> result = openLibraryFromDialog(*app, request, std::move(name), &opened);
    if (result == 0 && opened) app->startLibrary(*opened, start);
    return result;
}

std::optional<int> openDataFileFromDialog(Application& app, bool closeOthers, const std::string& internalName) {
    // Below the errors that the dialog asks again after: the answer ends the dialog, with `ending` as its result.
    constexpr int kEnded = 1;
    constexpr auto kDeclined = static_cast<int16_t>(DataFileError::ConversionDeclined);
    constexpr auto kNameTaken = static_cast<int16_t>(LibraryOpenError::DataFileNameTaken);
    int16_t ending = 0;
    std::string name;
    FileDialogChoice choice;
    const auto open = [&](const std::string& path) {
        std::error_code missing;
        const bool create = choice.create || !std::filesystem::exists(path, missing);
        // The create button's save dialog has asked before it named a file that exists.
        const int16_t result = app.openDataFile(path, create, closeOthers, internalName, choice.create);
        // Neither is a failure of the file: the user chose not to convert it, or the internal name is another's.
        if (result != kDeclined && result != kNameTaken) return int{result};
        ending = result;
        return kEnded;
    };
    const std::optional<int> result = runFileDialogUse(fileDialogSetup(FileDialogUse::OpenDataFile), name, open,
                                                       {.choice = &choice, .workShowsErrors = true});
    if (result != kEnded) return result;
    if (ending == kDeclined) return std::nullopt;
    return ending;
}

}  // namespace pardo
