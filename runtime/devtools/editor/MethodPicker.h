#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;

/// What the method picker lists, as bits of its filter.
namespace picker_filter {
constexpr int kMenuClasses = 1;
constexpr int kEveryClass = 2;  ///< also every named method, not only 0 to 20
constexpr int kBuiltInMenus = 4;
constexpr int kFirstItemText = 8;
}  // namespace picker_filter

/// One line of the method picker: a class (method -1) or one of its methods.
struct PickerEntry {
    Library* library = nullptr;  ///< none for the runtime's built-in menus
    ClassNumber classNumber = 0;
    int32_t method = -1;
    int32_t methodId = -1;
    std::string text;

    bool isClass() const { return method < 0; }
};

/// The walk of the method picker over the classes that a line may call: the editor's own class, the menu classes of
/// its library and then of the other open libraries, and the runtime's built-in menus. The refill and the type-ahead
/// walk the same sequence.
class PickerWalk {
public:
    PickerWalk(Library& library, ClassNumber number, int filter);
    /// The next entry; nothing at the end.
    std::optional<PickerEntry> next();

private:
    struct Visit {
        Library* library;
        ClassNumber number;
        std::string name;
    };
    std::vector<Visit> classesToVisit() const;
    void addClass(const Visit& visit);
    void addBuiltInMenu(ClassNumber menu);

    Library& m_library;
    ClassNumber m_class;
    int m_filter;
    std::vector<PickerEntry> m_pending;
    std::vector<Visit> m_classes;
    size_t m_nextClass = 0;
    ClassNumber m_nextBuiltIn;
};

/// Controls 14 and 15 of the parameter area: the entries of the walk, one a line.
class MethodPickerList final : public ListField {
public:
    explicit MethodPickerList(const ControlFieldRequest& request) : ListField(request) {}

    /// Starts again from the editor's class with another filter.
    void reset(Library& library, ClassNumber number, int filter);
    /// The entry of the current line; none without one.
    const PickerEntry* chosen() const;
    /// Makes the entry of the method (or, without it, of the class) current; the current line stays without one.
    void select(const Library* library, ClassNumber number, int32_t method);
    /// The first entry whose text begins with the first word and holds the others becomes current, and is
    /// delivered to the editor as a click delivers it; false when none.
    bool typeAhead(std::string_view words);
    /// Typed keys pick an entry by its text, a name typed on another line than the last one found starting again;
    /// Return on a class line delivers the class.
    void processEvent(Event& event, EventSlot& slot) override;

private:
    /// Hands the current line to the editor, after what is queued, as a click on it does.
    void deliver();

    std::vector<PickerEntry> m_entries;
    std::string m_typed;
    /// The line that the typed name found.
    int32_t m_typedLine = 0;
};

/// Controls 12 and 13 of the parameter area for list kinds 1 to 15: classes of a kind, those of the editor's library
/// first and then those of the other open libraries, each behind its library's prefix when that is another, and for
/// the menu kinds the runtime's built-in menus after them.
class ClassPickerList final : public ListField {
public:
    explicit ClassPickerList(const ControlFieldRequest& request) : ListField(request) {}

    void fill(Library& library, int kind);
    /// The library and class of a line, from 1.
    std::pair<Library*, ClassNumber> classOfLine(int32_t line) const;

private:
    std::vector<std::pair<Library*, ClassNumber>> m_classes;
};

/// The text that a chosen entry puts into the calculation: the class, behind its library's prefix when that is not
/// the editor's, and "/" and the method's number when a method was chosen.
std::string pickedText(const PickerEntry& entry, const Library& editorLibrary);

}  // namespace pardo
