/*
 * Carries out operations on library classes, chosen by a numeric code. Each call of
 * doClassOperation builds one ClassOperationRun, whose run() finds the code in a table of rules,
 * checks that the reference and the class kind fit, and calls the handler. Handlers change the
 * library themselves and leave windows, menus and current classes to the operation host. They work
 * on the caller's reference, so creating or duplicating leaves it at the new class. Only after
 * success does run() note the recent use and refresh the class browsers.
 */
#include "runtime/library/views/ClassOperations.h"

#include <algorithm>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/io/FileErrorMessage.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/library/views/OpenClassEvent.h"

namespace pardo {
namespace {

using namespace class_operation;
namespace err = class_operation_error;
using Kind = LibraryClassKind;
using Use = ClassOperationHost::RecentUse;

constexpr TextId kDuplicateDescription{1557};
constexpr int16_t kClassDataGroup = 126;

ClassOperationHost& operationHost() {
    return classOperationHost();
}

/// A library operation that prepared its message answers 101, as the dispatcher does once it has shown its own:
/// the prepared one is shown here, so that 101 always means that the message was shown.
void showPreparedMessage() {
    // Taken by reference, so that the reset below empties the shared message itself; otherwise the
    // next operation to answer 101 would show it again.
    PreparedMessage& prepared = preparedMessage();
    if (prepared.text.empty()) return;
    operationHost().showMessage(static_cast<int16_t>(prepared.code), prepared.text.view());
    prepared = {};
}

/// One run of the dispatcher.
class ClassOperationRun {
public:
    ClassOperationRun(ClassRef& ref, int code, const std::optional<std::string>& name, int position, bool skipCheck)
        : m_ref(ref), m_code(code), m_name(name), m_position(position), m_skipCheck(skipCheck) {}

    int16_t run();

private:
    using Handler = int16_t (ClassOperationRun::*)();
    /// What an operation acts on: the operations on every class, or on the application's state alone, need no
    /// library.
    enum class Needs : uint8_t { Nothing, Library, Class };
    // Both ends of the code range belong to it, and the first rule that matches is used, so ranges
    // must not overlap.
    struct Rule {
        int16_t first;
        int16_t last;
        Needs needs;
        uint32_t kinds;  ///< bit k for kind k; 0 for any
        Handler handler;
    };
    // A kind with value 3 gives 1 << 3, which is 8. Masks of several kinds are these bits joined
    // by "or".
    static constexpr uint32_t kind(Kind k) { return 1U << static_cast<int>(k); }
    static const Rule kRules[];

    Library& library() const { return *m_ref.library; }
    // A number that the library does not know gives None, so callers need no check of their own.
    Kind classKind() const { return library().classKind(m_ref.number).value_or(Kind::None); }
    bool isHidden() const { return (library().classFlags(m_ref.number) & class_flag::kHidden) != 0; }
    int16_t shown(int16_t message) const { return formatClassMessage(message, library(), m_ref.number); }

    int16_t create();
    int16_t rename();
    int16_t describe();
    int16_t duplicate();
    int16_t remove();
    int16_t design();
    int16_t byDefault();
    int16_t openDataWindow();
    int16_t openInstance();
    int16_t closeInstances();
    int16_t print();
    int16_t output();
    int16_t makeCurrentForItems();
    int16_t makeSearchClass();
    int16_t clearSearchClass();
    int16_t installMenu();
    int16_t removeMenu();
    int16_t closeDesign();

    int16_t checkName(std::string_view name) const;
    int16_t checkFileClassName(std::string& name) const;

    // The caller's own reference. create() and duplicate() store the new number in it, and run()
    // reads it again after the handler.
    ClassRef& m_ref;
    int m_code;
    // Absent and empty differ: without a name, create, rename and duplicate open the dialog, while
    // an empty one is refused as no name. describe() treats both as an empty description.
    std::optional<std::string> m_name;
    int m_position;
    bool m_skipCheck;
    /// How a class that the operation created, changed or opened enters the recent classes; none for the others.
    std::optional<Use> m_use;
};

// Deletion asks only for a library because remove() also accepts temporary classes that
// classExists does not report; it checks the class itself. A rule with Needs::Nothing leads to a
// handler that must not touch library().
const ClassOperationRun::Rule ClassOperationRun::kRules[] = {
    {kFirstCreate, kLastCreate, Needs::Library, 0, &ClassOperationRun::create},
    {kOpenDataWindow, kOpenDataWindow, Needs::Class, kind(Kind::File), &ClassOperationRun::openDataWindow},
    {kOpenInstance, kOpenInstance, Needs::Class, kind(Kind::Window), &ClassOperationRun::openInstance},
    {kCloseInstances, kCloseInstances, Needs::Class, kind(Kind::Window), &ClassOperationRun::closeInstances},
    {kCloseAllInstances, kCloseAllInstances, Needs::Nothing, 0, &ClassOperationRun::closeInstances},
    {kPrint, kPrint, Needs::Class, kind(Kind::Report), &ClassOperationRun::print},
    {kFirstOutput, kSecondOutput, Needs::Class, kind(Kind::Report), &ClassOperationRun::output},
    {kMakeCurrentForItems, kMakeCurrentForItems, Needs::Class, kind(Kind::Report),
     &ClassOperationRun::makeCurrentForItems},
    {kMakeSearchClass, kMakeSearchClass, Needs::Class, kind(Kind::RowTable), &ClassOperationRun::makeSearchClass},
    {kClearSearchClass, kClearSearchClass, Needs::Nothing, 0, &ClassOperationRun::clearSearchClass},
    {kInstallMenu, kInstallMenu, Needs::Class, kind(Kind::Menu), &ClassOperationRun::installMenu},
    {kRemoveMenu, kRemoveMenu, Needs::Class, kind(Kind::Menu), &ClassOperationRun::removeMenu},
    {kRemoveLastMenu, kRemoveAllMenus, Needs::Nothing, 0, &ClassOperationRun::removeMenu},
    {kDesign, kMethodDesignAlone, Needs::Class, 0, &ClassOperationRun::design},
    {kCloseDesign, kCloseDesign, Needs::Class, 0, &ClassOperationRun::closeDesign},
    {kCloseAllDesign, kCloseAllDesign, Needs::Nothing, 0, &ClassOperationRun::closeDesign},
    {kDefault, kDefault, Needs::Class,
     kind(Kind::File) | kind(Kind::Window) | kind(Kind::Report) | kind(Kind::RowTable) | kind(Kind::Menu),
     &ClassOperationRun::byDefault},
    {kRename, kRenameWithReferences, Needs::Class, 0, &ClassOperationRun::rename},
    {kDescribe, kDescribe, Needs::Class, 0, &ClassOperationRun::describe},
    {kDuplicate, kDuplicate, Needs::Class, 0, &ClassOperationRun::duplicate},
    {kDelete, kDeleteClosingWindows, Needs::Library, 0, &ClassOperationRun::remove},
};

int16_t ClassOperationRun::run() {
    const auto* rule = std::find_if(std::begin(kRules), std::end(kRules),
                                    [&](const Rule& r) { return m_code >= r.first && m_code <= r.last; });
    // The order of the tests matters: the library is asked only when there is one and the number
    // is not 0.
    const bool exists = m_ref.library && m_ref.number != 0 && m_ref.library->classExists(m_ref.number);
    // A code without a rule is no error as long as the class exists; nothing is done.
    if (rule == std::end(kRules)) return exists ? 0 : err::kNoClass;
    if (rule->needs != Needs::Nothing && !m_ref.library) return err::kNoClass;
    if (rule->needs == Needs::Class && !exists) return err::kNoClass;
    // An operation that does not fit the kind ends as success, without running the handler or
    // refreshing the browsers.
    if (rule->kinds != 0 && !(rule->kinds & kind(classKind()))) return 0;
    const int16_t result = (this->*(rule->handler))();
    if (result == err::kShown) showPreparedMessage();
    if (result != 0) return result;
    // Worked out anew, since the handler may have filled in the number. After creation the
    // reference names a class although it had none at the start.
    const bool hasClass = m_ref.library && m_ref.number != 0;
    // m_use stays empty when a handler merely opened the name dialog, so that leaves no trace
    // among the recent classes. Neither do classes of a library that is not the current one.
    if (m_use && hasClass && operationHost().isCurrentLibrary(m_ref.library))
        operationHost().noteRecentClass(m_ref, *m_use);
    operationHost().refreshClassBrowsers(hasClass ? classKind() : Kind::None, m_ref);
    return 0;
}

// Names.

int16_t ClassOperationRun::checkName(std::string_view name) const {
    if (name.empty()) return err::kNoName;
    // Returns a different error from the one in rename(), where a match may be the class itself.
    if (library().findClass(name, {.includeOrdinary = true, .includeAll = true})) return err::kNameExists;
    return 0;
}

/// Blanks become "_"; then every character must be a digit, an ASCII letter, "_" or a byte from 128 on, and the
/// first may not be a digit.
int16_t ClassOperationRun::checkFileClassName(std::string& name) const {
    // Works on the caller's string, so "My File" is also created as "My_File".
    std::ranges::replace(name, ' ', '_');
    const auto allowed = [](unsigned char c) {
        constexpr unsigned char kFirstHigh = 128;
        return std::isalnum(c) || c == '_' || c >= kFirstHigh;
    };
    // The characters are already limited, so comparing with 'A' shuts out just the digits at the
    // front; "_" and high bytes lie above it. The cast keeps high bytes from comparing as
    // negative. The name must not be empty, which checkName has made sure of.
    if (!std::ranges::all_of(name, allowed) || static_cast<unsigned char>(name.front()) < 'A')
        return err::kBadFileClassName;
    return 0;
}

int16_t ClassOperationRun::create() {
    // Undoes the sum that the caller made from base and kind.
    const auto kind = static_cast<Kind>(m_code - kCreateBase);
    if (!m_name) {
        operationHost().openClassNameDialog(m_code, m_ref);
        return 0;
    }
    if (const int16_t refused = checkName(*m_name); refused != 0) return refused;
    std::string name = *m_name;
    // Three conditions together: the caller did not ask to skip the check, the library's
    // preference flag is clear, and the host wants file class names checked.
    const bool check = !m_skipCheck && libraryPrefFlag2Clear(m_ref.library) && operationHost().checksFileClassNames();
    if (kind == Kind::File && check) {
        if (const int16_t refused = checkFileClassName(name); refused != 0) return refused;
        // The library would keep a second class of the name that its blanks became.
        if (const int16_t refused = checkName(name); refused != 0) return refused;
    }
    ClassNumber number = 0;
    if (const DataFileError error = library().createClass(name, kind, number); error != DataFileError::None)
        return static_cast<int16_t>(error);
    // Set only after the library has made the class, so a failure leaves the caller's reference as
    // it was.
    m_ref.number = number;
    if (kind == Kind::File) registerFileClass(library(), library().fileClassRecord(number));
    m_use = Use::Changed;
    return 0;
}

int16_t ClassOperationRun::rename() {
    if (!m_name) {
        operationHost().openClassNameDialog(m_code, m_ref);
        return 0;
    }
    if (m_name->empty()) return err::kNoName;
    // Copied before the name changes, because the slot, the way back and the references all need
    // the old one.
    const std::string old(library().className(m_ref.number).view());
    if (old.empty()) return err::kNoClass;
    // The same name is a success that changes nothing and leaves no entry among the recent
    // classes.
    if (*m_name == old) return 0;
    const auto other = library().findClass(*m_name, {.includeOrdinary = true, .includeAll = true});
    // Finding the class itself is no clash; only another number refuses the name.
    if (other && other->number != m_ref.number) return err::kNameTaken;
    if (const DataFileError error = library().renameClass(m_ref.number, *m_name); error != DataFileError::None)
        return static_cast<int16_t>(error);
    if (classKind() == Kind::File) {
        // A file class also has a slot under its name, and the two must agree. If the slot cannot
        // follow, the class gets its old name back and the slot's error is returned; the result of
        // going back is ignored.
        if (const DataFileError error = renameFileClassSlot(library(), m_ref.number, old);
            error != DataFileError::None) {
            (void)library().renameClass(m_ref.number, old);
            return static_cast<int16_t>(error);
        }
        registerFileClass(library(), m_ref.number);
    }
    // Windows hear of the name only after class and slot both have it, so they are not told of one
    // that was taken back.
    operationHost().classRenamed(m_ref);
    m_use = Use::Renamed;
    if (m_code == kRenameWithReferences) {
        const int16_t error = operationHost().renameReferences(m_ref, old);
        // Declined counts as success. The class keeps its new name whatever the renaming of
        // references answers.
        if (error != 0 && error != static_cast<int16_t>(DataFileError::Declined)) return error;
    }
    return 0;
}

int16_t ClassOperationRun::describe() {
    // May be set before the outcome is known, because run() returns on an error before it reads
    // this.
    m_use = Use::Changed;
    return static_cast<int16_t>(library().setClassDescription(m_ref.number, m_name.value_or(std::string())));
}

int16_t ClassOperationRun::duplicate() {
    if (isHidden()) return shown(err::kHidden);
    if (!m_name) {
        operationHost().openClassNameDialog(m_code, m_ref);
        return 0;
    }
    if (const int16_t refused = checkName(*m_name); refused != 0) return refused;
    // The copy's description is made from the name of the class it came from, so the name is kept
    // before m_ref moves on.
    const std::string source(library().className(m_ref.number).view());
    ClassNumber copy = 0;
    if (const DataFileError error = duplicateClass(library(), m_ref.number, *m_name, copy);
        error != DataFileError::None)
        return static_cast<int16_t>(error);
    (void)library().setClassDescription(copy, fillText(kDuplicateDescription, source).view());
    // From here classKind() reads the copy, and the caller's reference stays at it.
    m_ref.number = copy;
    if (classKind() == Kind::File) registerFileClass(library(), copy);
    m_use = Use::Changed;
    return 0;
}

// Makes its refusals first, then takes away what still points at the class, and deletes last. The
// plain code refuses a class that is hidden, shown in a window or installed as a menu; the closing
// code closes or removes instead. A running method stops both.
int16_t ClassOperationRun::remove() {
    const bool temporary = Library::isTemporaryClass(m_ref.number);
    if (!library().classExists(m_ref.number) && !temporary) return err::kNoClass;
    // Read while the class still exists, since the steps after the deletion depend on it.
    const Kind kind = classKind();
    const bool closing = m_code == kDeleteClosingWindows;
    if (!closing && isHidden()) return shown(err::kHiddenDelete);
    // Must come before the windows are closed, so that this refusal leaves them open.
    if (operationHost().isMethodRunning(m_ref)) return err::kMethodRunning;
    if (closing)
        operationHost().closeAllWindows(m_ref);
    else if (operationHost().hasOpenWindows(m_ref))
        return err::kWindowOpen;
    // A file class goes only with the closing code. With windows open, the plain code has already
    // answered kWindowOpen above.
    if (kind == Kind::File && !closing) return err::kFileClassNeedsClosing;
    if (kind == Kind::Menu && operationHost().isMenuInstalled(m_ref)) {
        if (!closing) return err::kMenuInstalled;
        operationHost().removeInstalledMenu(m_ref, false);
    }
    // A number has meaning only within its library, so both must agree.
    const auto sameClass = [&](const ClassRef& other) {
        return other.library == m_ref.library && other.number == m_ref.number;
    };
    // Keeps the application from holding a current class that is about to go; likewise for the
    // search class below.
    if (kind == Kind::Report && sameClass(operationHost().currentClassItems()))
        operationHost().setCurrentClassItems({});
    if (kind == Kind::RowTable && sameClass(operationHost().currentFileClass()))
        operationHost().setCurrentFileClass({});
    const bool lock = kind == Kind::File && !temporary;
    // Taken before any data or the class is removed, so a refused lock leaves the class in the
    // library. Temporary classes need no lock.
    if (lock && library().lockFile() != DataFileError::None) return err::kDataFileLocked;
    operationHost().classDeleted(m_ref);
    DataClient& client = library().client();
    // The client's data for the class goes before the class does, while its number still stands
    // for it.
    client.dropClassData(makeScopeRef(m_ref.library, static_cast<int32_t>(m_ref.number)), kClassDataGroup);
    if (kind == Kind::File) client.removeClass({.library = m_ref.library}, static_cast<int32_t>(m_ref.number));
    DataFileError error = DataFileError::None;
    // A temporary class is let go of, not deleted through the library.
    if (temporary)
        forgetClassInUse(m_ref);
    else
        error = library().deleteClass(m_ref.number);
    // There must be no return between taking the lock and this line, which is why a failed
    // deletion is kept in error until here.
    if (lock) library().unlockFile(false);
    return static_cast<int16_t>(error);
}

/// A temporary library, the working copy of an ad hoc report, is designed whatever the runtime permits.
bool isTemporaryLibrary(const Library& library) {
    // Another sort of library makes the cast null and counts as not temporary.
    const auto* file = dynamic_cast<const LibraryFile*>(&library);
    return file && file->isTemporary();
}

int16_t ClassOperationRun::design() {
    const Kind kind = classKind();
    // Row tables pass this and the two checks below. For other kinds the order decides the answer:
    // missing permission comes before a protecting open mode, and that before a hidden class.
    if (kind != Kind::RowTable && !operationHost().designPermitted(library()) && !isTemporaryLibrary(library()))
        return err::kNotAvailable;
    if (kind != Kind::RowTable) {
        if (operationHost().openModeProtects(library(), kind)) return shown(err::kOpenModeProtects);
        if (isHidden()) return shown(err::kHidden);
    }
    if (m_code == kDesignAlone || m_code == kMethodDesignAlone) operationHost().closeOtherDesignWindows(m_ref);
    constexpr int kMethodEditor = 200;
    if (m_code == kMethodDesign || m_code == kMethodDesignAlone) {
        // Windows and menus are the kinds with method design; the plain design code leads a menu
        // to the same editor through the table below.
        if (kind != Kind::Window && kind != Kind::Menu) return err::kNoMethodDesign;
        operationHost().postOpenClass(m_ref, kMethodEditor, m_position);
        m_use = Use::Changed;
        return 0;
    }
    struct Editor {
        Kind kind;
        int code;
    };
    constexpr Editor kEditors[] = {{Kind::File, 300},
                                   {Kind::Window, 400},
                                   {Kind::Report, 500},
                                   {Kind::RowTable, 600},
                                   {Kind::Menu, kMethodEditor}};
    const auto* editor = std::ranges::find_if(kEditors, [&](const Editor& e) { return e.kind == kind; });
    // A kind without an editor here succeeds with nothing opened and nothing noted.
    if (editor == std::end(kEditors)) return 0;
    // Made current before the event is posted, so that it already holds when the editor opens.
    if (kind == Kind::Report) operationHost().setCurrentClassItems(m_ref);
    if (kind == Kind::RowTable) operationHost().setCurrentFileClass(m_ref);
    operationHost().postOpenClass(m_ref, editor->code, m_position);
    m_use = Use::Changed;
    return 0;
}

// The code is ten times the kind, so a kind with value 3 runs operation 30. That is a full run of
// the dispatcher on the same reference: it shows its own message and notes the recent use, and
// m_use stays empty here so that nothing is noted twice.
int16_t ClassOperationRun::byDefault() {
    const int code = static_cast<int>(classKind()) * 10;
    return doClassOperation(m_ref, code, m_name, m_position, false);
}

int16_t ClassOperationRun::openDataWindow() {
    operationHost().openDataWindow(m_ref, m_position);
    return 0;
}

int16_t ClassOperationRun::openInstance() {
    constexpr int kInstance = 700;
    operationHost().postOpenClass(m_ref, kInstance, m_position);
    m_use = Use::Opened;
    return 0;
}

int16_t ClassOperationRun::closeInstances() {
    // An empty reference asks the host for the windows of every class.
    operationHost().closeInstances(m_code == kCloseAllInstances ? ClassRef{} : m_ref);
    return 0;
}

int16_t ClassOperationRun::print() {
    // Without a data file to read, the report run itself has the data file opened first, and only once.
    operationHost().setCurrentClassItems(m_ref);
    operationHost().postOpenClass(m_ref, OpenClassEvent::kReportRun, m_position);
    return 0;
}

int16_t ClassOperationRun::output() {
    // Refused before the class is made current, so the earlier current class stays.
    if (isHidden()) return shown(err::kHidden);
    constexpr int kFirstOutputCode = 610, kSecondOutputCode = 620;
    operationHost().setCurrentClassItems(m_ref);
    operationHost().postOpenClass(m_ref, m_code == kFirstOutput ? kFirstOutputCode : kSecondOutputCode, m_position);
    return 0;
}

int16_t ClassOperationRun::makeCurrentForItems() {
    operationHost().setCurrentClassItems(m_ref);
    return 0;
}

int16_t ClassOperationRun::makeSearchClass() {
    operationHost().setCurrentFileClass(m_ref);
    return 0;
}

int16_t ClassOperationRun::clearSearchClass() {
    operationHost().setCurrentFileClass({});
    return 0;
}

int16_t ClassOperationRun::installMenu() {
    operationHost().installMenu(m_ref);
    return 0;
}

int16_t ClassOperationRun::removeMenu() {
    if (m_code == kRemoveMenu)
        operationHost().removeInstalledMenu(m_ref, false);
    else
        operationHost().removeInstalledMenu({}, m_code == kRemoveAllMenus);
    return 0;
}

int16_t ClassOperationRun::closeDesign() {
    operationHost().closeDesignWindows(m_code == kCloseAllDesign ? ClassRef{} : m_ref);
    return 0;
}

}  // namespace

// The reference is both input and output, and it must outlive the call, since the run keeps only a
// reference to it.
int16_t doClassOperation(ClassRef& ref, int code, const std::optional<std::string>& name, int position,
                         bool skipCheck) {
    return ClassOperationRun(ref, code, name, position, skipCheck).run();
}

int16_t formatClassMessage(int16_t message, Library& library, ClassNumber number) {
    const CountedString text = fillText(TextId{message}, library.className(number).view());
    // Emptied because the return value is 101: run() would otherwise show a message left over from
    // earlier work on top of this one.
    preparedMessage() = {};
    operationHost().showMessage(message, text.view());
    return err::kShown;
}

}  // namespace pardo
