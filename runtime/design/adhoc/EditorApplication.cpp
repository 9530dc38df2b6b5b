/*
 * Carries out the application's commands and events on the report document frames. Frames are
 * found by walking the native windows from the front, and code that closes them walks a list of
 * handles taken beforehand. Documents chosen from disk are opened in a frame, printed at once or
 * passed to the destination window. Building the window list also numbers the frames, and
 * runEditorCommand later uses those numbers to find the frame that a command is meant for.
 */
#include "runtime/design/adhoc/EditorApplication.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/DataFileWait.h"
#include "runtime/design/adhoc/DocumentPrint.h"
#include "runtime/design/adhoc/NewReportDialog.h"
#include "runtime/design/adhoc/Templates.h"
#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/shell/app/AppEvents.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/widgets/menus/MenuRecord.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

using namespace editor_application;

namespace {

ClassEditorFrame* frameOf(NativeWindow* window) {
    // The window id is tested before the window's object is cast, so other windows are passed over
    // early.
    if (!window || window->windowId() != ClassEditorFrame::kWindowId) return nullptr;
    return dynamic_cast<ClassEditorFrame*>(window->windowObject());
}

/// The frame whose native window shows it.
NativeWindow* windowOf(ClassEditorFrame& frame) {
    return frame.nativeWindow();
}

/// The documents are libraries.
const FileDialogSetup& documentDialog() {
    return fileDialogSetup(FileDialogUse::OpenLibrary);
}

/// The application events after which the frames are refreshed in the menu: design mode ended or was refreshed.
constexpr AppEventCode kDesignClosed{38};
constexpr AppEventCode kDesignRefresh{39};
/// Everything closes.
constexpr AppEventCode kAllClosed{40};

/// The frames as they stand now, to be walked while some of them close.
std::vector<Handle<ScreenObject>> heldFrames() {
    std::vector<Handle<ScreenObject>> frames;
    for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);) frames.push_back(handleOf(frame));
    return frames;
}

/// The items of the front frame's document: saved when it is changed or untitled, reverted when changed and
/// titled.
void enableDocumentItems(MenuRef& menu, ClassEditorFrame& front) {
    const bool changed = front.isChanged();
    // An untitled document can be saved even when unchanged, but never reverted, as it has no file
    // to go back to. A titled, unchanged one offers neither.
    const bool untitled = front.document().isUntitled();
    menu.enableItem(editor_view::kRevert, changed && !untitled);
    menu.enableItem(editor_view::kSave, changed || untitled);
}

// Compares the files themselves rather than the spelling of their paths, so a relative and an
// absolute path to one file match. A file system error counts as no match and does not throw.
ClassEditorFrame* frameEditing(const std::filesystem::path& path) {
    std::error_code failed;
    for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);)
        if (!frame->document().isUntitled() &&
            std::filesystem::equivalent(frame->document().sourcePath(), path, failed))
            return frame;
    return nullptr;
}

/// The message of a file chosen for printing that is a library but no report document.
constexpr int16_t kNoReportToPrint = 18620;

/// A report document has its report class; any other library has nothing to print.
bool holdsReport(TempLibraryFile& document) {
    const auto report = document.findClass(resourceText(document_class::kReport), TempLibraryFile::kEveryClass);
    return report && report->kind == LibraryClassKind::Report;
}

/// Asks for the document's file; printing it waits for a data file first.
int16_t openDocumentFile(int32_t command) {
    if (command != kOpenDocument && !dataFileIsOpen()) {
        // The command itself is handed over to run once a data file is open, so no document is
        // asked for yet. Opening a document for editing needs no data file.
        postAfterOpeningDataFile(command);
        return 0;
    }
    std::string name;
    if (!runFileDialog(documentDialog(), name)) return 0;
    const int16_t result = openReportDocumentFile(command, name);
    return result == TempLibraryFile::kNotAReport ? kNoReportToPrint : result;
}

}  // namespace

int16_t openReportDocumentFile(int32_t command, const std::string& path) {
    const bool printing = command == kPrintDocument || command == kPrintDocumentAsking;
    // This matters only when printing is set; for an open command the value goes unused.
    const int32_t frameCommand = command == kPrintDocumentAsking ? editor_view::kPrintAsking : editor_view::kPrint;
    if (ClassEditorFrame* open = frameEditing(path)) {
        open->nativeWindow()->bringToFront(true);
        if (printing) open->doCommand(frameCommand, 0, 0);
        return 0;
    }
    // From here on the document belongs to this function until it is moved into a frame or a print
    // request; on the other paths it is closed or destroyed here.
    auto document = std::make_unique<TempLibraryFile>(dataClient());
    if (const DataFileError error = document->openCopy(path); error != DataFileError::None)
        return static_cast<int16_t>(error);
    if (!printing) return ClassEditorFrame::openOn(std::move(document), false);
    // Tested only for printing, so a library without a report can still be opened in a frame.
    if (!holdsReport(*document)) {
        (void)document->close();
        return TempLibraryFile::kNotAReport;
    }
    if (command == kPrintDocumentAsking) {
        askDocumentDestination(std::move(document));
        // 0 says only that the destination is being asked for; an error of the later run is shown
        // by printDocument, not returned here.
        return 0;
    }
    const int16_t result = printDocument(*document, currentReportDestination());
    (void)document->close();
    return result;
}

bool nextEditorWindow(ClassEditorFrame*& frame) {
    // The search goes on behind the given frame's window, so that frame must still be open. At the
    // end the frame is null again, and a further call would start over from the front.
    NativeWindow* cursor = frame ? windowOf(*frame) : nullptr;
    while (nextWindow(cursor))
        if (ClassEditorFrame* found = frameOf(cursor)) {
            frame = found;
            return true;
        }
    frame = nullptr;
    return false;
}

bool frontWindowIsEditor() {
    return frameOf(frontWindow()) != nullptr;
}

void prepareEditorMenus() {
    if (ClassEditorFrame* front = frameOf(frontWindow())) front->prepareMenus();
}

void buildEditorWindowList(MenuRef& menu) {
    ClassEditorFrame* frame = nullptr;
    int32_t command = kFirstListCommand;
    for (bool first = true; nextEditorWindow(frame); first = false) {
        if (first) {
            menu.addItem(0, "");
            enableDocumentItems(menu, *frame);
        }
        // Cleared before the limit is tested, so that a frame beyond the fortieth does not keep a
        // number from an earlier list. Listed frames get 7050 to 7089, and 0 matches no list
        // command.
        frame->setWindowListCommand(0);
        if (command >= kFirstListCommand + kListed) continue;
        menu.addItem(command, windowOf(*frame)->getTitle());
        frame->setWindowListCommand(command++);
    }
}

int16_t runEditorCommand(int32_t command, bool /*shift*/) {
    if (command == kNewDocument) return newReportFromTemplate(nullptr);
    if (command == kOpenDocument || command == kPrintDocument || command == kPrintDocumentAsking)
        return openDocumentFile(command);
    if (command >= kFirstListCommand && command < kFirstListCommand + kListed) {
        for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);)
            if (frame->windowListCommand() == command) {
                windowOf(*frame)->bringToFront(true);
                break;
            }
        return 0;
    }
    if (command >= kFirstFrameCommand && command <= kLastFrameCommand) {
        // The frame numbered 7050 was at the front when the list was last built, so these commands
        // reach a frame only after buildEditorWindowList has run. The answer is kNotOwn even when
        // a frame took the command.
        for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);)
            if (frame->windowListCommand() == kFirstListCommand) {
                frame->doCommand(command, 0, 0);
                break;
            }
        return kNotOwn;
    }
    beep();
    return kNotOwn;
}

void refreshEditorMenu() {
    if (MenuRef tools; tools.find(menu::kDesign)) tools.refresh();
}

void handleEditorAppEvent(AppEvent& event, EventSlot& slot) {
    if (!slot.isEmpty()) return;
    const AppEventCode code = event.code();
    if (code == AppEvents::kLastLibraryClosed || code == kAllClosed) {
        // No Cancel here: each changed document is asked Yes or No as its window closes.
        for (const Handle<ScreenObject>& held : heldFrames())
            if (ScreenObject* frame = held.get(); frame && frame->nativeWindow())
                frame->nativeWindow()->closeWindow(false);
        return;
    }
    if (code == kDesignClosed || code == kDesignRefresh) refreshEditorMenu();
}

bool closeEditorWindows(DesktopObject* owner, DesktopObject* except) {
    // A closed frame leaves the window order: the walk goes over the frames as they stood.
    for (const Handle<ScreenObject>& held : heldFrames()) {
        auto* frame = dynamic_cast<ClassEditorFrame*>(held.get());
        if (!frame || !frame->nativeWindow()) continue;
        NativeWindow* window = windowOf(*frame);
        const DesktopObject* windowOwner = window->ownerObject();
        // The tests combine: with no owner and an exception given, every frame closes but those
        // whose window the exception owns.
        if (owner && windowOwner != owner) continue;
        if (except && windowOwner == except) continue;
        // The window is brought forward and drawn before the question, so that the user sees which
        // document it is about.
        window->bringToFront(true);
        window->updateNow();
        if (!frame->confirmSave(false)) return false;
        window->closeWindow(false);
    }
    return true;
}

void renameFileClassInDocuments(std::string_view oldName, std::string_view newName) {
    // A result is dropped, so a document that cannot rename the class does not keep the others
    // from being tried.
    for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);)
        (void)frame->document().renameFileClass(oldName, newName);
}

namespace {
/// The library property in which a document keeps whether it lists every table.
constexpr int kListEveryTableProperty = 23;
// Held in memory only; setDefaultSqlListOption changes this value and leaves property 23 of
// existing documents alone.
bool g_defaultSqlListOption = false;
}  // namespace

bool defaultSqlListOption() {
    return g_defaultSqlListOption;
}

void setDefaultSqlListOption(bool on) {
    g_defaultSqlListOption = on;
}

bool listsEveryTable(Library& document) {
    // Any value but 0 counts as on, while setListsEveryTable stores just 1 or 0.
    return document.libraryProperty(kListEveryTableProperty).getInt() != 0;
}

void setListsEveryTable(Library& document, bool on) {
    (void)document.setLibraryProperty(kListEveryTableProperty, Value::ofInt(on ? 1 : 0), true);
}

}  // namespace pardo
