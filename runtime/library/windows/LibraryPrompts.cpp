/*
 * Holds two small windows that work on the library of the library window: one names classes one
 * after another, the other enlarges the library file. The name prompt takes the selection once,
 * when it is opened, and steps through it with advance(); an accepted name goes through useName(),
 * which checks for a clash, runs the operation and lets the prompt move on. Its owner is told of
 * changes as they happen, but refills its list at the end of the run. The size window reads the
 * present size afresh when it opens and again on acceptance, and closes after one attempt.
 */
#include "runtime/library/windows/LibraryPrompts.h"

#include <charconv>

#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/windows/LibraryWindow.h"
#include "runtime/library/windows/LibraryWindowsCommon.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

const BuiltInWindowRow kPromptRow{.windowId = ClassNamePrompt::kWindowId,
                                  .templateId = ClassNamePrompt::kWindowId,
                                  .opener = OpenerRule::OnePerProcess};
const BuiltInWindowRow kSizeRow{.windowId = LibrarySizeWindow::kWindowId,
                                .templateId = LibrarySizeWindow::kWindowId,
                                .opener = OpenerRule::OnePerProcess};

constexpr TextId kRenameTitle{13015};
constexpr TextId kDuplicateTitle{13016};
constexpr TextId kCopyTitle{13017};
constexpr TextId kRenamePrompt{13018};
constexpr TextId kOtherPrompt{13019};
constexpr TextId kConfirmReplace{13007};
constexpr TextId kNameInUse{14007};
constexpr TextId kSizeRange{13009};
constexpr TextId kEnlarging{13012};
using library_windows::kEveryClass;
using library_windows::showError;

}  // namespace

// The class-name prompt.

ClassNamePrompt::ClassNamePrompt(const BuiltInWindowRow& row, Library* library, LibraryWindow& owner, Code code,
                                 Library& checking, std::vector<ClassNumber> classes)
    : BuiltInWindow(row, library), m_owner(owner), m_code(code), m_checking(checking), m_classes(std::move(classes)) {}

ClassNamePrompt* ClassNamePrompt::ask(LibraryWindow& owner, Code code, Library& checking) {
    // The code, the checking library and the selection are fixed when a prompt is made, so a
    // prompt that is still open is closed rather than reused.
    if (ClassNamePrompt* previous = shown()) previous->closeWindow();
    return openWindow<ClassNamePrompt>(kPromptRow, owner.library(), owner, code, checking, owner.selectedNumbers());
}

ClassNamePrompt* ClassNamePrompt::shown() {
    return find<ClassNamePrompt>(kWindowId);
}

// m_next counts from 1, and 0 means that no class has been reached yet. With the classes 5 and 9,
// m_next 1 gives 5, 2 gives 9 and 3 gives 0, which ends the run.
ClassNumber ClassNamePrompt::currentClass() const {
    return m_next == 0 || m_next > m_classes.size() ? 0 : m_classes[m_next - 1];
}

void ClassNamePrompt::build() {
    if (NativeWindow* native = nativeWindow())
        native->setTitle(resourceText(m_code == kRename      ? kRenameTitle
                                      : m_code == kDuplicate ? kDuplicateTitle
                                                             : kCopyTitle));
    showControl(kWithReferences, m_code == kRename);
    if (auto* name = dynamic_cast<TextField*>(&control(kName))) name->setMaxLength(library_windows::kLongestClassName);
    // Moves m_next from 0 to 1 and fills in the first class; an empty selection closes the window
    // here.
    advance();
}

void ClassNamePrompt::advance() {
    ++m_next;
    const ClassNumber number = currentClass();
    if (number == 0) {
        // The refill comes before closeWindow(), at the one place where the run ends by itself, so
        // a run over several classes needs one refill rather than one for each.
        m_owner.refillIfAsked();
        closeWindow();
        return;
    }
    const std::string name(library()->className(number).view());
    setControlText(kPrompt, std::string(resourceText(m_code == kRename ? kRenamePrompt : kOtherPrompt)) + name);
    setControlText(kName, name);
}

bool ClassNamePrompt::useName(const std::string& name) {
    const ClassNumber number = currentClass();
    ClassRef ref{library(), number};
    const auto found = m_checking.findClass(name, kEveryClass);
    // A class number has a meaning only inside its own library, so the libraries are compared as
    // well as the numbers. Renaming a class to the name it already has is thereby no clash, while
    // duplicating it under that name is refused.
    const bool itself = found && &m_checking == library() && found->number == number;
    bool replace = false;
    if (found && !(m_code == kRename && itself)) {
        if (m_code != kCopy) {
            alertMessage(0, fillText(kNameInUse, name).view());
            return false;
        }
        // Answering no keeps the class current, so another name can be typed; a yes selects the
        // replacing form of the copy below.
        if (!askYesNo(0, fillText(kConfirmReplace, name).view())) return false;
        replace = true;
    }
    int16_t error = 0;
    switch (m_code) {
        case kRename:
            error = doClassOperation(
                ref, isChecked(kWithReferences) ? class_operation::kRenameWithReferences : class_operation::kRename,
                name);
            break;
        case kDuplicate: error = doClassOperation(ref, class_operation::kDuplicate, name); break;
        case kCopy:
            error = replace ? replaceClassInLibrary(ref, name, m_checking) : copyClassToLibrary(ref, name, m_checking);
            break;
    }
    // A failed operation is shown but still counts as handled: the result is true, and the prompt
    // goes on to the next class instead of asking again.
    showError(error);
    // A copy into another library leaves the shown list as it was, so the owner is told only when
    // its own library may have changed.
    if (m_code != kCopy || &m_checking == library()) m_owner.listChanged();
    return true;
}

bool ClassNamePrompt::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel) || action.isClickOn(WindowAction::kCancelButton)) {
        // Cancel skips just the current class; the prompt stays open while others remain.
        advance();
        return true;
    }
    if (action.isClickOn(kWithReferences)) {
        checkBoxClicked(kWithReferences);
        return true;
    }
    if (!action.is(WindowAction::Kind::Accept) && !action.isClickOn(WindowAction::kDefaultButton)) return false;
    const std::string name = controlText(kName);
    if (name.empty()) {
        beep();
        return true;
    }
    if (useName(name)) advance();
    return true;
}

// The library size window.

LibrarySizeWindow::LibrarySizeWindow(const BuiltInWindowRow& row, Library* library) : BuiltInWindow(row, library) {}

LibrarySizeWindow* LibrarySizeWindow::openFor(Library& library) {
    return openWindow<LibrarySizeWindow>(kSizeRow, &library);
}

// The size in blocks, or 0 when the usage cannot be read.
int32_t LibrarySizeWindow::currentSize() const {
    Library::Usage usage;
    return library()->usage(usage) == DataFileError::None ? static_cast<int32_t>(usage.size) : 0;
}

void LibrarySizeWindow::build() {
    setControlText(kSize, std::string(intToText(currentSize()).view()));
}

bool LibrarySizeWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel) || action.isClickOn(WindowAction::kCancelButton)) {
        closeWindow();
        return true;
    }
    if (!action.is(WindowAction::Kind::Accept) && !action.isClickOn(WindowAction::kDefaultButton)) return false;
    const int32_t current = currentSize();
    // The fallback of -1 lies below even the 0 of an unreadable size, so a field without a usable
    // number is refused by the range test. The window then stays open for another try.
    const int32_t wanted = controlNumber(kSize, -1);
    if (wanted < current || wanted > kLargestSize) {
        alertMessage(0, fillText(kSizeRange, intToText(current).view()).view());
        return true;
    }
    DataFileError error = DataFileError::None;
    {
        showWorkingMessage(resourceText(kEnlarging), true);
        // The field counts blocks and ensureSize() takes bytes: the largest size, 65520 blocks of
        // 512 bytes, is 33546240 bytes.
        error = library()->ensureSize(static_cast<int64_t>(wanted) * kBlockBytes);
        workingMessage().close();
    }
    showError(static_cast<int16_t>(error));
    closeWindow();
    return true;
}

}  // namespace pardo
