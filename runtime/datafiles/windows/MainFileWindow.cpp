/*
 * Offers the file classes of the open libraries and makes the chosen one the main file. fill()
 * builds the list and m_choices side by side: a line's datum is an index into m_choices, so the
 * two have to be rebuilt together. Accepting, cancelling and losing the front all end in finish(),
 * which acts only once.
 */
#include "runtime/datafiles/windows/MainFileWindow.h"

#include <string>

#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/shell/app/Application.h"

namespace pardo {
namespace {

const BuiltInWindowRow kMainFileRow{.windowId = MainFileWindow::kWindowId,
                                    .templateId = MainFileWindow::kTemplateId,
                                    .opener = OpenerRule::OnePerProcess};

constexpr ClassFilter kEveryClass{.includeOrdinary = true, .includeAll = true};

/// The main file's data file: its own, or the current one for a class that is tied to none.
DataFileHandle* dataFileOf(const ItemRef& mainFile) {
    return mainFile.dataFile() ? mainFile.dataFile() : applicationCurrentDataFile();
}

}  // namespace

MainFileWindow::MainFileWindow(const BuiltInWindowRow& row, Library* library) : BuiltInWindow(row, library) {}

int16_t MainFileWindow::openMainFileWindow() {
    // The result is 0 on every path, so a caller cannot tell from it whether a window was opened.
    if (!dataFileOpen()) {
        postAfterOpeningDataFile(kWindowId);
        return 0;
    }
    if (MainFileWindow* window = shown()) {
        if (NativeWindow* native = window->nativeWindow()) native->bringToFront(true);
        return 0;
    }
    (void)openWindow<MainFileWindow>(kMainFileRow, applicationCurrentLibrary());
    return 0;
}

MainFileWindow* MainFileWindow::shown() {
    return find<MainFileWindow>(kWindowId);
}

ListField* MainFileWindow::classList() const {
    return dynamic_cast<ListField*>(findChild(kList));
}

void MainFileWindow::build() {
    fill();
}

void MainFileWindow::addClassesOf(Library& library, std::string_view prefix) {
    // Needs the list to exist; fill() has tested for it before calling.
    ListField& list = *classList();
    // The search starts at 0 and continues from the class just found, whether or not that class
    // got a line.
    for (auto listed = library.findClassOfKind(0, LibraryClassKind::File, kEveryClass); listed;
         listed = library.findClassOfKind(listed->number, LibraryClassKind::File, kEveryClass)) {
        if (!isDataFileKind(fileClassMode(library, listed->number))) continue;
        const std::string text = std::string(prefix) + std::string(library.className(listed->number).view());
        (void)list.insertLine(0, text, static_cast<int32_t>(m_choices.size()));
        // The line above took its datum from the size before this push: the first class gets 0 and
        // lies at m_choices[0]. Pushing before inserting would shift every datum by one.
        m_choices.push_back({.library = &library, .number = listed->number});
    }
}

void MainFileWindow::fill() {
    ListField* list = classList();
    const Application* app = application();
    if (!list || !app) return;
    list->setUpdateMode(false);
    list->clear();
    m_choices.clear();
    // The window's own library is listed first without a prefix and skipped in the loop. Without
    // an own library this is null, and the loop covers every open one.
    const OpenLibrary* own = library() ? app->findByFile(library()) : nullptr;
    if (library()) addClassesOf(*library(), {});
    for (const auto& open : app->libraries())
        if (open.get() != own) addClassesOf(open->file(), libraryPrefix(open.get(), own));

    const ItemRef mainFile = applicationMainFile();
    // The main file's line is made current only if its data file is the current one. Otherwise
    // this method sets no current line.
    if (!mainFile.isEmpty() && dataFileOf(mainFile) == applicationCurrentDataFile()) {
        for (size_t n = 0; n < m_choices.size(); ++n)
            if (m_choices[n].library == mainFile.scope().library &&
                static_cast<int32_t>(m_choices[n].number) == mainFile.groupCode())
                list->setCurrentLine(list->findLineByDatum(static_cast<int32_t>(n)));
    }
    list->setUpdateMode(true);
}

void MainFileWindow::finish(bool accepted) {
    // If closing takes the window out of the front, activationChanged() calls back with true.
    // Setting the flag first keeps a cancel from turning into an acceptance.
    if (m_finished) return;
    m_finished = true;
    const ListField* list = classList();
    // 0 means that there is no list or no current line; accepting then closes the window and
    // leaves the main file as it was.
    const int32_t line = list ? list->currentLine() : 0;
    if (accepted && line > 0) {
        const auto index = static_cast<size_t>(list->getLineDatum(line));
        const ClassRef choice = m_choices.at(index);
        const Application* app = application();
        // A library that closed since the window was filled offers nothing.
        if (choice.number != 0 && app && app->findByFile(choice.library))
            setApplicationMainFile(ItemRef(ItemScope{.library = choice.library}, static_cast<int32_t>(choice.number), 0,
                                           applicationCurrentDataFile()));
    }
    closeWindow();
}

bool MainFileWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel) || action.isClickOn(WindowAction::kCancelButton)) {
        finish(false);
        return true;
    }
    if (action.accepts() || action.isClickOn(WindowAction::kDefaultButton)) {
        finish(true);
        return true;
    }
    return false;
}

void MainFileWindow::activationChanged(bool active) {
    // Leaving the window counts as accepting it, so the current line is applied without a click on
    // a button.
    if (!active) finish(true);
}

}  // namespace pardo
