#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/methods/code/LineFormat.h"

namespace pardo {

struct ExternalName;

/// The lines of the method editor's list of commands: the groups of the command list, which open and close like an
/// outline, their commands and the externals' commands, with type-ahead over the names. It computes the lines; the
/// list field of the window system shows them and hands its events on. Entries are places in commandOrderList();
/// 0 is none.
class CommandChooserList {
public:
    struct Line {
        std::string text;  ///< indented by one tab a level
        int entry = 0;
        int level = 0;
    };

    /// What the command of an entry is: a command of the language, or command 510 and the external command.
    struct Selection {
        CommandNumber command = 0;
        const ExternalName* external = nullptr;
    };

    /// Neighbours of an entry in the outline; 0 for none.
    struct EntryLinks {
        int nextSibling = 0;
        int firstChild = 0;
        int parent = 0;
    };

    CommandChooserList();

    const std::vector<Line>& lines() const { return m_lines; }
    int currentEntry() const { return m_current; }
    /// The line that shows the current entry, if it is shown.
    std::optional<size_t> currentLine() const;

    /// Command 0 for a group or for no entry.
    Selection selectedCommand() const;
    /// Opens the groups that hold the command's entry and makes it current. For 510 the external's entry.
    void showCommand(CommandNumber command, const ExternalName* external = nullptr);
    /// Opens the groups that hold the entry, rebuilds the lines and makes it current.
    void showEntry(int entry);
    EntryLinks commandEntryLinks(int entry) const;

    /// Finds, from the current entry on (or back from it), the first command whose name holds every word, the first
    /// one at its start. True when one was found and is now current: the caller posts the list's selection event.
    bool typeAhead(std::string_view words, bool backwards);

    /// The user selected a line (the list's selection event).
    void selectLine(size_t line);
    /// The user opened the current line: a group shows its first member. True when the caller is to post the list's
    /// selection event.
    bool openCurrent();

    /// The command whose help the line gives; the current line's when the line is none.
    Selection helpAt(std::optional<size_t> line) const;

private:
    bool isGroup(int entry) const;
    std::string entryName(int entry) const;
    Selection selectionOf(int entry) const;
    void rebuild();
    void addLevel(int first, int level);

    std::span<const int16_t> m_order;
    std::unordered_map<int32_t, int> m_entryOf;
    std::vector<int> m_parents;
    std::set<int> m_open;
    std::vector<Line> m_lines;
    int m_current = 0;
};

}  // namespace pardo
