#include "runtime/builtin/classwindow/ClassWindow.h"

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/ObjectCallEvent.h"

namespace pardo {
namespace {

/// Menu 600 stands before the menu at this position.
constexpr int32_t kMenuPosition = 300;
/// The standard Edit menu, without which menu 600 carries the edit commands itself.
constexpr int32_t kStandardEditMenu = 104;
constexpr int32_t kCommandBaseThreshold = 2000;
/// The application commands that closing and the catalogue post.
constexpr int32_t kAfterCloseCommand = 1554;
constexpr int32_t kCatalogueCommand = 60;
/// The title, with the class's name for its "$".
constexpr TextId kTitleText{16511};

}  // namespace

ClassWindow::ClassWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number)
    : BuiltInWindow(row, library), m_number(number) {}

void ClassWindow::showClassName() {
    if (NativeWindow* native = nativeWindow(); native && library())
        native->setTitle(std::string(fillText(kTitleText, library()->className(m_number).view()).view()));
}

ClassWindow::~ClassWindow() {
    if (!m_menu.empty()) m_menu.install(0);
}

void ClassWindow::installMenu(bool on, TextId title, int32_t editItems) {
    if (!on) {
        if (!m_menu.empty()) m_menu.install(0);
        m_menu.release();
        return;
    }
    m_menu.create(kMenuNumber, resourceText(title));
    m_menu.clearItems();
    m_menu.buildFromTexts(static_cast<int32_t>(title) + 1, false);
    if (MenuRef edits; !edits.find(kStandardEditMenu) || edits.installKey() == 0)
        m_menu.buildFromTexts(editItems, false);
    for (int32_t command = 0; m_menu.nextCommand(command);)
        m_menu.setItemEvent(command, std::make_unique<ObjectCallEvent>(*this, command));
    m_menu.install(kMenuPosition);
}

void ClassWindow::doCommand(int32_t command, int32_t /*first*/, int32_t /*second*/) {
    if (command > kEditCommandBase && command <= kEditCommandBase + kUndo && editCommand(command - kEditCommandBase))
        return;
    runMenuCommand(command);
}

void ClassWindow::runMenuCommand(int32_t command) {
    if (command > kCommandBaseThreshold) command -= kCommandBase;
    switch (command) {
        case kCloseAndCatalogue:
            closeWindow();
            classOperationHost().postApplicationCommand(kAfterCloseCommand);
            return;
        case kCatalogue: classOperationHost().postApplicationCommand(kCatalogueCommand); return;
        case kClose: return closeWindow();
        case kPrint:
            // The output layer lists the classes that hold methods; it has no listing of a search class.
            save(false);
            alertMessage(ClassOperationHost::kNotAvailable);
            return;
        default: return runOwnCommand(command);
    }
}

}  // namespace pardo
