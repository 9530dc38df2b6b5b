/*
 * Keeps a registry of the open class windows and the work they share: titles, snapshots of the
 * class data for undoing, and the search for a window by class and sort. Each ClassWindow enters
 * the registry in its constructor and leaves it in its destructor, and findClassWindow(),
 * classWindowCode() and notifyClassEditor() look there. The registry holds plain pointers and owns
 * none of the windows.
 */
#include "runtime/library/windows/ClassWindow.h"

#include <algorithm>
#include <new>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/library/Library.h"
#include "runtime/library/classes/ClassDataUse.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo::class_windows {
namespace {

constexpr int32_t kNoSnapshotAlert = 4073;
/// The notice by which an editor hears that its class changed.
constexpr int32_t kClassChangedNotice = 11;

/// The open class windows, in the order in which they were made.
std::vector<ClassWindow*>& openClassWindows() {
    // Made at the first call, so the list exists before the first window enters it.
    static std::vector<ClassWindow*> windows;
    return windows;
}

struct SortOfCode {
    int32_t code;
    ClassWindowSort sort;
};

constexpr SortOfCode kSorts[] = {
    {200, ClassWindowSort::MethodEditor}, {300, ClassWindowSort::DesignEditor}, {400, ClassWindowSort::DesignEditor},
    {500, ClassWindowSort::DesignEditor}, {600, ClassWindowSort::DesignEditor}, {610, ClassWindowSort::DesignEditor},
    {620, ClassWindowSort::DesignEditor}, {700, ClassWindowSort::Instance},
};

// The number is compared only after the library, since two libraries can use the same number for
// different classes.
bool matches(const ClassWindow& window, const ClassRef& ref) {
    if (!ref.library) return true;
    if (!window.belongsToLibrary(ref.library)) return false;
    return ref.number == 0 || window.shownClass().number == ref.number;
}

}  // namespace

// Only the codes in the table count, with no ranges between them: 610 gives DesignEditor, while
// 350 gives Other.
ClassWindowSort classWindowSort(int32_t openCode) {
    const auto found = std::ranges::find(kSorts, openCode, &SortOfCode::code);
    return found == std::end(kSorts) ? ClassWindowSort::Other : found->sort;
}

// Other is never wanted, so a walk passes over windows with an unlisted open code even when all
// three flags are set.
bool ClassWindowSorts::wants(ClassWindowSort sort) const {
    switch (sort) {
        case ClassWindowSort::MethodEditor: return methodEditors;
        case ClassWindowSort::DesignEditor: return designEditors;
        case ClassWindowSort::Instance: return instances;
        case ClassWindowSort::Other: return false;
    }
    return false;
}

// The window is in the registry as soon as this base part is made, before a derived class's
// constructor body has run.
ClassWindow::ClassWindow(WindowObject& window, int32_t openCode, const ClassRef& shown, TextId titlePrefix,
                         const ClassTriple& owner)
    : m_window(window), m_openCode(openCode), m_shown(shown), m_titlePrefix(titlePrefix), m_owner(owner) {
    openClassWindows().push_back(this);
}

// Without this a later walk would follow a pointer to a destroyed window.
ClassWindow::~ClassWindow() {
    std::erase(openClassWindows(), this);
}

std::string ClassWindow::titleText() const {
    std::string title(resourceText(m_titlePrefix));
    if (!m_shown.library) return title;
    // With the separator ":", a class Orders of another library Sales reads "Sales:Orders" after
    // the prefix. A library without a name adds neither name nor separator.
    if (!classOperationHost().isCurrentLibrary(m_shown.library)) {
        if (const std::string name = applicationLayer().libraryName(m_shown.library); !name.empty())
            title += name + settings().pathSeparator;
    }
    title += m_shown.library->className(m_shown.number).view();
    return title;
}

void ClassWindow::setTitle() {
    if (NativeWindow* native = m_window.nativeWindow()) native->setTitle(titleText());
}

// The old snapshot goes first, so after a failure there is none, rather than one of an earlier
// state. Only a lack of memory raises the alert; a packing error just returns false.
bool ClassWindow::snapshotClassData() {
    m_snapshot.reset();
    if (!m_shown.library) return false;
    try {
        std::vector<uint8_t> packed;
        if (packClassData(m_shown, packed) != DataFileError::None) return false;
        m_snapshot = std::move(packed);
    } catch (const std::bad_alloc&) {
        alertMessage(kNoSnapshotAlert);
        return false;
    }
    return true;
}

// The snapshot is kept afterwards, so the same state can be restored again. The inner block ends
// the use of the class data before redisplay() runs.
void ClassWindow::restoreSnapshot() {
    if (!m_snapshot || !m_shown.library) return;
    {
        const ClassDataUse data(*m_shown.library, m_shown.number);
        if (data.error() != DataFileError::None) return;
        m_shown.library->setClassDataFromBlock(m_shown.number, *m_snapshot);
        m_shown.library->markClassDataChanged(m_shown.number, true);
    }
    redisplay();
}

DataFileError ClassWindow::commitClassData(bool write) {
    if (!write || !m_shown.library) return DataFileError::None;
    return m_shown.library->writeClassData(m_shown.number, std::nullopt);
}

// To walk all matches, pass null first and then each result in turn. A window that has left the
// registry meanwhile is not found there, and the walk ends with null.
ClassWindow* findClassWindow(const ClassWindow* after, const ClassRef& ref, ClassWindowSorts sorts) {
    const std::vector<ClassWindow*>& windows = openClassWindows();
    auto from = windows.begin();
    if (after) {
        from = std::ranges::find(windows, after);
        if (from != windows.end()) ++from;
    }
    const auto found = std::find_if(from, windows.end(),
                                    [&](const ClassWindow* w) { return sorts.wants(w->sort()) && matches(*w, ref); });
    return found == windows.end() ? nullptr : *found;
}

ClassWindowSort classWindowCode(const WindowObject& window) {
    const std::vector<ClassWindow*>& windows = openClassWindows();
    // Windows are told apart by address, so this has to be the very object the class window was
    // made with.
    const auto found = std::ranges::find_if(windows, [&](const ClassWindow* w) { return &w->window() == &window; });
    return found == windows.end() ? ClassWindowSort::Other : (*found)->sort();
}

// Only the first match in order of making hears the notice; instance windows are passed over.
bool notifyClassEditor(const ClassRef& ref) {
    ClassWindow* editor = findClassWindow(nullptr, ref, {.methodEditors = true, .designEditors = true});
    if (!editor) return false;
    editor->window().notify(kClassChangedNotice, 0, 0);
    return true;
}

}  // namespace pardo::class_windows
