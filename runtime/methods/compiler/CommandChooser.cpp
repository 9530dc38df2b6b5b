/*
 * Presents the commands as a tree of groups and lets one be picked by line, by command or by
 * typing. The tree is one flat list in which markers open and close the groups, and an entry is
 * known by its position there, with 0 for none. The visible lines are derived from that list and
 * the set of open groups, so they have to be rebuilt when a group opens. The current entry is a
 * position in the list and not a line, so it stays valid through a rebuild.
 */
#include "runtime/methods/compiler/CommandChooser.h"

#include <algorithm>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/scope/ExternalsRegistry.h"

namespace pardo {
namespace {

constexpr int32_t kFirstCommandText = 2000;
constexpr char kIndent = '\t';

std::string upperTrimmed(std::string_view text) {
    return upperText(trimmed(text));
}

/// Whether the name holds every word, the first one at its start.
bool holdsWords(const std::string& name, std::string_view words) {
    size_t position = 0;
    bool first = true;
    for (std::string_view word = nextWord(words, position); !word.empty(); word = nextWord(words, position)) {
        const std::string wanted = upperTrimmed(word);
        const size_t found = name.find(wanted);
        // The first word must start the name, while the others may stand anywhere: "se va" finds
        // "SET VALUE", but "va" alone does not.
        if (found == std::string::npos || (first && found != 0)) return false;
        first = false;
    }
    // Still true when there was no word at all, so empty input matches nothing.
    return !first;
}

}  // namespace

// m_order has to be declared before m_parents, which takes its size from it. An opening marker
// follows the entry of its group: with 5, open, 7, close, 9 from position 1 on, entry 1 is the
// group, entry 3 has parent 1 and entry 5 has parent 0.
CommandChooserList::CommandChooserList() : m_order(commandOrderList()), m_parents(m_order.size(), 0) {
    std::vector<int> open;
    for (size_t n = 1; n < m_order.size(); ++n) {
        const int16_t entry = m_order[n];
        if (entry == command_order::kOpenGroup) {
            open.push_back(static_cast<int>(n) - 1);
        } else if (entry == command_order::kCloseGroup) {
            if (!open.empty()) open.pop_back();
        } else if (entry != command_order::kEnd) {
            m_parents[n] = open.empty() ? 0 : open.back();
            m_entryOf.emplace(entry, static_cast<int>(n));
        }
    }
    rebuild();
}

bool CommandChooserList::isGroup(int entry) const {
    return entry > 0 && static_cast<size_t>(entry) + 1 < m_order.size() &&
           m_order[static_cast<size_t>(entry) + 1] == command_order::kOpenGroup;
}

CommandChooserList::Selection CommandChooserList::selectionOf(int entry) const {
    if (entry <= 0 || isGroup(entry)) return {};
    const int16_t value = m_order[static_cast<size_t>(entry)];
    if (isLanguageCommand(value)) return {static_cast<CommandNumber>(value), nullptr};
    const auto& commands = externalsRegistry().commands();
    // A value below kFirstExternal turns into a huge index in the cast, so the size test rejects
    // it as well.
    const size_t k = static_cast<size_t>(value - command_order::kFirstExternal);
    return k < commands.size() ? Selection{kExternalCallLine, &commands[k]} : Selection{};
}

std::string CommandChooserList::entryName(int entry) const {
    const Selection selection = selectionOf(entry);
    if (selection.external) return selection.external->name;
    return stripAmpersands(resourceText(TextId{kFirstCommandText + m_order[static_cast<size_t>(entry)]}));
}

CommandChooserList::EntryLinks CommandChooserList::commandEntryLinks(int entry) const {
    EntryLinks links;
    if (entry <= 0 || static_cast<size_t>(entry) >= m_order.size()) return links;
    links.parent = m_parents[static_cast<size_t>(entry)];
    size_t next = static_cast<size_t>(entry) + 1;
    if (isGroup(entry)) {
        // The opening marker is at entry + 1, so the first child is at entry + 2; in an empty
        // group a closing marker stands there instead.
        links.firstChild = m_order[next + 1] > 0 ? entry + 2 : 0;
        // Counting the depth skips nested groups, so the loop stops at this group's own closing
        // marker and the sibling is looked for right behind it.
        for (int depth = 0; next < m_order.size(); ++next) {
            if (m_order[next] == command_order::kOpenGroup) ++depth;
            if (m_order[next] == command_order::kCloseGroup && --depth == 0) break;
        }
        ++next;
    }
    if (next < m_order.size() && m_order[next] > 0) links.nextSibling = static_cast<int>(next);
    return links;
}

void CommandChooserList::addLevel(int first, int level) {
    for (int entry = first; entry != 0; entry = commandEntryLinks(entry).nextSibling) {
        m_lines.push_back({std::string(static_cast<size_t>(level), kIndent) + entryName(entry), entry, level});
        if (isGroup(entry) && m_open.contains(entry)) addLevel(commandEntryLinks(entry).firstChild, level + 1);
    }
}

void CommandChooserList::rebuild() {
    m_lines.clear();
    if (m_order.size() > 1 && m_order[1] > 0) addLevel(1, 0);
}

std::optional<size_t> CommandChooserList::currentLine() const {
    const auto found = std::ranges::find(m_lines, m_current, &Line::entry);
    if (m_current == 0 || found == m_lines.end()) return std::nullopt;
    return static_cast<size_t>(found - m_lines.begin());
}

CommandChooserList::Selection CommandChooserList::selectedCommand() const {
    return selectionOf(m_current);
}

void CommandChooserList::showEntry(int entry) {
    // Opens every group above the entry, from the innermost outwards, but not the entry itself
    // when it is a group.
    for (int parent = m_parents[static_cast<size_t>(entry)]; parent != 0;
         parent = m_parents[static_cast<size_t>(parent)]) {
        m_open.insert(parent);
    }
    rebuild();
    m_current = entry;
}

void CommandChooserList::showCommand(CommandNumber command, const ExternalName* external) {
    int32_t value = command;
    if (command == kExternalCallLine && external) {
        const auto& commands = externalsRegistry().commands();
        // The reverse of selectionOf. The pointer must point into the registry's own list, because
        // its distance from the start is the index.
        value = command_order::kFirstExternal + static_cast<int32_t>(external - commands.data());
    }
    const auto found = m_entryOf.find(value);
    if (found != m_entryOf.end()) showEntry(found->second);
}

bool CommandChooserList::typeAhead(std::string_view words, bool backwards) {
    const int step = backwards ? -1 : 1;
    // Starts beside the current entry and does not wrap around. With no current entry, a forward
    // search begins at entry 1 and a backward one ends at once.
    for (int entry = m_current + step; entry > 0 && static_cast<size_t>(entry) < m_order.size(); entry += step) {
        // Passes over markers, groups and externals that the registry does not hold, so a match
        // can be chosen as a command.
        if (m_order[static_cast<size_t>(entry)] <= 0 || !selectionOf(entry).command) continue;
        if (!holdsWords(upperTrimmed(entryName(entry)), words)) continue;
        if (std::ranges::find(m_lines, entry, &Line::entry) == m_lines.end()) {
            showEntry(entry);
        } else {
            m_current = entry;
        }
        return true;
    }
    return false;
}

void CommandChooserList::selectLine(size_t line) {
    m_current = line < m_lines.size() ? m_lines[line].entry : 0;
}

bool CommandChooserList::openCurrent() {
    if (!isGroup(m_current)) return false;
    const int first = commandEntryLinks(m_current).firstChild;
    if (first == 0) return false;
    // Showing the first child opens this group as its parent and also makes that child the current
    // entry.
    showEntry(first);
    return true;
}

CommandChooserList::Selection CommandChooserList::helpAt(std::optional<size_t> line) const {
    if (line && *line < m_lines.size()) return selectionOf(m_lines[*line].entry);
    return selectedCommand();
}

}  // namespace pardo
