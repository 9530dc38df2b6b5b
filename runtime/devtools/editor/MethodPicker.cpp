/*
 * Turns the classes and methods a line can call into list lines, and turns a chosen line back into
 * a class, a method or text. A PickerWalk produces entries one at a time, and
 * MethodPickerList::reset drains it into m_entries while ClassPickerList::fill collects its
 * classes directly. Both lists keep a vector in step with their visible lines, so line n is
 * element n - 1, and both must change together. A null library marks a built-in menu throughout.
 * Typed names and Return reach the editor through the event queue, not by a direct call.
 */
#include "runtime/devtools/editor/MethodPicker.h"

#include <fmt/format.h>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/devtools/editor/EditedClass.h"
#include "runtime/devtools/editor/EditorLists.h"
#include "runtime/library/Library.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/faces/ButtonFaces.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {
namespace {

// The range includes both ends, so 102 to 116 covers fifteen menus. The walk and the class list
// share it.
constexpr ClassNumber kFirstBuiltInMenu = 102;
constexpr ClassNumber kLastBuiltInMenu = 116;
/// A built-in menu's items are its methods, numbered from this.
constexpr int32_t kBuiltInItemBase = 11000;

// The editor's library comes along because the prefix depends on which library the reader is
// looking from.
std::string prefixOf(const Library* library, const Library& editorLibrary) {
    return libraryPrefixOf(library, &editorLibrary);
}

std::string methodLineText(int32_t id, std::string_view name) {
    return fmt::format("     {}   {}", id, name);
}

/// A built-in menu goes by its title without the mark of its key; empty for a number that names no menu.
std::string builtInMenuName(ClassNumber menu) {
    // The menu number is mapped to the text number of its title. Zero means there is no such menu,
    // and callers skip the empty name that results.
    const TextId title = standardMenuText(static_cast<int32_t>(menu));
    if (static_cast<int32_t>(title) == 0) return {};
    return stripMnemonic(resourceText(title)).first;
}

}  // namespace

PickerWalk::PickerWalk(Library& library, ClassNumber number, int filter)
    : m_library(library), m_class(number), m_filter(filter), m_nextBuiltIn(kFirstBuiltInMenu) {
    m_classes = classesToVisit();
}

std::vector<PickerWalk::Visit> PickerWalk::classesToVisit() const {
    // The editor's own class always comes first, whatever its kind. The filter is applied later,
    // in addClass.
    std::vector<Visit> visits{{&m_library, m_class, std::string(m_library.className(m_class).view())}};
    const auto menusOf = [&](Library& library) {
        // Each search continues from the number last found, starting at 0. The own class is left
        // out here because it is already first in the list. A class with the same number in
        // another library is a different class and stays.
        for (auto listed = library.findClassOfKind(0, LibraryClassKind::Menu, {}); listed;
             listed = library.findClassOfKind(listed->number, LibraryClassKind::Menu, {}))
            if (&library != &m_library || listed->number != m_class)
                visits.push_back({&library, listed->number, std::string(listed->name.view())});
    };
    menusOf(m_library);
    for (Library* other : applicationLayer().openLibraries())
        if (other && other != &m_library) menusOf(*other);
    return visits;
}

void PickerWalk::addClass(const Visit& visit) {
    // The filter holds for the editor's own class too: with kMenuClasses alone, a class that is
    // not a menu adds nothing, and next() goes on to the following one.
    const bool menu = visit.library->classKind(visit.number) == LibraryClassKind::Menu;
    const bool listed = (m_filter & picker_filter::kEveryClass) || ((m_filter & picker_filter::kMenuClasses) && menu);
    if (!listed) return;
    m_pending.push_back({visit.library, visit.number, -1, -1, prefixOf(visit.library, m_library) + visit.name + "..."});
    MethodList methods(*visit.library, visit.number);
    const int last = (m_filter & picker_filter::kEveryClass) ? MethodList::kMaxIndex : editor_limits::kLastMenuLine;
    // The smaller of the filter's limit and the last row ends the loop, so a class without rows
    // gets only its class line. Rows without a name are passed over, which leaves gaps in the
    // numbers shown.
    for (int method = 0; method <= std::min(last, methods.rowCount() - 1); ++method) {
        methods.selectRow(method);
        const std::string name = methods.getRowNameText();
        if (!name.empty())
            m_pending.push_back({visit.library, visit.number, method, method, methodLineText(method, name)});
    }
}

void PickerWalk::addBuiltInMenu(ClassNumber menu) {
    const TextId title = standardMenuText(static_cast<int32_t>(menu));
    if (static_cast<int32_t>(title) == 0) return;
    m_pending.push_back({nullptr, menu, -1, -1, builtInMenuName(menu) + "..."});
    bool first = true;
    // The item texts are numbered directly after the title, and the first empty text ends the
    // menu. With a title at 500, the items are read from 501 on.
    for (int32_t number = static_cast<int32_t>(title) + 1;; ++number) {
        const std::string_view text = resourceText(TextId{number});
        if (text.empty()) break;
        const ParsedItemText item = parseItemText(text);
        // Items without a command are never listed. The first text is listed only if the filter
        // has kFirstItemText, and it uses up its place as first even when it has no command.
        const bool shown = item.command != 0 && (!first || (m_filter & picker_filter::kFirstItemText));
        first = false;
        if (!shown) continue;
        // Both method and methodId carry the offset, so command 5 is listed and selected as 11005.
        const int32_t id = kBuiltInItemBase + item.command;
        m_pending.push_back({nullptr, menu, id, id, methodLineText(id, item.text)});
    }
}

std::optional<PickerEntry> PickerWalk::next() {
    // This has to be a loop, since a class that the filter rejects or a menu without a title
    // leaves m_pending empty. The walk ends only when the classes and, if the filter asks for
    // them, the built-in menus are used up.
    while (m_pending.empty()) {
        if (m_nextClass < m_classes.size()) {
            addClass(m_classes[m_nextClass++]);
        } else if ((m_filter & picker_filter::kBuiltInMenus) && m_nextBuiltIn <= kLastBuiltInMenu) {
            addBuiltInMenu(m_nextBuiltIn++);
        } else {
            return std::nullopt;
        }
    }
    PickerEntry entry = std::move(m_pending.front());
    m_pending.erase(m_pending.begin());
    return entry;
}

void MethodPickerList::reset(Library& library, ClassNumber number, int filter) {
    m_entries.clear();
    m_typed.clear();
    PickerWalk walk(library, number, filter);
    while (std::optional<PickerEntry> entry = walk.next()) m_entries.push_back(std::move(*entry));
    setUpdateMode(false);
    clear();
    // Lines go in in the order of m_entries, because chosen() and select() take line n for entry n
    // - 1.
    for (const PickerEntry& entry : m_entries) (void)insertLine(0, entry.text);
    setUpdateMode(true);
}

const PickerEntry* MethodPickerList::chosen() const {
    const int32_t line = currentLine();
    return line >= 1 && static_cast<size_t>(line) <= m_entries.size() ? &m_entries[static_cast<size_t>(line) - 1]
                                                                      : nullptr;
}

void MethodPickerList::select(const Library* library, ClassNumber number, int32_t method) {
    int32_t classLine = 0;
    for (size_t n = 0; n < m_entries.size(); ++n) {
        const PickerEntry& entry = m_entries[n];
        if (entry.library != library || entry.classNumber != number) continue;
        // The class line is only remembered as a fallback while the search goes on for the method.
        // If method 30 is not listed, its class line becomes current instead; if the class is not
        // listed either, nothing moves.
        if (entry.isClass() && classLine == 0) classLine = static_cast<int32_t>(n) + 1;
        if (method >= 0 && entry.methodId == method) return setCurrentLine(static_cast<int32_t>(n) + 1);
    }
    if (classLine > 0) setCurrentLine(classLine);
}

bool MethodPickerList::typeAhead(std::string_view words) {
    size_t position = 0;
    const std::string first = upperText(nextWord(words, position));
    for (size_t n = 0; n < m_entries.size(); ++n) {
        // Trimming removes the indent of method lines, so typing "12" finds "     12   Name". It
        // also finds 120 if that comes earlier, since the first word need only be a beginning.
        const std::string text = upperText(trimmed(m_entries[n].text));
        if (!text.starts_with(first)) continue;
        // Each entry starts again behind the first word. The other words may stand anywhere in the
        // text and in any order.
        size_t at = position;
        bool all = true;
        for (std::string_view word = nextWord(words, at); all && !word.empty(); word = nextWord(words, at))
            all = text.find(upperText(word)) != std::string::npos;
        if (!all) continue;
        setCurrentLine(static_cast<int32_t>(n) + 1);
        // Remembered so that processEvent() can tell whether the current line has moved since this
        // match.
        m_typedLine = currentLine();
        deliver();
        return true;
    }
    return false;
}

void MethodPickerList::deliver() {
    constexpr int32_t kDelivered = 2;  // as a click on the line delivers it
    // Posting lets the current event finish before the editor handles the choice.
    mainEventQueue().postBack(newTargetEvent(this, kDelivered));
}

void MethodPickerList::processEvent(Event& event, EventSlot& slot) {
    // A filled slot means the event is already answered, so no key is taken from it. Return is
    // handled here only on a class line; on a method line it takes the ordinary path below.
    if (const std::optional<KeyCode> typed = slot.isEmpty() ? keyOfEvent(event) : std::nullopt) {
        const KeyNumber number = typed->virtualKey();
        const bool lineBreak = number == KeyNumber::Enter || number == KeyNumber::KeypadEnter;
        if (lineBreak && chosen() && chosen()->isClass()) {
            deliver();
            slot.setNull();
            return;
        }
    }
    const std::optional<KeyCode> key = slot.isEmpty() ? nameKeyOf(event) : std::nullopt;
    if (key && currentLine() != m_typedLine) m_typed.clear();
    // An emptied name is accepted without a search, because typeAhead() would match the first
    // entry on an empty word and deliver it.
    const auto pick = [this](std::string_view name) { return name.empty() || typeAhead(name); };
    if (key && typeIntoName(m_typed, *key, pick))
        slot.setNull();
    else
        ListField::processEvent(event, slot);
}

namespace {

/// Which classes a list kind shows, in the editor's library and in the others.
bool listsClass(int kind, LibraryClassKind classKind, bool ownLibrary) {
    // Kinds 6, 7 and 14 show menu classes, 10 shows the kinds numbered below 12, and 15 shows
    // windows from every library but menus only from the editor's own. Any other kind is itself
    // the number of the class kind wanted.
    constexpr int kMenuKinds[] = {6, 7, 14};
    constexpr int kBelowKind = 10;
    constexpr int kMenusAndWindows = 15;
    constexpr int kHighestListed = 12;
    const int number = static_cast<int>(classKind);
    if (std::ranges::find(kMenuKinds, kind) != std::end(kMenuKinds)) return classKind == LibraryClassKind::Menu;
    if (kind == kBelowKind) return number < kHighestListed;
    if (kind == kMenusAndWindows)
        return classKind == LibraryClassKind::Window || (ownLibrary && classKind == LibraryClassKind::Menu);
    return number == kind;
}

/// The runtime's built-in menus that a list kind shows after the classes: every one for the menu classes, and for
/// the kinds that name one menu, that menu.
std::vector<ClassNumber> builtInMenusListed(int kind) {
    // Kinds 6, 7 and 14 get one built-in menu each, for example 102 for kind 6. Kind 15 gets none,
    // although it lists menu classes.
    constexpr int kMenuKind = static_cast<int>(LibraryClassKind::Menu);
    constexpr std::pair<int, ClassNumber> kOneMenu[] = {{6, 102}, {7, 103}, {14, 104}};
    if (kind == kMenuKind) {
        std::vector<ClassNumber> every;
        for (ClassNumber menu = kFirstBuiltInMenu; menu <= kLastBuiltInMenu; ++menu) every.push_back(menu);
        return every;
    }
    for (const auto& [listKind, menu] : kOneMenu)
        if (listKind == kind) return {menu};
    return {};
}

}  // namespace

void ClassPickerList::fill(Library& library, int kind) {
    m_classes.clear();
    setUpdateMode(false);
    clear();
    std::vector<Library*> libraries{&library};
    for (Library* other : applicationLayer().openLibraries())
        if (other && other != &library) libraries.push_back(other);
    for (Library* each : libraries)
        for (auto listed = each->nextClass(0, {}); listed; listed = each->nextClass(listed->number, {}))
            if (listsClass(kind, listed->kind, each == &library)) {
                // The class is recorded together with its line; adding one without the other would
                // shift what classOfLine() answers for all later lines.
                m_classes.emplace_back(each, listed->number);
                (void)insertLine(0, prefixOf(each, library) + std::string(listed->name.view()));
            }
    for (const ClassNumber menu : builtInMenusListed(kind))
        if (std::string name = builtInMenuName(menu); !name.empty()) {
            // A menu without a name is skipped in both the vector and the list, which keeps them
            // in step.
            m_classes.emplace_back(nullptr, menu);
            (void)insertLine(0, name);
        }
    setUpdateMode(true);
}

std::pair<Library*, ClassNumber> ClassPickerList::classOfLine(int32_t line) const {
    // A null library alone does not mean an invalid line, since built-in menus have one too. Only
    // the class number 0 tells a line out of range from a menu such as 102.
    if (line < 1 || static_cast<size_t>(line) > m_classes.size()) return {nullptr, 0};
    return m_classes[static_cast<size_t>(line) - 1];
}

std::string pickedText(const PickerEntry& entry, const Library& editorLibrary) {
    // Built-in menus have no class name to write and give an empty text. For a class Orders in the
    // editor's library, method 7 gives "Orders/7" and the class line gives "Orders".
    if (!entry.library) return {};
    std::string text =
        prefixOf(entry.library, editorLibrary) + std::string(entry.library->className(entry.classNumber).view());
    if (!entry.isClass()) text += "/" + std::to_string(entry.method);
    return text;
}

}  // namespace pardo
