/*
 * Turns a window number into a call of the opener that shows that window. One constant table pairs
 * each id with a function of a single signature, and small adapters bring openers that need other
 * arguments, or no library, into that shape. Opening a window and asking whether a number has one
 * go through the same lookup, so the two cannot disagree about an id. The opener's result goes
 * back to the caller unchanged.
 */
#include "runtime/builtin/BuiltInWindows.h"

#include "runtime/builtin/catalog/CatalogWindow.h"

#include <algorithm>
#include <span>

#include "runtime/builtin/about/AboutWindow.h"
#include "runtime/builtin/builders/DefaultBuilders.h"
#include "runtime/builtin/builders/MenuBuilder.h"
#include "runtime/builtin/fonts/FontTableWindow.h"
#include "runtime/builtin/formats/FormatEditors.h"
#include "runtime/builtin/levels/UserLevels.h"
#include "runtime/builtin/options/OptionsWindows.h"
#include "runtime/builtin/output/ReportWindows.h"
#include "runtime/builtin/placements/PlacementEditor.h"
#include "runtime/builtin/windowlist/WindowList.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/shell/app/AppLibraries.h"
#include "runtime/shell/app/Application.h"
#include "runtime/windows/ReportOutput.h"

namespace pardo {
namespace {

constexpr int16_t kDone = 0;
constexpr int16_t kNotDone = 1;

using Opener = int16_t (*)(Library* library);

struct OpenerRow {
    int32_t windowId;
    Opener open;
};

int16_t untimedAbout(Library* /*library*/) {
    return openAbout(false);
}

// The table's plain function pointers carry no data, so the type is fixed at compile time: id 662
// runs formatTable<2>, which passes 2 to the editor.
template <int Type>
int16_t formatTable(Library* library) {
    return openFormatTableEditor(Type, library);
}

int16_t windowList(Library* /*library*/) {
    constexpr int32_t kListCommand = 8509;
    return handleWindowMenuCommand(kListCommand, false);
}

/// The port settings, which choose the port destination when confirmed.
int16_t portSettings(Library* /*library*/) {
    (void)reportOutput().portSetupDialog(nullptr);
    // The dialog's own result is dropped, so the command counts as done whatever it was.
    return kDone;
}

// A null library is replaced by the application's current one, which may be null as well, so the
// chooser can still be called without a library.
template <int32_t WindowId>
int16_t fileClassChooser(Library* library) {
    return openFileClassChooser(WindowId, library ? library : currentLibrary());
}

int16_t menuBuilder(Library* library) {
    return openMenuBuilder(library ? library : currentLibrary());
}

int16_t catalogue(Library* /*library*/) {
    return static_cast<int16_t>(openCatalogWindow());
}

int16_t currentPageSettings(Library* /*library*/) {
    return openPageSettings(reportOutput().reportDestination());
}

/// Sorted by window id.
constexpr OpenerRow kOpeners[] = {
    {LogOnWindow::kWindowId, static_cast<Opener>(openLogOn)},
    {CatalogWindow::kWindowId, catalogue},
    {ReportDestinationWindow::kWindowId, openReportDestinationWindow},
    {93, portSettings},
    {PageSettingsWindow::kWindowId, currentPageSettings},
    {FontTableWindow::kWindowId, openAgreedFontTableWindow},
    {FormatEditorWindow::kDateFormats, openDateFormatEditor},
    {661, formatTable<1>},
    {662, formatTable<2>},
    {663, formatTable<3>},
    {664, formatTable<4>},
    {PlacementWindow::kWindowId, openPlacementEditor},
    {FileClassChooserWindow::kWindowChooser, fileClassChooser<FileClassChooserWindow::kWindowChooser>},
    {FileClassChooserWindow::kReportChooser, fileClassChooser<FileClassChooserWindow::kReportChooser>},
    {MenuBuilderWindow::kWindowId, menuBuilder},
    {LibraryOptionsWindow::kWindowId, static_cast<Opener>(openLibraryOptionsWindow)},
    {WindowListWindow::kWindowId, windowList},
    {AboutWindow::kWindowId, untimedAbout},
    {HelpOptionsWindow::kWindowId, openHelpOptionsWindow},
};

// The search is linear, so a lookup does not depend on the table's order. A row with a null opener
// counts as no row, which lets the caller use `open` unchecked.
const OpenerRow* findOpener(int32_t windowId) {
    const auto found = std::ranges::find(kOpeners, windowId, &OpenerRow::windowId);
    return found != std::end(kOpeners) && found->open ? found : nullptr;
}

}  // namespace

// Null as well when there is no application object.
Library* currentLibrary() {
    Application* app = application();
    OpenLibrary* current = app ? app->currentLibrary() : nullptr;
    return current ? &current->file() : nullptr;
}

int16_t openBuiltInWindow(int32_t windowId, Library* library) {
    const OpenerRow* row = findOpener(windowId);
    return row ? row->open(library) : kNotDone;
}

// The mask is not applied: 0x08 | 0x37 gives 0x3F for every call, with bit 0x40 clear.
uint8_t platformFeatureFlags(uint8_t /*mask*/) {
    // The probed feature and every feature of the newest platform version.
    constexpr uint8_t kProbedFeature = 0x08;
    constexpr uint8_t kNewestPlatform = 0x37;
    return kProbedFeature | kNewestPlatform;
}

bool hasBuiltInWindow(int32_t windowId) {
    return findOpener(windowId) != nullptr;
}

}  // namespace pardo
