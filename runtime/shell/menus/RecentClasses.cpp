/*
 * Keeps the recently used classes, newest first, and shows them as items of a menu. Changes enter
 * through change(), which edits the entries and then refreshes the menu. An entry's number, not
 * its position, links the two sides: fill() adds it to kFirstCommand, and recentClassCommand()
 * subtracts it again to find the class to open.
 */
#include "runtime/shell/menus/RecentClasses.h"

#include <algorithm>

#include "runtime/foundation/text/Resources.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/shell/app/AppLibraries.h"
#include "runtime/shell/app/Application.h"
#include "runtime/widgets/menus/MenuRecord.h"

namespace pardo {
namespace {

/// The word before a class name in an item is this text plus the class's kind; this text alone for an instance.
constexpr int32_t kKindWords = 1510;

const OpenLibrary* currentLibrary() {
    const Application* app = application();
    return app ? app->currentLibrary() : nullptr;
}

}  // namespace

void RecentClasses::change(Change change, OpenLibrary* library, ClassNumber classNumber) {
    // This test comes before the switch, so even Clear and LibraryGone do nothing when sent with a
    // temporary class number.
    if (Library::isTemporaryClass(classNumber)) return;
    const auto ofClass = [&](const Entry& entry) {
        return entry.library == library && entry.classNumber == classNumber;
    };
    switch (change) {
        case Change::Clear: m_entries.clear(); break;
        case Change::Opened:
        case Change::OpenedAsInstance:
            if (!library) return;
            opened(*library, classNumber, change == Change::OpenedAsInstance);
            break;
        case Change::ClassGone: std::erase_if(m_entries, ofClass); break;
        // Item texts read the class name when they are built, so the refresh below is enough.
        case Change::ClassRenamed: break;
        case Change::LibraryGone:
            std::erase_if(m_entries, [&](const Entry& entry) { return entry.library == library; });
            break;
    }
    show();
}

void RecentClasses::opened(OpenLibrary& library, ClassNumber classNumber, bool asInstance) {
    LibraryFile& file = library.file();
    if (file.isLibraryLocked()) return;
    const LibraryClassKind kind = file.classKind(classNumber).value_or(LibraryClassKind::Menu);
    // Only a window class can enter as an instance. One class may hold two entries, one as an
    // instance and one for design.
    Entry entry{0, kind, &library, classNumber, asInstance && kind == LibraryClassKind::Window};
    const auto same = [&](const Entry& held) {
        return held.library == entry.library && held.classNumber == classNumber && held.asInstance == entry.asInstance;
    };
    auto found = std::ranges::find_if(m_entries, same);
    // The entry already leads the list. In an empty list begin() equals end(), so the second test
    // lets the first class through.
    if (found == m_entries.begin() && found != m_entries.end()) return;
    // A full list gives up its last entry, the one longest unused, and the new class takes over
    // its number.
    if (found == m_entries.end() && m_entries.size() >= kMaxEntries) found = m_entries.end() - 1;
    if (found != m_entries.end()) {
        // A moved entry keeps its number: after A, B and C got 1, 2 and 3, opening A again gives
        // the order A, C, B with the numbers 1, 3, 2.
        entry.number = found->number;
        m_entries.erase(found);
    } else {
        // The lowest menu number that no entry uses.
        entry.number = 1;
        // With 1 and 3 in use this yields 2. The list isn't full here, so the number can't exceed
        // kMaxEntries.
        while (std::ranges::any_of(m_entries, [&](const Entry& held) { return held.number == entry.number; }))
            ++entry.number;
    }
    m_entries.insert(m_entries.begin(), entry);
}

std::string RecentClasses::itemText(const Entry& entry) const {
    const int32_t word = entry.asInstance ? kKindWords : kKindWords + static_cast<int32_t>(entry.kind);
    std::string text(resourceText(TextId{word}));
    text += ' ';
    text += libraryPrefix(entry.library, currentLibrary());
    text += entry.library->file().className(entry.classNumber).view();
    return text;
}

void RecentClasses::fill(MenuRef& menu) const {
    for (const Entry& entry : m_entries) {
        const Application* app = application();
        // The entry is skipped but stays in the list; the test must come before itemText(), which
        // reads from the library.
        if (app && !app->isOpen(entry.library)) continue;
        menu.addItem(kFirstCommand + entry.number, itemText(entry));
    }
}

void RecentClasses::show() {
    // The menu is opened only when none is held and none can be found.
    if (m_menu.empty() && !m_menu.find(menu::kLibraries))
        m_menu.open(menu::kLibraries, static_cast<int32_t>(standardMenuText(menu::kLibraries)));
    m_menu.refresh();
    updateMenuBar(false);
}

int16_t RecentClasses::recentClassCommand(int32_t command, bool alternate) {
    const auto found = std::ranges::find(m_entries, command - kFirstCommand, &Entry::number);
    const Application* app = application();
    if (found == m_entries.end() || (app && !app->isOpen(found->library))) return kNoEntry;
    ClassRef ref{&found->library->file(), found->classNumber};
    // The alternate choice wins over the way the class was entered.
    const int operation = alternate           ? class_operation::kDefault
                          : found->asInstance ? class_operation::kMethodDesignAlone
                                              : class_operation::kDesignAlone;
    return doClassOperation(ref, operation);
}

}  // namespace pardo
