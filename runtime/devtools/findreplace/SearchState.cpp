/*
 * Searches the methods and items of a library's classes for a text, reports the places found and,
 * when asked, puts the replacement in. Control goes down from a run to its classes, their methods
 * and the single lines, where the matching helpers decide by text, by name or by item reference.
 * Hits come back up through the shared run record, whose first hit ends a single step. Errors
 * travel as return codes: 0 lets the walk go on, and the run decides whether another code is
 * passed over or ends it. Changed lines gather in a method's edit buffer, which is written back
 * method by method before the class data is saved.
 */
#include "runtime/devtools/findreplace/SearchState.h"

#include "runtime/devtools/findreplace/SearchRun.h"

#include <algorithm>
#include <cctype>

#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/LineFormat.h"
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
constexpr TextId kBrokenOff{2880};
constexpr TextId kRenaming{2882};
/// The kinds of class in the order that a search walks them.
constexpr LibraryClassKind kSearchOrder[] = {LibraryClassKind::File, LibraryClassKind::Menu, LibraryClassKind::Window,
                                             LibraryClassKind::Report, LibraryClassKind::RowTable};

/// The error of stored method code that cannot be read; 0 for code that can, or a method without any.
int16_t unreadableCode(Bytes code) {
    // Code no longer than the reserved bytes holds no lines and counts as a method without code,
    // not as damaged.
    if (code.size() <= method_code::kReservedBytes) return 0;
    // This test comes before the lines are counted, so that the count walks intact code only.
    if (!isCodeIntact(code)) return static_cast<int16_t>(MethodError::DamagedMethod);
    // Each line takes a slot of the edit buffer, so a longer method could not be loaded for
    // searching.
    if (countLines(code) > MethodEditBuffer::kSlots) return static_cast<int16_t>(MethodError::TooManyLines);
    return 0;
}

// The first character of the text stands for any run, the second for any one character; a text
// shorter than two characters gives way to the two constants. Matching and filling a replacement
// both ask here, so they agree on what a wildcard is.
std::pair<char, char> wildcardCharacters() {
    // The texts are the program's own and never change while it runs.
    static const std::pair<char, char> characters = [] {
        const std::string_view text = resourceText(kWildcards);
        return text.size() < 2 ? std::pair{kAnyRun, kAnyOne} : std::pair{text[0], text[1]};
    }();
    return characters;
}

/// Matches the pattern against the text from `at`, the any-run wildcard trying the shortest run first; a `whole`
/// match must also end where the text ends. On a match `end` is where it ended and `captured` holds what each wildcard
/// matched, in order.
bool matchPattern(std::string_view pattern, std::string_view text, size_t at, size_t& end,
                  std::vector<std::string>& captured, bool whole = false) {
    // Each call uses up one pattern character and leaves the rest to the next call. With the
    // fallback wildcards, "a*c" against "abcc" from 0 tries the runs "" and "b", then ends at 3
    // with "b" captured. As a whole match it goes on to the run "bc" and ends at 4.
    const auto [anyRun, anyOne] = wildcardCharacters();
    if (pattern.empty()) {
        // `end` is written even when a whole match then fails here, so it means something only
        // after a true answer.
        end = at;
        return !whole || at == text.size();
    }
    if (pattern.front() == anyRun) {
        // The run may be empty and may reach the end of the text, hence `<=`: a last any-run
        // wildcard matches when nothing is left.
        for (size_t run = 0; at + run <= text.size(); ++run) {
            captured.emplace_back(text.substr(at, run));
            if (matchPattern(pattern.substr(1), text, at + run, end, captured, whole)) return true;
            // A failed try takes its capture back, so that `captured` holds one entry for each
            // wildcard on the path that matched.
            captured.pop_back();
        }
        return false;
    }
    // This stands after the any-run case, which can still match an empty rest; any other pattern
    // character needs a character of text.
    if (at >= text.size()) return false;
    if (pattern.front() == anyOne) {
        captured.emplace_back(text.substr(at, 1));
        if (matchPattern(pattern.substr(1), text, at + 1, end, captured, whole)) return true;
        captured.pop_back();
        return false;
    }
    return pattern.front() == text[at] && matchPattern(pattern.substr(1), text, at + 1, end, captured, whole);
}

/// The replacement with its wildcards taking what the pattern's wildcards matched, in order.
std::string filledReplacement(std::string_view replacement, const std::vector<std::string>& captured) {
    const auto [anyRun, anyOne] = wildcardCharacters();
    std::string filled;
    size_t next = 0;
    for (const char c : replacement) {
        // Either wildcard takes the next capture, whichever kind of wildcard made it. A wildcard
        // beyond the last capture stays as it is written: with the fallback wildcards, "x*y%" and
        // the single capture "ab" give "xaby%".
        if ((c == anyRun || c == anyOne) && next < captured.size())
            filled += captured[next++];
        else
            filled += c;
    }
    return filled;
}

}  // namespace

// The places given leave out the delimiters: in `Send "ab" {c}` the literals are {6, 2} and {11,
// 1}. An empty literal is listed with length 0. A delimiter of another kind inside a literal is
// plain text.
std::vector<Literal> literalsOf(std::string_view line) {
    std::vector<Literal> literals;
    for (size_t at = 0; at < line.size(); ++at) {
        const char open = line[at];
        if (open != '"' && open != '\'' && open != '{') continue;
        const char close = open == '{' ? '}' : open;
        const size_t end = line.find(close, at + 1);
        // An opening delimiter that is never closed ends the walk, and the rest of the line holds
        // no further literals.
        if (end == std::string_view::npos) break;
        literals.push_back({at + 1, end - at - 1});
        // `at` stays on the closing delimiter, which the loop then steps over; otherwise a closing
        // quote would open a new literal.
        at = end;
    }
    return literals;
}

namespace {

// The cast is needed because `isalnum` is undefined for negative values, which a plain `char`
// above 127 can have.
bool isNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

/// The name with the blanks around it left out: where it starts within `text`, and its length.
Literal trimmedName(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    // A text of blanks alone gives length 0, by which the callers tell an empty name.
    if (first == std::string_view::npos) return {0, 0};
    const size_t last = text.find_last_not_of(' ');
    return {first, last - first + 1};
}

/// Walks a line outside its literals: `scan` is given each place and answers where the walk goes on.
template <typename Scan>
void outsideLiterals(std::string_view line, Scan scan) {
    // `scan` must answer a place beyond the one it was given, or the walk would never end.
    const std::vector<Literal> literals = literalsOf(line);
    size_t nextLiteral = 0;
    for (size_t at = 0; at < line.size();) {
        // `start` is the place after the opening delimiter, so `at + 1` reaches it when the walk
        // stands on that delimiter. The walk then goes on behind the closing one: for the literal
        // {6, 2} it jumps from 5 to 9.
        if (nextLiteral < literals.size() && at + 1 >= literals[nextLiteral].start) {
            at = literals[nextLiteral].start + literals[nextLiteral].length + 1;
            ++nextLiteral;
            continue;
        }
        at = scan(at);
    }
}

}  // namespace

// Gives the names of each path one by one, without their dots: "$abc.def" gives {0, 4} and {5, 3}.
// The "$" belongs to its name, and a path stops at the first character that is neither part of a
// name nor a dot.
std::vector<Literal> notationNamesOf(std::string_view line) {
    constexpr char kRoot = '$';
    constexpr char kSeparator = '.';
    std::vector<Literal> names;
    outsideLiterals(line, [&](size_t at) {
        // A path begins with a "$" name at the start of a word and goes on through its dots.
        if (line[at] != kRoot || (at > 0 && isNameCharacter(line[at - 1]))) return at + 1;
        // The names are kept back until the path has ended, since only then is it known whether
        // there was a dot.
        std::vector<Literal> path;
        size_t start = at;
        for (;; ++at) {
            if (at < line.size() && isNameCharacter(line[at])) continue;
            // This is reached at a dot, at another character and at the end of the line alike, so
            // the last name is taken too. A dot with nothing behind it adds a name of length 0.
            path.push_back({start, at - start});
            if (at >= line.size() || line[at] != kSeparator) break;
            start = at + 1;
        }
        // A lone "$" name without a dot is no path and is left out.
        if (path.size() > 1) names.insert(names.end(), path.begin(), path.end());
        return at;
    });
    return names;
}

// The order of the tests decides which error is answered when several apply; 0 means that the
// search can run. A replacement is refused as soon as calculations or method lines are among the
// targets, even beside targets that can be replaced.
int16_t SearchState::check(int mode) const {
    if (searchText.empty()) return kNoSearchText;
    if (std::ranges::none_of(targets, [](bool on) { return on; })) return kNoTarget;
    const bool replacing = mode == kReplace || mode == kReplaceAll;
    if (replacing && (targets[kCalculations] || targets[kMethodLines])) return kCannotReplace;
    if (scope == Scope::SelectedClasses && selectedClasses.empty()) return kNoClassSelected;
    return 0;
}

// With the option on but no wildcard in the search text, the plain comparisons are used, which can
// match anywhere in a text.
bool SearchState::patternMode() const {
    const auto [anyRun, anyOne] = wildcardCharacters();
    return wildcards && (searchText.find(anyRun) != std::string::npos || searchText.find(anyOne) != std::string::npos);
}

bool SearchState::matchText(std::string& text, bool replacing) const {
    // The match is made on an upper-cased copy but its places are used in the text itself, so both
    // must have the same length.
    const std::string compared = ignoreCase ? upperText(text) : text;
    const std::string wanted = ignoreCase ? upperText(searchText) : searchText;
    if (patternMode()) {
        size_t end = 0;
        std::vector<std::string> captured;
        // The pattern is tried at the start of the text only; it needs a leading any-run wildcard
        // to match further on. What that wildcard ran over is then part of the replaced stretch.
        if (!matchPattern(wanted, compared, 0, end, captured)) return false;
        if (replacing) text.replace(0, end, filledReplacement(replaceText, captured));
        return true;
    }
    size_t found = compared.find(wanted);
    if (found == std::string::npos) return false;
    // An empty search text is found at every place without moving on, so it must not reach the
    // loop below; its replacement is put once at the front.
    if (!replacing || wanted.empty()) {
        if (replacing) text.replace(found, wanted.size(), replaceText);
        return true;
    }
    // Every occurrence is replaced, each after the one before it, so that a replacement is never searched again.
    std::string replaced;
    size_t from = 0;
    for (; found != std::string::npos; found = compared.find(wanted, from)) {
        // The stretches between the hits come from `text`, not from the upper-cased copy, and so
        // keep their case. Replacing "a" by "aa" in "banana" gives "baanaanaa".
        replaced.append(text, from, found - from).append(replaceText);
        from = found + wanted.size();
    }
    text = replaced.append(text, from);
    return true;
}

// The whole name must match, not a part of it. The blanks around it take no part in the comparison
// and stay when it is replaced: " abc " with "x" for "abc" becomes " x ".
bool SearchState::matchName(std::string& name, bool replacing) const {
    const Literal trimmed = trimmedName(name);
    const std::string bare = name.substr(trimmed.start, trimmed.length);
    const std::string compared = ignoreCase ? upperText(bare) : bare;
    const std::string wanted = ignoreCase ? upperText(searchText) : searchText;
    std::string replacement = replaceText;
    if (patternMode()) {
        size_t end = 0;
        std::vector<std::string> captured;
        // The last argument asks for a whole match, so the pattern must reach the end of the bare
        // name.
        if (!matchPattern(wanted, compared, 0, end, captured, true)) return false;
        replacement = filledReplacement(replaceText, captured);
    } else if (compared != wanted) {
        return false;
    }
    if (replacing) name.replace(trimmed.start, trimmed.length, replacement);
    return true;
}

// The search text need only occur somewhere in the text. A pattern must match from the first
// character on, though it may end before the text does. The caller chooses the case rule: method
// lines are compared without regard to case, calculations by the option.
bool SearchState::matchWhole(std::string_view text, bool upper) const {
    if (patternMode()) {
        const std::string compared = upper ? upperText(text) : std::string(text);
        const std::string wanted = upper ? upperText(searchText) : searchText;
        size_t end = 0;
        std::vector<std::string> captured;
        return matchPattern(wanted, compared, 0, end, captured);
    }
    // Every line of a long search passes here: it is compared where it lies.
    const auto same = [upper](char a, char b) { return upper ? upperChar(a) == upperChar(b) : a == b; };
    return std::search(text.begin(), text.end(), searchText.begin(), searchText.end(), same) != text.end();
}

// Matches a full name or complete parts of it between separators, and replaces the first such
// place only. "Name" matches in "F.Name" but not in "F.Names". The blanks around the name stay.
bool SearchState::matchItemName(std::string& name, bool replacing) const {
    constexpr char kSeparator = '.';
    const Literal trimmed = trimmedName(name);
    const std::string bare = name.substr(trimmed.start, trimmed.length);
    const std::string compared = ignoreCase ? upperText(bare) : bare;
    const std::string wanted = ignoreCase ? upperText(searchText) : searchText;
    if (patternMode()) {
        // The pattern is the whole name, or else one of the names between its separators.
        std::vector<Literal> pieces{{0, compared.size()}};
        for (size_t from = 0;;) {
            const size_t to = std::min(compared.find(kSeparator, from), compared.size());
            // The places are those of the bare name: "F.Name" gives the whole {0, 6}, then {0, 1}
            // and {2, 4}. The whole name comes first and so wins over its parts.
            pieces.push_back({from, to - from});
            if (to == compared.size()) break;
            from = to + 1;
        }
        // The text is cut off where the piece ends, so that the whole match is tested against the
        // end of the piece and not of the full name.
        for (const Literal& piece : pieces) {
            size_t end = 0;
            std::vector<std::string> captured;
            if (!matchPattern(wanted, std::string_view(compared).substr(0, piece.start + piece.length), piece.start,
                              end, captured, true))
                continue;
            if (replacing)
                name.replace(trimmed.start + piece.start, piece.length, filledReplacement(replaceText, captured));
            return true;
        }
        return false;
    }
    if (wanted.empty()) return false;
    // A hit inside a longer part is not the end of it: the search goes on one place further, since
    // a later place may stand between separators.
    for (size_t at = compared.find(wanted); at != std::string::npos; at = compared.find(wanted, at + 1)) {
        const size_t end = at + wanted.size();
        // A search text that brings its own separator marks that edge itself. "F." matches at the
        // front of "F.Name": the "N" behind it is no separator, but the text ends in one.
        const bool startsWhole = at == 0 || compared[at - 1] == kSeparator || wanted.front() == kSeparator;
        const bool endsWhole = end == compared.size() || compared[end] == kSeparator || wanted.back() == kSeparator;
        if (!startsWhole || !endsWhole) continue;
        if (replacing) name.replace(trimmed.start + at, wanted.size(), replaceText);
        return true;
    }
    return false;
}

// Looks the search and replacement texts up once as items in the scope of a class. With
// `searchItem` set, references are compared as items; without it, by their names. The old items
// are cleared first, so that those of another class are not used when a text does not resolve
// here.
void SearchState::resolveItems(Library& library, ClassNumber number) {
    searchItem.reset();
    replaceItem.reset();
    if (!targets[kItemNames] || patternMode() || searchText.empty()) return;
    const ItemScope scope = MethodScope(&library, number, 0).itemScope();
    searchItem = itemNames().resolveItemName(scope, searchText);
    // An empty item would stand for no item at all, so it counts as not resolved and the
    // comparison falls back to names.
    if (searchItem && searchItem->isEmpty()) searchItem.reset();
    // A replacement text that names no item leaves `replaceItem` unset; the first reference to be
    // replaced then fails with `kNoSuchItem`.
    if (searchItem && !replaceText.empty()) replaceItem = itemNames().resolveItemName(scope, replaceText);
}

// Works on a search state of its own, so the settings of the dialog's search are left alone. The
// answer is that of a run, so 1 means that no path used the old name.
int16_t SearchState::renameInNotation(Library& library, std::string_view oldName, std::string_view newName) {
    const WorkingMessage working(kRenaming);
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
    // The kinds come in the order of the table, and within a kind each lookup goes on from the
    // class number found last.
    for (const LibraryClassKind kind : kSearchOrder) {
        for (auto listed = library.findClassOfKind(0, kind, {}); listed;
             listed = library.findClassOfKind(listed->number, kind, {})) {
            // A protected class is never searched.
            if ((library.classFlags(listed->number) & class_flag::kHidden) == 0) classes.push_back(listed->number);
        }
    }
    return classes;
}

// A search of one class takes the start class as given, without the look at its flags. For
// selected classes the order is that of the walk, not of the selection, and a selected class that
// the walk leaves out is dropped.
std::vector<ClassNumber> SearchState::classesInScope(Library& library, ClassNumber start) const {
    if (scope == Scope::ThisClass) return {start};
    std::vector<ClassNumber> classes = searchedClasses(library);
    if (scope == Scope::SelectedClasses)
        std::erase_if(classes, [this](ClassNumber number) {
            return std::ranges::find(selectedClasses, number) == selectedClasses.end();
        });
    // The whole list is turned round, so the kinds are walked in reverse as well as the classes.
    if (backwards) std::ranges::reverse(classes);
    return classes;
}

// Answers 0 for a hit without trouble, 1 when nothing was found, else an error. An error does not
// rule out a hit: a class may have been passed over before or after one. `hit` stays untouched
// when there is neither a hit nor a place that failed.
int16_t SearchState::run(Library& library, int mode, const LogPosition& start, LogPosition* hit) {
    if (const int16_t error = check(mode); error != 0) return error;
    // The restart option is copied into the run here and cleared below, so it holds for one run
    // and the next goes on from its start position.
    Run run{library, mode, mode == kReplace || mode == kReplaceAll, start, restart};
    if (!m_fileMode) {
        (void)traceLog().startSection(searchText, replaceText, mode, mode == kFindAll || mode == kReplaceAll);
    }
    std::vector<ClassNumber> classes = classesInScope(library, start.classRef);
    // The classes that the walk has passed are dropped, while the start class stays, since its
    // search goes on from the position. From class 5, the list 3, 5, 8 becomes 5, 8; backwards, 8,
    // 5, 3 becomes 5, 3. A start class that is not in the list leaves the list whole.
    if (!start.empty() && !run.fromStart && scope != Scope::ThisClass) {
        const auto at = std::ranges::find(classes, start.classRef);
        if (at != classes.end()) classes.erase(classes.begin(), at);
    }
    restart = false;
    // Taken before the walk, so that the refresh afterwards begins with the first row that this
    // run adds.
    const int32_t firstRow = traceLog().rowCount();
    int16_t ending = 0;
    for (const ClassNumber number : classes) {
        // The error is noted in the run even when it is passed over; a later one takes its place.
        if (const int16_t error = searchClass(run, number); error != 0) {
            run.failed = error;
            if (endsRun(run, error)) {
                ending = error;
                logEndingPlace(run);
                logFailure(error);
                break;
            }
            logFailure(error);
        }
        if (stopped(run)) break;
    }
    // Done before the early return below, so that a run ended by an error also refreshes the
    // classes it has changed.
    if (run.replacing && !m_fileMode) traceLog().refreshChangedClasses(firstRow);
    if (ending != 0) {
        if (hit && run.failedAt) *hit = *run.failedAt;
        return ending;
    }
    if (!run.firstHit) {
        if (!m_fileMode && (mode == kFindAll || mode == kReplaceAll))
            traceLog().addLine(kMarker, resourceText(kNothingFound));
        // Nothing found in the classes that could be read is not the same as nothing found: an
        // error passed over on the way is answered instead of 1.
        return run.failed != 0 ? run.failed : int16_t{1};
    }
    if (hit) *hit = opensLastHit(mode) ? *run.lastHit : *run.firstHit;
    return run.failed;
}

// In effect only find all and replace all over several classes go on after an error, and then not
// after a user break or a failed replacement.
bool SearchState::endsRun(const Run& run, int16_t error) const {
    // A class that cannot be read is passed over by a run through every class; a replacement that fails stops it.
    const bool replacing = error == kNoSuchItem || error == kDoesNotRead || error == kDoesNotFit;
    return error == kUserBreak || replacing || run.mode == kFind || run.mode == kReplace || scope == Scope::ThisClass;
}

void SearchState::logFailure(int16_t error) const {
    if (!m_fileMode) traceLog().addLine(kMarker, error == kUserBreak ? resourceText(kBrokenOff) : errorMessage(error));
}

// The first place that failed is kept, and the error is handed back unchanged so that callers can
// return it in one step. A user break leaves no place, as nothing is wrong there.
int16_t SearchState::failAt(Run& run, const LogPosition& position, int16_t error) const {
    if (error != 0 && error != kUserBreak && !run.failedAt) run.failedAt = position;
    return error;
}

void SearchState::logEndingPlace(const Run& run) const {
    if (m_fileMode || !run.failedAt) return;
    // The place has its line already when it was reported before its replacement failed.
    const auto& rows = traceLog().rows();
    LogPosition last = rows.empty() ? LogPosition{} : rows.back().position;
    // The replaced mark is made equal before the comparison, so that a line logged as replaced
    // still counts as the same place.
    last.replaced = run.failedAt->replaced;
    if (last != *run.failedAt) traceLog().addPositionLine(*run.failedAt, {});
}

// True tells the caller to stop with the error, false to go on with its next unit. The place is
// logged before the error, so the message follows the line it belongs to.
bool SearchState::reportFailure(Run& run, const LogPosition& position, std::string_view detail, int16_t error) {
    if (!m_fileMode) traceLog().addPositionLine(position, detail);
    run.failed = error;
    // An error that ends the run is logged where the run ends.
    if (endsRun(run, error)) {
        (void)failAt(run, position, error);
        return true;
    }
    logFailure(error);
    return false;
}

int16_t SearchState::searchClass(Run& run, ClassNumber number) {
    const LibraryClassKind kind = run.library.classKind(number).value_or(LibraryClassKind::None);
    // Tells whether items were changed. The search of the methods saves its own changes and does
    // not use it.
    bool changed = false;
    int16_t result = 0;
    switch (kind) {
        case LibraryClassKind::File: result = searchFileClass(run, number, changed); break;
        case LibraryClassKind::RowTable: result = searchRowTable(run, number, changed); break;
        case LibraryClassKind::Window:
        case LibraryClassKind::Report:
            // Backwards, a class's methods come before its items.
            if (backwards) result = searchMethods(run, number);
            // An error in the first half, or the hit of a single step, keeps the second half from
            // being searched.
            if (result == 0 && !stopped(run))
                result = searchItems(run, number, kind == LibraryClassKind::Report, changed);
            if (!backwards && result == 0 && !stopped(run)) result = searchMethods(run, number);
            break;
        case LibraryClassKind::Menu: result = searchMethods(run, number); break;
        default: break;
    }
    // What was replaced before the user broke off is kept.
    if (changed && (result == 0 || result == kUserBreak)) {
        run.library.markClassDataChanged(number, true);
        // A failed write takes the place of the result, even of a user break.
        if (const DataFileError error = run.library.writeClassData(number, std::nullopt); error != DataFileError::None)
            return static_cast<int16_t>(error);
    }
    return result;
}

bool SearchState::opensLastHit(int mode) const {
    return mode == kReplaceAll && scope == Scope::ThisClass;
}

bool SearchState::brokenOff(Run& run) {
    constexpr int kUnitsBetweenTests = 10;
    constexpr int kTestInterval = 20;
    // Nine units of ten cost no more than this count: 25 units ask the host twice, at the 10th and
    // the 20th.
    if (++run.units % kUnitsBetweenTests != 0) return false;
    // The count moves by ten at once, as the nine units before were not shown.
    if (host().isWorkingMessageOpen()) host().setWorkingMessageCount(kUnitsBetweenTests, true);
    // The host is asked at most once an interval: a long search looks for the user's break a few times a second.
    return pollUserBreak(false, kTestInterval);
}

// True after the first hit of a single step; find all and replace all are never stopped by a hit.
bool SearchState::stopped(const Run& run) {
    return run.firstHit && (run.mode == kFind || run.mode == kReplace);
}

std::vector<int> SearchState::walkOrder(int first, int last) const {
    std::vector<int> order;
    // With `last` below `first` the order is empty, which is how a class without methods, asked
    // for 0 to -1, is passed over.
    for (int n = first; n <= last; ++n) order.push_back(n);
    if (backwards) std::ranges::reverse(order);
    return order;
}

// Whether the walk has already passed the unit. From a start at 40, 30 is passed going forwards
// and 50 going backwards; 40 itself is passed only when `atStartToo` is set.
bool SearchState::precedes(int32_t unit, int32_t start, bool atStartToo) const {
    return backwards ? unit > start || (unit == start && atStartToo) : unit < start || (unit == start && atStartToo);
}

int16_t SearchState::searchMethods(Run& run, ClassNumber number) {
    const bool inStartClass = !run.start.empty() && run.start.classRef == number && !run.fromStart;
    // A walk backwards from an item has passed the methods, which stand behind the items.
    if (inStartClass && !run.start.isMethod && (scope == Scope::ThisClass || backwards)) return 0;
    // False when the start is an item: a forward walk then takes all the methods from their
    // beginning.
    const bool fromStartMethod = inStartClass && run.start.isMethod;
    MethodList methods(run.library, number);
    const uint32_t id = libraryIds().idOf(run.library);
    bool classChanged = false;
    bool broken = false;
    for (const int index : walkOrder(0, methods.rowCount() - 1)) {
        if (broken) break;
        methods.selectRow(index);
        const int method = methods.methodNumber();
        // The start method itself is not passed over, because its remaining lines are still to be
        // searched; they are sorted out by offset below.
        if (fromStartMethod && run.start.methodNumber >= 0 && precedes(method, run.start.methodNumber, false)) continue;
        // The stored bytes are tested before they are read into the edit buffer. The place logged
        // has line offset -1, as it stands for the method and not for one of its lines.
        if (const int16_t damaged = unreadableCode(methods.codeBytes()); damaged != 0) {
            const LogPosition position{id, number, -1, method, -1, true, false};
            if (reportFailure(run, position, methods.getRowNameText(), damaged)) return damaged;
            continue;
        }
        MethodEditBuffer code;
        methods.readIndexedCode(code, true);
        // Within this loop `scope` is the method's scope and hides the member that says where the
        // search looks. The local variables are added before the item scope is taken, so that
        // names in the lines can resolve to them.
        MethodScope scope(&run.library, number, method);
        if (const DefinitionList* locals = code.localDefinitions()) scope.setLocalVariables(*locals);
        const ItemScope context = scope.itemScope();
        // The name of a method is searched as the text of a calculation, before its lines.
        const bool atStartMethod = fromStartMethod && method == run.start.methodNumber && run.start.lineOffset >= 0;
        if (targets[kCalculations] && !atStartMethod) {
            const std::string name = methods.getRowNameText();
            if (matchWhole(name, ignoreCase)) reportHit(run, {id, number, -1, method, -1, true, false}, name, false);
            if (stopped(run)) break;
        }
        bool methodChanged = false;
        for (const int n : walkOrder(1, code.lastLine())) {
            if (!code.isSlotUsed(n)) continue;
            if (brokenOff(run)) {
                // The flag lets the line loop end without a return, so the lines replaced so far
                // are still written below; the outer loop then ends at its next turn.
                broken = true;
                break;
            }
            const auto offset = static_cast<int32_t>(code.lineOffset(n));
            // A find passes over the start line, which it has already shown; a replacement takes
            // it in, since that is the line to be replaced.
            if (fromStartMethod && method == run.start.methodNumber &&
                precedes(offset, run.start.lineOffset, !run.replacing))
                continue;
            EditableCommandLine line;
            code.loadLine(n, line);
            m_lastCommand = line.command();
            const LogPosition position{id, number, -1, method, offset, true, false};
            bool changed = false;
            const CompileContext compiling{.scope = context, .localVariables = code.localDefinitions()};
            if (const int16_t error = searchLine(run, line, compiling, position, changed); error != 0)
                return failAt(run, position, error);
            // The line goes back to the buffer only; the method is written once, after its last
            // line.
            if (changed) {
                (void)code.storeLine(n, line);
                methodChanged = true;
            }
            if (stopped(run)) break;
        }
        if (methodChanged) {
            if (const int16_t error = methods.writeRowCode(code, true); error != 0) return error;
            classChanged = true;
        }
        if (stopped(run)) break;
    }
    if (classChanged) {
        // The class data is saved once for all the changed methods, and the methods already loaded
        // are discarded after that, when the new code is in place.
        run.library.markClassDataChanged(number, true);
        if (const DataFileError error = run.library.writeClassData(number, std::nullopt); error != DataFileError::None)
            return static_cast<int16_t>(error);
        discardLoadedMethodsOf(run.library);
    }
    // The break is answered only here, after the changes made before it have been saved.
    return broken ? kUserBreak : int16_t{0};
}

void SearchState::reportHit(Run& run, const LogPosition& position, std::string_view detail, bool replaced) {
    LogPosition hit = position;
    hit.replaced = replaced;
    // The first hit stays and is what ends a single step; the last one moves on with every report.
    // `hits` counts reports, so several matches reported together count as one.
    if (!run.firstHit) run.firstHit = hit;
    run.lastHit = hit;
    ++run.hits;
    if (m_fileMode)
        writeEntry(hit, detail);
    else
        traceLog().addPositionLine(hit, detail);
}

/// The stored parts of a line that hold a calculation, and the part of its text that shows each.
namespace {

/// Puts the new text of a literal in its place in the line. A quoted literal whose new text holds its quote takes the
/// other quote, so that the text stays one literal; false when no delimiter can hold it.
bool putLiteral(std::string& line, const Literal& literal, std::string_view replaced) {
    constexpr char kDouble = '"';
    constexpr char kSingle = '\'';
    // The literal must come from `literalsOf` and still fit the line, as the places of its
    // delimiters are worked out from it.
    const size_t open = literal.start - 1;
    char quote = line[open];
    const char closing = quote == '{' ? '}' : quote;
    // Putting a"b into a double-quoted literal turns its quotes into single ones. A text with both
    // quotes, or one with a closing brace for a braced literal, is refused before the line is
    // touched.
    if (replaced.find(closing) != std::string_view::npos) {
        if (quote != kDouble && quote != kSingle) return false;
        quote = quote == kDouble ? kSingle : kDouble;
        if (replaced.find(quote) != std::string_view::npos) return false;
    }
    line.replace(literal.start, literal.length, replaced);
    // The closing quote is looked for by the length of the new text, since the line has already
    // been changed.
    if (quote != '{') line[open] = line[literal.start + replaced.size()] = quote;
    return true;
}

// Sorts out the parameters whose text is read as a calculation; parameters of other kinds are not
// searched for calculations or for the items named in them.
bool isCalculationKind(uint8_t kind) {
    switch (static_cast<ParameterKind>(kind)) {
        case ParameterKind::Calculation:
        case ParameterKind::ItemReference:
        case ParameterKind::CalculationHead:
        case ParameterKind::CallArguments:
        case ParameterKind::CalculationList:
        case ParameterKind::LineCalculation:
        case ParameterKind::BracketedList: return true;
        default: return false;
    }
}

/// The calculations of a line as their texts: the main parameter, then those in place of the two values.
std::vector<std::pair<LinePart, std::string>> calculationsOf(const EditableCommandLine& line, const ItemScope& scope) {
    std::vector<std::pair<LinePart, std::string>> found;
    const Parameter main = line.getParameter(0, false);
    if (!main.empty() && isCalculationKind(main.kind))
        found.emplace_back(LinePart::Main, line.renderValueText(LinePart::Main, scope).view());
    // A calculation can stand in place of a value only when the line has no item there, so both
    // are asked.
    if (line.getValue(scope).isEmpty() && line.getCalculationParameter())
        found.emplace_back(LinePart::Value, line.renderValueText(LinePart::Value, scope).view());
    if (line.getValue2(scope).isEmpty() && line.getCalculationParameter2())
        found.emplace_back(LinePart::Value2, line.renderValueText(LinePart::Value2, scope).view());
    return found;
}

/// The names of a calculation's text outside its literals, as candidates for item names.
std::vector<Literal> namesOf(std::string_view text) {
    constexpr char kSeparator = '.';
    // A name may also hold "#" and "%", and dots join its parts: "F.a+b" gives {0, 3} and {4, 1}.
    // Numbers are listed too, as what does not resolve to an item is sorted out by the caller.
    const auto inName = [](char c) { return isNameCharacter(c) || c == '#' || c == '%'; };
    std::vector<Literal> names;
    outsideLiterals(text, [&](size_t at) {
        if (!inName(text[at])) return at + 1;
        const size_t start = at;
        while (at < text.size() && (inName(text[at]) || text[at] == kSeparator)) ++at;
        names.push_back({start, at - start});
        return at;
    });
    return names;
}

}  // namespace

// `item` is compared and, in a replacement, changed in place; `hit` tells whether it matched. An
// error can come back with `hit` already set, so the error must be looked at first.
int16_t SearchState::matchReference(Run& run, ItemRef& item, const ItemScope& scope, bool& hit) const {
    hit = false;
    if (item.isEmpty()) return 0;
    if (searchItem) {
        // With a resolved search item the references themselves are compared, however either of
        // them is written.
        hit = item.sameItem(*searchItem);
        if (!hit || !run.replacing) return 0;
        // An empty replacement takes the reference away instead of looking for an item without a
        // name.
        if (replaceText.empty()) {
            item.clear();
            return 0;
        }
        if (!replaceItem) return kNoSuchItem;
        item = *replaceItem;
        return 0;
    }
    std::string name(itemNames().getItemName(item).view());
    hit = matchItemName(name, run.replacing);
    if (!hit || !run.replacing) return 0;
    if (trimmedName(name).length == 0) {
        item.clear();
        return 0;
    }
    // The changed name must belong to an item in this scope; otherwise the old reference stays and
    // the error ends the run.
    const std::optional<ItemRef> renamed = itemNames().resolveItemName(scope, name);
    if (!renamed) return kNoSuchItem;
    item = *renamed;
    return 0;
}

// Tries the targets in a fixed order. A hit on the line as a whole ends the work on it, while in a
// find all or replace all the other targets can each report the same line again.
int16_t SearchState::searchLine(Run& run, EditableCommandLine& line, const CompileContext& compiling,
                                const LogPosition& position, bool& changed) {
    const ItemScope& scope = compiling.scope;
    const ClassRef owner{&run.library, static_cast<ClassNumber>(position.classRef)};
    const auto rendered = [&] { return std::string(asText(line.renderText(owner, scope).bytes())); };
    if (targets[kMethodLines]) {
        const std::string whole = rendered();
        if (matchWhole(whole, true)) {
            reportHit(run, position, whole, false);
            return 0;
        }
    }
    if (targets[kCalculations]) {
        for (const auto& [part, text] : calculationsOf(line, scope)) {
            if (!matchWhole(text, ignoreCase)) continue;
            reportHit(run, position, text, false);
            if (stopped(run)) return 0;
            // One matching calculation is enough: the line is reported once for this target, with
            // the text of that calculation.
            break;
        }
    }
    if (targets[kItemNames]) {
        if (const int16_t error = searchLineItems(run, line, scope, position, changed); error != 0) return error;
        if (stopped(run)) return 0;
    }
    if (!targets[kNotationNames] && !targets[kTexts]) return 0;
    // Rendered only now, so that the text already shows the items replaced in the step before.
    std::string text = rendered();
    bool textChanged = false;
    if (const int16_t error = searchLineText(run, text, position, textChanged); error != 0) return error;
    if (!textChanged) return 0;
    CompileContext context = compiling;
    EditableCommandLine replaced;
    // A true answer means that the text cannot be read as a command. It is parsed into a separate
    // line, so a failure does not touch `line`.
    if (parseCommandText(context, text, replaced)) return kDoesNotRead;
    line = replaced;
    changed = true;
    return 0;
}

int16_t SearchState::matchNamesIn(Run& run, std::string& text, const ItemScope& scope, bool& found,
                                  bool& changed) const {
    // Replaced from the last, so that the places of the names before stay.
    const std::vector<Literal> names = namesOf(text);
    // `found` and `changed` are only ever set here, not cleared, so the caller starts them as
    // false.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        const std::string written = text.substr(name->start, name->length);
        std::optional<ItemRef> item = itemNames().resolveItemName(scope, written);
        // Words that name no item, such as numbers, are not an error and are passed over.
        if (!item || item->isEmpty()) continue;
        // `matchReference` overwrites the item, and the old one is needed to tell whether anything
        // changed.
        const ItemRef before = *item;
        bool hit = false;
        if (const int16_t error = matchReference(run, *item, scope, hit); error != 0) return error;
        if (!hit) continue;
        found = true;
        if (!run.replacing) continue;
        const std::string renamed =
            item->isEmpty() ? std::string() : std::string(itemNames().getItemName(*item).view());
        // The text is left alone only when both the item and its spelling stay the same; the same
        // item written differently gets the spelling of its name. The match counts as found in
        // either case.
        if (!(before.sameItem(*item) && renamed == written)) {
            text.replace(name->start, name->length, renamed);
            changed = true;
        }
    }
    return 0;
}

int16_t SearchState::searchLineItems(Run& run, EditableCommandLine& line, const ItemScope& scope,
                                     const LogPosition& position, bool& changed) {
    bool found = false;
    // The items that the line works on.
    for (const bool second : {false, true}) {
        // Changes are made to a copy of the reference, which is set in the line only after it
        // matched.
        ItemRef item = second ? line.getValue2(scope) : line.getValue(scope);
        bool hit = false;
        if (const int16_t error = matchReference(run, item, scope, hit); error != 0) return error;
        if (!hit) continue;
        found = true;
        if (run.replacing) {
            second ? line.setValue2(item) : line.setValue(item);
            changed = true;
        }
    }
    // The items named in its main calculation.
    const Parameter main = line.getParameter(0, false);
    if (!main.empty() && isCalculationKind(main.kind)) {
        // Rendered after the values have been set. The names are replaced in this text, which is
        // then read back into the parameter as a whole.
        std::string text(line.renderValueText(LinePart::Main, scope).view());
        bool textChanged = false;
        if (const int16_t error = matchNamesIn(run, text, scope, found, textChanged); error != 0) return error;
        if (textChanged) {
            // A true answer means that the new text is no valid calculation.
            if (line.setParameterFromText(scope, 0, main.kind, text)) return kDoesNotRead;
            changed = true;
        }
    }
    if (found) {
        const ClassRef owner{&run.library, static_cast<ClassNumber>(position.classRef)};
        // However many items match, the line is reported once, after the replacements, so the log
        // shows its new text.
        reportHit(run, position, asText(line.renderText(owner, scope).bytes()), run.replacing);
    }
    return 0;
}

// Works on the text alone; the caller parses it back into the line. A hit is therefore reported
// before it is known whether the new text can be read, and its place may already be in the log
// when the replacement fails.
int16_t SearchState::searchLineText(Run& run, std::string& text, const LogPosition& position, bool& changed) {
    const auto report = [&](std::string_view detail, bool replaced) { reportHit(run, position, detail, replaced); };
    if (targets[kNotationNames]) {
        // Names are replaced from the last, so that each replacement leaves the places of those before it.
        const std::vector<Literal> names = notationNamesOf(text);
        bool found = false;
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            std::string part = text.substr(name->start, name->length);
            // The names keep their places in the list, while `part` takes the new text.
            if (!matchName(part, run.replacing)) continue;
            found = true;
            if (run.replacing) {
                text.replace(name->start, name->length, part);
                changed = true;
            }
        }
        if (found) {
            report(text, run.replacing);
            // A single step ends with the path names it found, and the literals of the line are
            // left for a later step.
            if (run.mode == kFind || run.mode == kReplace) return 0;
        }
    }
    if (!targets[kTexts]) return 0;
    if (m_fileMode) {
        // In file mode a line is written out for having a literal at all, whatever the search text
        // is.
        if (!literalsOf(text).empty()) report(text, false);
        return 0;
    }
    // A single step takes the first literal that matches; every literal is replaced from the last, so that a
    // replacement leaves the places of those before it as they were.
    const std::vector<Literal> literals = literalsOf(text);
    const bool single = run.mode == kFind || run.mode == kReplace;
    bool found = false;
    for (size_t k = 0; k < literals.size(); ++k) {
        // With three literals a single step looks at 0, 1, 2, the other runs at 2, 1, 0.
        const Literal& literal = literals[single ? k : literals.size() - 1 - k];
        std::string part = text.substr(literal.start, literal.length);
        if (!matchText(part, run.replacing)) continue;
        found = true;
        if (run.replacing) {
            // Refused when no delimiter can hold the new text. This returns before the line is
            // reported, so the failing place is logged when the run ends.
            if (!putLiteral(text, literal, part)) return kDoesNotRead;
            changed = true;
        }
        if (single) break;
    }
    if (found) report(text, run.replacing);
    return 0;
}

}  // namespace pardo::findreplace
