#include "runtime/devtools/findreplace/SearchState.h"

#include <algorithm>
#include <cctype>

#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/execution/LoadedMethod.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/MethodScope.h"

namespace pardo::findreplace {
namespace {

constexpr TextId kWildcards{2874};
constexpr char kAnyRun = '*';
constexpr char kAnyOne = '%';
constexpr std::string_view kMarker = "*****";
constexpr TextId kNothingFound{2881};
/// The kinds of class in the order that a search walks them.
constexpr LibraryClassKind kSearchOrder[] = {LibraryClassKind::File, LibraryClassKind::Menu, LibraryClassKind::Window,
                                             LibraryClassKind::Report, LibraryClassKind::RowTable};

std::pair<char, char> wildcardCharacters() {
    const std::string_view text = resourceText(kWildcards);
    if (text.size() < 2) return {kAnyRun, kAnyOne};
    return {text[0], text[1]};
}

/// Matches the pattern against the text from `at`, the any-run wildcard trying the shortest run first. On a match
/// `end` is where it ended and `captured` holds what each wildcard matched, in order.
bool matchPattern(std::string_view pattern, std::string_view text, size_t at, size_t& end,
                  std::vector<std::string>& captured) {
    const auto [anyRun, anyOne] = wildcardCharacters();
    if (pattern.empty()) {
        end = at;
        return true;
    }
    if (pattern.front() == anyRun) {
        for (size_t run = 0; at + run <= text.size(); ++run) {
            captured.emplace_back(text.substr(at, run));
            if (matchPattern(pattern.substr(1), text, at + run, end, captured)) return true;
            captured.pop_back();
        }
        return false;
    }
    if (at >= text.size()) return false;
    if (pattern.front() == anyOne) {
        captured.emplace_back(text.substr(at, 1));
        if (matchPattern(pattern.substr(1), text, at + 1, end, captured)) return true;
        captured.pop_back();
        return false;
    }
    return pattern.front() == text[at] && matchPattern(pattern.substr(1), text, at + 1, end, captured);
}

/// The replacement with its wildcards taking what the pattern's wildcards matched, in order.
std::string filledReplacement(std::string_view replacement, const std::vector<std::string>& captured) {
    const auto [anyRun, anyOne] = wildcardCharacters();
    std::string filled;
    size_t next = 0;
    for (const char c : replacement) {
        if ((c == anyRun || c == anyOne) && next < captured.size())
            filled += captured[next++];
        else
            filled += c;
    }
    return filled;
}

}  // namespace

std::vector<Literal> literalsOf(std::string_view line) {
    std::vector<Literal> literals;
    for (size_t at = 0; at < line.size(); ++at) {
        const char open = line[at];
        if (open != '"' && open != '\'' && open != '{') continue;
        const char close = open == '{' ? '}' : open;
        const size_t end = line.find(close, at + 1);
        if (end == std::string_view::npos) break;
        literals.push_back({at + 1, end - at - 1});
        at = end;
    }
    return literals;
}

namespace {

bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

/// The name with the blanks around it left out: where it starts within `text`, and its length.
Literal trimmedName(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {0, 0};
    const size_t last = text.find_last_not_of(' ');
    return {first, last - first + 1};
}

}  // namespace

std::vector<Literal> notationNamesOf(std::string_view line) {
    constexpr char kRoot = '$';
    constexpr char kSeparator = '.';
    std::vector<Literal> names;
    const std::vector<Literal> literals = literalsOf(line);
    size_t nextLiteral = 0;
    for (size_t at = 0; at < line.size();) {
        if (nextLiteral < literals.size() && at + 1 >= literals[nextLiteral].start) {
            at = literals[nextLiteral].start + literals[nextLiteral].length + 1;
            ++nextLiteral;
            continue;
        }
        // A path begins with a "$" name at the start of a word and goes on through its dots.
        if (line[at] != kRoot || (at > 0 && isNameCharacter(line[at - 1]))) {
            ++at;
            continue;
        }
        std::vector<Literal> path;
        size_t start = at;
        for (;; ++at) {
            if (at < line.size() && isNameCharacter(line[at])) continue;
            path.push_back({start, at - start});
            if (at >= line.size() || line[at] != kSeparator) break;
            start = at + 1;
        }
        if (path.size() > 1) names.insert(names.end(), path.begin(), path.end());
    }
    return names;
}

struct SearchState::Run {
    Library& library;
    int mode;
    bool replacing;
    LogPosition start;
    /// The start position's class is searched from its beginning.
    bool fromStart;
    std::optional<LogPosition> firstHit;
    int hits = 0;
};

int16_t SearchState::check(int mode) const {
    if (searchText.empty()) return kNoSearchText;
    if (std::ranges::none_of(targets, [](bool on) { return on; })) return kNoTarget;
    const bool replacing = mode == kReplace || mode == kReplaceAll;
    if (replacing && (targets[kCalculations] || targets[kMethodLines])) return kCannotReplace;
    if (scope == Scope::SelectedClasses && selectedClasses.empty()) return kNoClassSelected;
    return 0;
}

bool SearchState::patternMode() const {
    const auto [anyRun, anyOne] = wildcardCharacters();
    return wildcards && (searchText.find(anyRun) != std::string::npos || searchText.find(anyOne) != std::string::npos);
}

bool SearchState::matchText(std::string& text, bool replacing) const {
    const std::string compared = ignoreCase ? upperText(text) : text;
    const std::string wanted = ignoreCase ? upperText(searchText) : searchText;
    if (patternMode()) {
        size_t end = 0;
        std::vector<std::string> captured;
        if (!matchPattern(wanted, compared, 0, end, captured)) return false;
        if (replacing) text.replace(0, end, filledReplacement(replaceText, captured));
        return true;
    }
    const size_t found = compared.find(wanted);
    if (found == std::string::npos) return false;
    if (replacing) text.replace(found, wanted.size(), replaceText);
    return true;
}

bool SearchState::matchName(std::string& name, bool replacing) const {
    const Literal trimmed = trimmedName(name);
    const std::string bare = name.substr(trimmed.start, trimmed.length);
    const std::string compared = ignoreCase ? upperText(bare) : bare;
    const std::string wanted = ignoreCase ? upperText(searchText) : searchText;
    std::string replacement = replaceText;
    if (patternMode()) {
        size_t end = 0;
        std::vector<std::string> captured;
        if (!matchPattern(wanted, compared, 0, end, captured) || end != compared.size()) return false;
        replacement = filledReplacement(replaceText, captured);
    } else if (compared != wanted) {
        return false;
    }
    if (replacing) name.replace(trimmed.start, trimmed.length, replacement);
    return true;
}

int16_t SearchState::renameInNotation(Library& library, std::string_view oldName, std::string_view newName) {
    SearchState renaming;
    renaming.targets[kNotationNames] = true;
    renaming.searchText = oldName;
    renaming.replaceText = newName;
    // Paths find their classes whatever the case of the name.
    renaming.ignoreCase = true;
    renaming.wildcards = false;
    return renaming.run(library, kReplaceAll, {});
}

std::vector<ClassNumber> searchedClasses(Library& library) {
    std::vector<ClassNumber> classes;
    for (const LibraryClassKind kind : kSearchOrder) {
        for (auto listed = library.findClassOfKind(0, kind, {}); listed;
             listed = library.findClassOfKind(listed->number, kind, {})) {
            // A protected class is never searched.
            if ((library.classFlags(listed->number) & class_flag::kHidden) == 0) classes.push_back(listed->number);
        }
    }
    return classes;
}

std::vector<ClassNumber> SearchState::classesInScope(Library& library, ClassNumber start) const {
    if (scope == Scope::ThisClass) return {start};
    std::vector<ClassNumber> classes = searchedClasses(library);
    if (scope == Scope::SelectedClasses)
        std::erase_if(classes, [this](ClassNumber number) {
            return std::ranges::find(selectedClasses, number) == selectedClasses.end();
        });
    if (backwards) std::ranges::reverse(classes);
    return classes;
}

int16_t SearchState::run(Library& library, int mode, const LogPosition& start, LogPosition* hit) {
    if (const int16_t error = check(mode); error != 0) return error;
    Run run{library, mode, mode == kReplace || mode == kReplaceAll, start, restart};
    if (!m_fileMode) {
        (void)traceLog().startSection(searchText, replaceText, mode, mode == kFindAll || mode == kReplaceAll);
    }
    std::vector<ClassNumber> classes = classesInScope(library, start.classRef);
    if (!start.empty() && !run.fromStart && scope != Scope::ThisClass) {
        const auto at = std::ranges::find(classes, start.classRef);
        if (at != classes.end()) classes.erase(classes.begin(), at);
    }
    restart = false;
    const int32_t firstRow = traceLog().rowCount();
    for (const ClassNumber number : classes) {
        if (const int16_t error = searchClass(run, number); error != 0) {
            if (!m_fileMode) traceLog().addLine(kMarker, errorMessage(error));
            return error;
        }
        if (run.firstHit && (mode == kFind || mode == kReplace)) break;
    }
    if (run.replacing && !m_fileMode) traceLog().refreshChangedClasses(firstRow);
    if (!run.firstHit) {
        if (!m_fileMode && (mode == kFindAll || mode == kReplaceAll))
            traceLog().addLine(kMarker, resourceText(kNothingFound));
        return 1;
    }
    if (hit) *hit = *run.firstHit;
    return 0;
}

int16_t SearchState::searchClass(Run& run, ClassNumber number) {
    const LibraryClassKind kind = run.library.classKind(number).value_or(LibraryClassKind::None);
    if (kind != LibraryClassKind::Menu && kind != LibraryClassKind::Window && kind != LibraryClassKind::Report)
        return 0;
    MethodList methods(run.library, number);
    const bool inStartClass = !run.start.empty() && run.start.classRef == number && !run.fromStart;
    const uint32_t id = libraryIds().idOf(run.library);
    bool classChanged = false;
    for (int index = 0; index < methods.rowCount(); ++index) {
        methods.selectRow(index);
        MethodEditBuffer code;
        methods.readIndexedCode(code, true);
        const int method = methods.methodNumber();
        if (inStartClass && run.start.methodNumber >= 0 && method < run.start.methodNumber) continue;
        const MethodScope scope(&run.library, number, method);
        bool methodChanged = false;
        for (int n = 1; n <= code.lastLine(); ++n) {
            if (!code.isSlotUsed(n)) continue;
            const auto offset = static_cast<int32_t>(code.lineOffset(n));
            if (inStartClass && method == run.start.methodNumber) {
                const bool atStart = offset == run.start.lineOffset;
                if (offset < run.start.lineOffset || (atStart && !run.replacing)) continue;
            }
            EditableCommandLine line;
            code.loadLine(n, line);
            m_lastCommand = line.command();
            std::string text(asText(line.renderText({&run.library, number}, scope.itemScope()).bytes()));
            const LogPosition position{id, number, -1, method, offset, true, false};
            bool changed = false;
            if (const int16_t error = searchLine(run, text, position, changed); error != 0) return error;
            if (changed) {
                CompileContext context{.scope = scope.itemScope(), .localVariables = code.localDefinitions()};
                EditableCommandLine replaced;
                if (parseCommandText(context, text, replaced)) return kDoesNotRead;
                (void)code.storeLine(n, replaced);
                methodChanged = true;
            }
            if (run.firstHit && (run.mode == kFind || run.mode == kReplace)) break;
        }
        if (methodChanged) {
            if (const int16_t error = methods.writeRowCode(code, true); error != 0) return error;
            classChanged = true;
        }
        if (run.firstHit && (run.mode == kFind || run.mode == kReplace)) break;
    }
    if (classChanged) {
        run.library.markClassDataChanged(number, true);
        if (const DataFileError error = run.library.writeClassData(number, std::nullopt); error != DataFileError::None)
            return static_cast<int16_t>(error);
        loaded_methods::forgetLibrary(run.library);
    }
    return 0;
}

void SearchState::reportHit(Run& run, const LogPosition& position, std::string_view detail, bool replaced) {
    LogPosition hit = position;
    hit.replaced = replaced;
    if (!run.firstHit) run.firstHit = hit;
    ++run.hits;
    if (m_fileMode)
        writeEntry(hit, detail);
    else
        traceLog().addPositionLine(hit, detail);
}

int16_t SearchState::searchLine(Run& run, std::string& text, const LogPosition& position, bool& changed) {
    const auto report = [&](std::string_view detail, bool replaced) { reportHit(run, position, detail, replaced); };
    if (targets[kMethodLines]) {
        std::string whole = text;
        if (matchText(whole, false)) {
            report(text, false);
            return 0;
        }
    }
    if (targets[kNotationNames]) {
        // Names are replaced from the last, so that each replacement leaves the places of those before it.
        const std::vector<Literal> names = notationNamesOf(text);
        bool found = false;
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            std::string part = text.substr(name->start, name->length);
            if (!matchName(part, run.replacing)) continue;
            found = true;
            if (run.replacing) {
                text.replace(name->start, name->length, part);
                changed = true;
            }
        }
        if (found) {
            report(text, run.replacing);
            if (run.mode == kFind || run.mode == kReplace) return 0;
        }
    }
    if (!targets[kTexts]) return 0;
    if (m_fileMode) {
        if (!literalsOf(text).empty()) report(text, false);
        return 0;
    }
    // A single step takes the first literal that matches; every literal is replaced from the last, so that a
    // replacement leaves the places of those before it as they were.
    const std::vector<Literal> literals = literalsOf(text);
    const bool single = run.mode == kFind || run.mode == kReplace;
    bool found = false;
    for (size_t k = 0; k < literals.size(); ++k) {
        const Literal& literal = literals[single ? k : literals.size() - 1 - k];
        std::string part = text.substr(literal.start, literal.length);
        if (!matchText(part, run.replacing)) continue;
        found = true;
        if (run.replacing) {
            text.replace(literal.start, literal.length, part);
            changed = true;
        }
        if (single) break;
    }
    if (found) report(text, run.replacing);
    return 0;
}

}  // namespace pardo::findreplace
