/*
 * Guards the switching of three library preferences by checking names first, and for preference 4
 * also rewrites names to upper case. A call is a request to toggle: the stored flag is read and
 * moved the other way. Field and variable names are gathered as rows, ordered through a list of
 * places and compared with their neighbours; findings go to the trace log, followed by one alert.
 * The upper-case job walks this path twice, first checking and then renaming, and its members
 * carry the first error, the small letters seen and the headings written from step to step.
 * Renaming may start only after a checking pass without a clash.
 */
#include "runtime/builtin/namechecks/NameChecks.h"

#include <algorithm>
#include <numeric>

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/LibraryPreferences.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/windows/DevTools.h"

namespace pardo {
namespace {

namespace text {
// Preference 4.
constexpr int32_t kSwitchOffQuestion = 5020;
constexpr int32_t kClashAlert = 5022;
constexpr int32_t kSwitchOnQuestion = 5023;
constexpr int32_t kFieldsLibraryWide = 5024;
constexpr int32_t kCollectingLibraryWide = 5025;
constexpr int32_t kCollectingClass = 5026;
constexpr int32_t kRenamingFields = 5039;
constexpr int32_t kRenamedTrace = 5029;
constexpr int32_t kVariableClash = 5030;
constexpr int32_t kCheckHeading = 5031;
constexpr int32_t kCheckHeadingDetail = 5032;
constexpr int32_t kRenameHeading = 5034;
constexpr int32_t kFieldClash = 5035;
constexpr int32_t kFieldsRenamedHeading = 15023;
// Preference 6.
constexpr int32_t kClassCaseAlert = 5040;
constexpr int32_t kClassCaseHeading = 5041;
// Preference 2.
constexpr int32_t kUniqueOffQuestion = 5081;
constexpr int32_t kDuplicateHeading = 5082;
constexpr int32_t kInvalidNameAlert = 5083;
constexpr int32_t kItemLine = 5084;
constexpr int32_t kDuplicateAlert = 5085;
constexpr int32_t kInvalidNameHeading = 5086;
}  // namespace text

constexpr int32_t kClashingNames = 1;

// Fields have no row in kGroupTexts, so this value must not reach textsOf or groupHeadingBit.
constexpr int32_t kFieldGroup = 0;
constexpr int32_t kLibraryVariables = 125;
constexpr int32_t kClassVariables = 126;
constexpr int32_t kLocalVariables = 127;

/// The texts of one variable group: the working message of each pass, and the trace headings of each pass.
struct GroupTexts {
    int32_t group;
    int32_t checking;
    int32_t renaming;
    int32_t checkHeading;
    int32_t renameHeading;
};
// The position of a row here also fixes its heading bit, so a new group belongs at the end with a
// free bit above those in use.
constexpr GroupTexts kGroupTexts[] = {
    {kLibraryVariables, 5042, 5043, 5044, 20039},
    {kClassVariables, 5027, 5038, 5033, 20041},
    {kLocalVariables, 5028, 5037, 5036, 20040},
};

// The group must be one of the table's: the result of the search is dereferenced without a test
// for the end.
const GroupTexts& textsOf(int32_t group) {
    return *std::ranges::find(kGroupTexts, group, &GroupTexts::group);
}

/// The bits of the headings written once a run.
enum Heading : uint32_t {
    kCheckHeadingBit = 1,
    kRenameHeadingBit = 2,
    kFieldHeadingBit = 4,
    // Must stay the highest named bit, because the group bits are shifted up from it: 8, 16 and 32
    // for the three rows.
    kGroupHeadingBits = 8,  ///< one bit a group from here, in the order of kGroupTexts
};

// The bit is 8 shifted by the group's place in the table. Group 126 stands at place 1, so its bit
// is 16.
uint32_t groupHeadingBit(int32_t group) {
    const auto at = std::ranges::find(kGroupTexts, group, &GroupTexts::group) - std::begin(kGroupTexts);
    return kGroupHeadingBits << at;
}

std::string upperCase(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = upperChar(c);
    return upper;
}

// Only a to z count. This flag, and not a comparison with the upper-case form, decides which names
// make a renaming pass necessary and which of them it rewrites.
bool hasLowerCase(std::string_view name) {
    return std::ranges::any_of(name, [](char c) { return c >= 'a' && c <= 'z'; });
}

/// An unknown name stands in for an item whose name was lost: its second character is "?".
bool isPlaceholderName(std::string_view name) {
    return name.size() > 1 && name[1] == '?';
}

bool isNameCharacter(char c) {
    return isAlphaChar(c) || (c >= '0' && c <= '9') || c == '_';
}

/// A file class's name qualifies its fields: name characters only, and it begins with a letter.
bool isValidClassName(std::string_view name) {
    const std::string upper = upperCase(name);
    // An empty name fails before front() is read. A leading digit fails too, since the digits lie
    // below 'A' in the character set.
    return !upper.empty() && upper.front() >= 'A' && std::ranges::all_of(upper, isNameCharacter);
}

// Fills the two "$" places of a text in turn. A text of the form "$: $" with the names Total and
// TOTAL becomes "Total: TOTAL".
std::string withTwoNames(int32_t number, std::string_view first, std::string_view second) {
    std::string line(resourceText(TextId{number}));
    if (const size_t at = line.find('$'); at != std::string::npos) line.replace(at, 1, first);
    // The search resumes behind the first name, so that the second name goes to the next place
    // holder and not to a "$" within the name just inserted.
    if (const size_t at = line.find('$', line.find(first) + first.size()); at != std::string::npos)
        line.replace(at, 1, second);
    return line;
}

void traceText(int32_t number) {
    devTools().addTraceLine(resourceText(TextId{number}), {});
}

void traceEmptyLine() {
    devTools().addTraceLine({}, {});
}

/// The file-class names met so far, for preference 6. A name that equals one of them in upper case is a finding:
/// the first writes the heading, the name met before is written once, then the new one.
class ClassNameList {
public:
    // Only the first spelling of a name gets a node; later ones are traced and dropped. Orders,
    // ORDERS and orders in this order write the heading, Orders, ORDERS and then orders, all
    // against the one node. Two names with the same spelling count as a finding as well. The
    // search is linear, over the names kept so far.
    void add(std::string name) {
        std::string upper = upperCase(name);
        const auto match = std::ranges::find(m_nodes, upper, &Node::upper);
        if (match == m_nodes.end()) {
            m_nodes.push_back({std::move(name), std::move(upper)});
            return;
        }
        if (!m_found) traceText(text::kClassCaseHeading);
        m_found = true;
        // The earlier name is written only when its first rival turns up, because until then it
        // was no finding.
        if (!match->written) devTools().addTraceLine(match->stored, {});
        match->written = true;
        devTools().addTraceLine(name, {});
    }
    bool found() const { return m_found; }
    // Empties the names but leaves the finding flag as it is.
    void clear() { m_nodes.clear(); }

private:
    struct Node {
        std::string stored;
        std::string upper;
        bool written = false;
    };
    std::vector<Node> m_nodes;
    bool m_found = false;
};

}  // namespace

void reportItemInTrace(Library& library, ClassNumber classNumber, std::string_view name) {
    // Without a name the text goes out as it stands, with nothing filled in.
    const std::string line = name.empty() ? std::string(resourceText(TextId{text::kItemLine}))
                                          : std::string(fillText(TextId{text::kItemLine}, name).view());
    devTools().addItemTraceLine(library, classNumber, 0, line);
}

NameCheck::NameCheck(Library& library, LibraryPreferences& preferences, bool silent)
    : m_library(library), m_preferences(preferences), m_silent(silent) {}

LibraryNameChecks::LibraryNameChecks(Library& library, LibraryPreferences& preferences, bool silent)
    : NameCheck(library, preferences, silent) {}

UpperCaseNamesJob::UpperCaseNamesJob(Library& library, LibraryPreferences& preferences, bool silent)
    : NameCheck(library, preferences, silent) {}

// Sorts places instead of rows: for the upper-case names B, A, A the result is 1, 2, 0. Read it as
// rows[order[n]]. The places hold only as long as the row vector is not changed.
std::vector<uint32_t> NameCheck::sortedOrder(const std::vector<Row>& rows) {
    std::vector<uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0U);
    std::ranges::stable_sort(order, {}, [&rows](uint32_t place) -> const std::string& { return rows[place].upper; });
    return order;
}

// Lists the classes of one kind by asking again from the number found last, beginning at 0. The
// list is complete before a caller works on it, so classes saved during a rename do not fall into
// the middle of this walk.
std::vector<ClassNumber> NameCheck::classesOfKind(LibraryClassKind kind) const {
    std::vector<ClassNumber> classes;
    ClassNumber after = 0;
    while (const auto listed = m_library.findClassOfKind(after, kind, ClassFilter{.includeAll = true})) {
        classes.push_back(listed->number);
        after = listed->number;
    }
    return classes;
}

// In silent mode the question counts as answered with yes, so the switch goes ahead as far as the
// names allow.
bool NameCheck::ask(int32_t question) const {
    return m_silent || askYesNo(question);
}

// The log opens before the alert, so the findings are already on view when the user reads the
// message. Silent mode skips both, but the lines written to the log remain.
void NameCheck::tell(int32_t alert) const {
    if (m_silent) return;
    devTools().openTraceLog();
    alertMessage(alert);
}

// Keeps the first error and ignores 0 and later errors. Callers can therefore pass each outcome on
// without testing it, and the reported error is the one that stopped the work.
void NameCheck::noteError(int32_t error) {
    if (error != 0 && m_error == 0) m_error = error;
}

void NameCheck::traceItem(ClassNumber classNumber, int32_t item, int32_t textNumber, std::string_view name) {
    devTools().addItemTraceLine(m_library, classNumber, item, fillText(TextId{textNumber}, name).view());
}

// ---- Preference 2 ----

NameCheckResult LibraryNameChecks::switchUniqueFieldNames() {
    return m_preferences.flag(name_preference::kUniqueFieldNames) ? validateFileClassNames()
                                                                  : findDuplicateFieldNames();
}

// Switching off needs valid class names, so the names are tested before the question is asked.
// With a finding the user gets the alert alone, and the preference stays on.
NameCheckResult LibraryNameChecks::validateFileClassNames() {
    bool invalid = false;
    for (const ClassNumber file : classesOfKind(LibraryClassKind::File)) {
        const std::string name(m_library.className(file).view());
        if (isValidClassName(name)) continue;
        // The heading is written with the first finding only, so a run without findings leaves no
        // line in the log.
        if (!invalid) traceText(text::kInvalidNameHeading);
        invalid = true;
        reportItemInTrace(m_library, file, name);
    }
    if (invalid) {
        tell(text::kInvalidNameAlert);
        return {};
    }
    if (!ask(text::kUniqueOffQuestion)) return {};
    m_preferences.set(name_preference::kUniqueFieldNames, 0);
    return {.switched = true};
}

NameCheckResult LibraryNameChecks::findDuplicateFieldNames() {
    std::vector<Row> rows;
    for (const ClassNumber file : classesOfKind(LibraryClassKind::File)) collectFields(file, rows);
    const std::vector<uint32_t> order = sortedOrder(rows);
    auto row = [&](size_t n) -> const Row& { return rows[order[n]]; };
    bool found = false;
    // Written as n + 1 < size because size - 1 would wrap round for an empty list.
    for (size_t n = 0; n + 1 < rows.size(); ++n) {
        if (row(n).stored != row(n + 1).stored) continue;
        if (!found) traceText(text::kDuplicateHeading);
        found = true;
        traceEmptyLine();
        reportItemInTrace(m_library, row(n).classNumber, row(n).stored);
        // Moves n through the whole run of equal names, so the run is one block under one empty
        // line. With equal names at the sorted places 4, 5 and 6, place 4 is written above, 5 and
        // 6 here, and n ends at 6; the outer loop then goes on at 7.
        for (; n + 1 < rows.size() && row(n).stored == row(n + 1).stored; ++n)
            reportItemInTrace(m_library, row(n + 1).classNumber, row(n + 1).stored);
    }
    if (found) {
        tell(text::kDuplicateAlert);
        return {};
    }
    m_preferences.set(name_preference::kUniqueFieldNames, 1);
    return {.switched = true};
}

// ---- Preference 6 ----

NameCheckResult LibraryNameChecks::checkClassNameCase() {
    if (!m_preferences.flag(name_preference::kClassNamesDifferInCase)) {
        m_preferences.set(name_preference::kClassNamesDifferInCase, 1);
        return {.switched = true};
    }
    ClassNameList names;
    for (const ClassNumber file : classesOfKind(LibraryClassKind::File))
        names.add(std::string(m_library.className(file).view()));
    const bool found = names.found();
    names.clear();
    if (found) {
        tell(text::kClassCaseAlert);
        return {.error = kClashingNames};
    }
    m_preferences.set(name_preference::kClassNamesDifferInCase, 0);
    return {.switched = true};
}

// ---- Preference 4 ----

NameCheckResult LibraryNameChecks::switchUpperCaseNames() {
    // A new job for each switch: its error, its flags and its written headings must begin clear.
    return UpperCaseNamesJob(m_library, m_preferences, m_silent).run();
}

NameCheckResult UpperCaseNamesJob::run() {
    const NameCheckResult result = m_preferences.flag(name_preference::kUpperCaseNames) ? switchOff() : switchOn();
    // Sent in both directions, and only after the preference has its new value. A refused or
    // failed switch sends nothing, even if some names were already renamed.
    if (result.switched) broadcastToWindows(name_preference::kNamesChangedCase, 0, 0);
    return result;
}

NameCheckResult UpperCaseNamesJob::switchOff() {
    if (!ask(text::kSwitchOffQuestion)) return {};
    m_preferences.set(name_preference::kUpperCaseNames, 0);
    return {.switched = true};
}

// Runs the checking pass, and the renaming pass only if there was no clash and a name with small
// letters was seen. When the names are in upper case already, the preference is switched without
// touching them. Past the question there is no early return, so preference 2 is put back on each
// path.
NameCheckResult UpperCaseNamesJob::switchOn() {
    if (!ask(text::kSwitchOnQuestion)) return {};
    // Must be read before preference 2 is set below. Read afterwards it would be true in each run,
    // and equal field names in two file classes would count as a clash even where the library
    // permits them.
    m_libraryWideFields = m_preferences.flag(name_preference::kUniqueFieldNames);
    // Saved as a number and not as a flag, so the very same value can be put back.
    const int32_t savedUnique = m_preferences.value(name_preference::kUniqueFieldNames);
    m_preferences.set(name_preference::kUniqueFieldNames, 1);
    bool switched = false;
    if (runPass(Pass::Check)) {
        tell(text::kClashAlert);
    } else if (!m_lowerCaseSeen) {
        switched = true;
    } else {
        // Both passes use the same bits for their headings. Without this reset, a bit left from
        // the checking pass would keep a heading of the renaming pass out of the log.
        m_headingsWritten = 0;
        (void)runPass(Pass::Rename);
        // Each rename is saved by itself, so after an error the names done before it keep their
        // upper-case form while the preference stays off.
        switched = m_error == 0;
        if (!m_silent && m_error != 0) alertMessage(m_error);
    }
    m_preferences.set(name_preference::kUniqueFieldNames, savedUnique);
    if (!m_silent) {
        host().closeWorkingMessage();
        // Opens also after an error if at least one rename went through, so the user can see which
        // names have changed.
        if (m_renamed) devTools().openTraceLog();
    }
    if (switched) m_preferences.set(name_preference::kUpperCaseNames, 1);
    return {.switched = switched, .error = m_error};
}

// Fields come first, then the variable groups from the widest scope to the narrowest. Groups are
// not compared with one another: a local variable may share its name with a class variable.
bool UpperCaseNamesJob::runPass(Pass pass) {
    bool clash = checkFields(pass);
    for (const int32_t group : {kLibraryVariables, kClassVariables, kLocalVariables}) {
        // Errors come from renames only, so this never cuts a checking pass short.
        if (m_error != 0) break;
        // The call stands to the left of ||. The other way round, a clash in one group would skip
        // the check of the next ones and their findings would be missing from the log.
        clash = checkGroup(group, pass) || clash;
    }
    return clash;
}

void NameCheck::collectFields(ClassNumber file, std::vector<Row>& rows) const {
    ClassDefinitions definitions(m_library, file);
    // Field numbers begin at 1 and may have gaps, so a number that cannot be selected is passed
    // over and does not end the loop.
    const int count = std::min(definitions.count(), ClassDefinitions::kMaxNumber);
    for (int number = 1; number <= count; ++number) {
        if (!definitions.select(number)) continue;
        std::string name = definitions.getName(true);
        if (name.empty() || isPlaceholderName(name)) continue;
        // The members of a braced list are evaluated from left to right, so upperCase reads the
        // name before the move takes it away. That is also why the next line asks the stored copy
        // for small letters.
        rows.push_back({upperCase(name), std::move(name), kFieldGroup, file, number, -1, false});
        rows.back().lowerCase = hasLowerCase(rows.back().stored);
    }
}

// The caller gives the origin of the list: owner 0 for library variables, and a method index only
// for local ones, otherwise -1. Renaming later finds the variable again by these values and its
// number.
void UpperCaseNamesJob::collectVariables(const DefinitionList& list, int32_t group, ClassNumber owner, int32_t method,
                                         std::vector<Row>& rows) const {
    for (int number = 1; number <= list.count(); ++number) {
        std::string name(list.getName(number).view());
        if (name.empty()) continue;
        rows.push_back({upperCase(name), std::move(name), group, owner, number, method, false});
        rows.back().lowerCase = hasLowerCase(rows.back().stored);
    }
}

bool UpperCaseNamesJob::checkFields(Pass pass) {
    if (!m_silent) host().openWorkingMessage(TextId{text::kFieldsLibraryWide});
    const int32_t collecting = pass == Pass::Rename  ? text::kRenamingFields
                               : m_libraryWideFields ? text::kCollectingLibraryWide
                                                     : text::kCollectingClass;
    if (!m_silent) host().openWorkingMessage(TextId{collecting});
    bool clash = false;
    std::vector<Row> rows;
    for (const ClassNumber file : classesOfKind(LibraryClassKind::File)) {
        collectFields(file, rows);
        // The count is that of the rows held now. Two classes with 10 and 5 fields show 10 and 15
        // when fields are checked library-wide, but 10 and 5 when each class stands alone.
        if (!m_silent) host().setWorkingMessageCount(static_cast<int32_t>(rows.size()), false);
        if (m_libraryWideFields) continue;
        // Scanned and emptied for each class, so that equal names in two file classes do not meet.
        // As in runPass, the scan stands first to run even after an earlier clash.
        clash = scanSortedNames(rows, pass) || clash;
        rows.clear();
    }
    if (m_libraryWideFields) clash = scanSortedNames(rows, pass);
    return clash;
}

// The rows handed to one scan set the scope of a clash: the whole list for library variables, one
// class for class variables, one method for local variables. Two methods may thus both have a
// local variable named count.
bool UpperCaseNamesJob::checkGroup(int32_t group, Pass pass) {
    const GroupTexts& texts = textsOf(group);
    if (!m_silent) host().openWorkingMessage(TextId{pass == Pass::Check ? texts.checking : texts.renaming});
    std::vector<Row> rows;
    if (group == kLibraryVariables) {
        collectVariables(readLibraryVariables(m_library), group, 0, -1, rows);
        return scanSortedNames(rows, pass);
    }
    bool clash = false;
    for (const LibraryClassKind kind : {LibraryClassKind::Menu, LibraryClassKind::Window}) {
        for (const ClassNumber owner : classesOfKind(kind)) {
            if (group == kClassVariables) {
                collectVariables(readClassVariables(m_library, owner), group, owner, -1, rows);
                clash = scanSortedNames(rows, pass) || clash;
                rows.clear();
                continue;
            }
            MethodList methods(m_library, owner);
            for (int index = 0; index < methods.rowCount(); ++index) {
                // localVariables answers for the selected row, so the selection has to come first.
                methods.selectRow(index);
                collectVariables(methods.localVariables(), group, owner, index, rows);
                clash = scanSortedNames(rows, pass) || clash;
                rows.clear();
            }
        }
    }
    return clash;
}

// Does the work of both passes on one scope. When checking, a row is handled if the next one in
// order has the same upper-case name, so total and Total give one line, for the one collected
// first. When renaming, the rows with small letters are handled as well. The loop ends at the
// first error, so no further rename is tried after a failed one.
bool UpperCaseNamesJob::scanSortedNames(const std::vector<Row>& rows, Pass pass) {
    const std::vector<uint32_t> order = sortedOrder(rows);
    bool clash = false;
    for (size_t n = 0; n < rows.size() && m_error == 0; ++n) {
        const Row& row = rows[order[n]];
        // Noted for each checked row, clash or not; switchOn decides by it whether a second pass
        // is needed.
        if (pass == Pass::Check && row.lowerCase) m_lowerCaseSeen = true;
        const bool equalsNext = n + 1 < rows.size() && rows[order[n + 1]].upper == row.upper;
        if (equalsNext) clash = true;
        if (equalsNext || (pass == Pass::Rename && row.lowerCase)) handleRow(row, pass);
    }
    return clash;
}

void UpperCaseNamesJob::traceGroupHeading(int32_t group, Pass pass) {
    // Tests a bit and sets it in one step: true for the first call with this bit, false
    // afterwards. A checking pass with clashes in fields and then in class variables ends with 1 +
    // 16 = 17.
    auto once = [&](uint32_t bit) {
        const bool first = (m_headingsWritten & bit) == 0;
        m_headingsWritten |= bit;
        return first;
    };
    if (pass == Pass::Check) {
        if (once(kCheckHeadingBit)) {
            traceText(text::kCheckHeading);
            traceText(text::kCheckHeadingDetail);
            traceEmptyLine();
        }
        // The field group is tested first because groupHeadingBit cannot look it up. Fields have
        // no heading of their own in this pass.
        if (group != kFieldGroup && once(groupHeadingBit(group))) traceText(textsOf(group).checkHeading);
        return;
    }
    if (once(kRenameHeadingBit)) {
        traceText(text::kRenameHeading);
        traceEmptyLine();
    }
    if (group == kFieldGroup) {
        if (once(kFieldHeadingBit)) traceText(text::kFieldsRenamedHeading);
    } else if (once(groupHeadingBit(group))) {
        traceEmptyLine();
        traceText(textsOf(group).renameHeading);
    }
}

void UpperCaseNamesJob::handleRow(const Row& row, Pass pass) {
    traceGroupHeading(row.group, pass);
    if (pass == Pass::Check) {
        if (row.group == kFieldGroup)
            traceItem(row.classNumber, row.number, text::kFieldClash, row.stored);
        else
            traceItem(row.classNumber, 0, text::kVariableClash, row.stored);
        return;
    }
    if (row.group == kFieldGroup)
        renameField(row);
    else
        renameVariable(row);
    // A failed rename is neither counted nor traced, so the log lists no name as changed when its
    // save reported an error.
    if (m_error != 0) return;
    m_renamed = true;
    traceRename(row);
}

void UpperCaseNamesJob::traceRename(const Row& row) {
    // The row is a copy from the collecting, so it still holds the old spelling after the library
    // has the new one.
    devTools().addItemTraceLine(m_library, row.classNumber, row.group == kFieldGroup ? row.number : 0,
                                withTwoNames(text::kRenamedTrace, row.stored, row.upper));
}

void UpperCaseNamesJob::renameField(const Row& row) {
    DataFileError error = DataFileError::None;
    ClassDefinitions definitions(m_library, row.classNumber, &error);
    if (error == DataFileError::None && definitions.select(row.number)) {
        definitions.setName(row.upper, true);
        definitions.save(true);
        // Saved after each field and not once at the end, so an error belongs to the field at hand
        // and stops the scan there.
        error = m_library.saveChangedClasses();
    }
    noteError(static_cast<int32_t>(error));
}

void UpperCaseNamesJob::renameVariable(const Row& row) {
    DataFileError error = DataFileError::None;
    if (row.group == kLibraryVariables) {
        // The list is read anew for each row, and so holds the renames saved before this one.
        // Writing back a list kept from the collecting would undo them.
        DefinitionList variables = readLibraryVariables(m_library);
        variables.setName(row.number, row.upper);
        error = saveLibraryVariables(m_library, variables);
    } else if (row.group == kClassVariables) {
        MethodList owner(m_library, row.classNumber, &error);
        if (error == DataFileError::None) {
            DefinitionList variables = owner.classVariables();
            variables.setName(row.number, row.upper);
            owner.storeClassVariables(variables, true);
            owner.notifyOwner(true);
            error = m_library.saveChangedClasses();
        }
    } else {
        MethodList methods(m_library, row.classNumber, &error);
        if (error == DataFileError::None) {
            // The index in the row selects the method again, since this list is a new one and not
            // the one used for collecting.
            methods.selectRow(row.method);
            DefinitionList locals = methods.localVariables();
            locals.setName(row.number, row.upper);
            const Bytes code = methods.codeBytes();
            // The method's code goes back unchanged beside the renamed variables, from a copy made
            // before the write begins.
            const std::vector<uint8_t> kept(code.begin(), code.end());
            // This write reports by its own number, not by a DataFileError, so it is noted here;
            // error is then still None and the call at the end adds nothing.
            if (const int16_t written = methods.writeRowCode(methods.methodNumber(), kept, &locals); written != 0)
                noteError(written);
            else
                error = m_library.saveChangedClasses();
        }
    }
    // Relies on DataFileError::None being 0, as noteError takes every other number for a failure.
    noteError(static_cast<int32_t>(error));
}

}  // namespace pardo
