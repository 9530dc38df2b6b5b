/*
 * Leads from a chosen file class to a generated window or report class. The chooser and the two
 * commands both end in openDefaultBuilder; the chooser passes no class name, while a command may
 * pass one and marks the window as opened by command. Each builder keeps its state in settings
 * records and m_layout, and moves it to and from the screen with fillControls and readControls.
 * accepted() must read the controls first, because the generator works from the records and not
 * from the screen. New file classes are made separately, within one update of the library.
 */
#include "runtime/builtin/builders/DefaultBuilders.h"

#include <utility>
#include <vector>

#include "runtime/builtin/builders/DefaultMethods.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ClassOperations.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr int16_t kDone = 0;
constexpr int16_t kNotDone = 1;

// Added to a field's control number, this gives the number of its label, so a field and its label
// can be hidden together.
constexpr int32_t kNameLabel = 900;
constexpr int32_t kNoClassName = 8180;
constexpr int32_t kNoFileClass = 8190;
constexpr int32_t kLibraryBusy = 1028;

constexpr TextId kWindowPrefix{957};
constexpr TextId kReportPrefixA{958};
constexpr TextId kReportPrefixB{959};
constexpr TextId kSizableCaption{3293};
constexpr TextId kMovableCaption{3294};
constexpr TextId kNewClassTitle{1544};
constexpr TextId kFileClassWord{1511};
/// The four texts of the report builder's records: the first differs between A and B.
constexpr TextId kReportTextsA[] = {TextId{983}, TextId{954}, TextId{953}, TextId{952}};
constexpr TextId kFirstReportTextB{984};

const BuiltInWindowRow kChooserRows[] = {
    {.windowId = FileClassChooserWindow::kWindowChooser, .templateId = 3600, .owner = OwnerRule::None},
    {.windowId = FileClassChooserWindow::kReportChooser, .templateId = 3700, .owner = OwnerRule::None},
};
const BuiltInWindowRow kNewFileClassRow{.windowId = NewFileClassWindow::kWindowId, .templateId = 1510};
const BuiltInWindowRow kWindowBuilderRow{.windowId = DefaultWindowBuilder::kWindowId, .templateId = 3800};
const BuiltInWindowRow kReportBuilderRow{.windowId = DefaultReportBuilder::kWindowId, .templateId = 3900};

/// The window builder's layout of the new window: margins, widths and spacing in pixels.
constexpr std::array<int16_t, 9> kWindowLayout = {15, 480, -1, 10, 0, 0, 10, 5, 68};
/// P5 of the window builder keeps what it was.
constexpr size_t kKeptWindowParameter = 4;
/// The report builder's layout: across in thousandths of an inch, down in lines.
constexpr std::array<int16_t, 9> kReportLayout = {15, 5000, -1, 0, 1000, 1, 0, 0, 0};

/// The window builder's check boxes in the order of its option bytes, and the class style bits each stands for.
constexpr int32_t kOptionBoxes[] = {63, 61, 62, 64, 65, 66};
// Box 62 stands for two bits together; readExistingOptions checks it when either one is set.
constexpr uint16_t kStyleOf61 = 0x100, kStylesOf62 = 0x200 | 0x800, kStyleOf63 = 0x400, kStyleOf64 = 0x4000;
constexpr int32_t kBox61 = 61, kBox62 = 62, kBox63 = 63, kBox64 = 64, kBox65 = 65, kBox66 = 66;
constexpr int32_t kKind37 = 37, kKind38 = 38, kKind41 = 41;
constexpr int32_t kKindButtons[] = {37, 38, 39, 40, 41};
constexpr int32_t kLayoutButtons[] = {45, 46, 47, 48, 49};
/// The report builder's check boxes for options 1 to 4 of the shown record.
constexpr int32_t kReportBoxes[] = {61, 63, 62, 64};
constexpr int32_t kReportTexts = 4;

std::string cutTo(std::string text, size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

std::string trimmed(std::string_view text) {
    return std::string(withoutSpaces(text, true, true));
}

// The prefix counts towards the limit, so a long name loses its end and not the prefix.
std::string prefixed(TextId prefix, std::string_view name) {
    return cutTo(std::string(resourceText(prefix)) + std::string(name), GeneratorSettings::kNameLength);
}

// Any id other than the report chooser's gets the window chooser's row.
const BuiltInWindowRow& chooserRow(int32_t windowId) {
    return windowId == FileClassChooserWindow::kReportChooser ? kChooserRows[1] : kChooserRows[0];
}

}  // namespace

// The file-class chooser.

void FileClassChooserWindow::fill() {
    auto* list = dynamic_cast<ListField*>(&control(kList));
    if (!list || !library()) return;
    // Updating is off while the lines change and the list is refreshed once at the end; without
    // the second call it would stay off.
    list->setUpdateMode(false);
    list->clear();
    int32_t line = 0;
    // The search starts from 0 and then continues from the number last found, until nothing is
    // returned. That number is stored with the line.
    for (auto found = library()->findClassOfKind(0, LibraryClassKind::File, {}); found;
         found = library()->findClassOfKind(found->number, LibraryClassKind::File, {}))
        (void)list->insertLine(++line, found->name.view(), static_cast<int32_t>(found->number));
    // An empty list gets no current line, and its default button is disabled below.
    if (line > 0) list->setCurrentLine(1);
    list->setUpdateMode(true);
    list->refresh();
    enableControl(WindowAction::kDefaultButton, line > 0);
}

// Filling at each activation lets a class made in the new-file-class window appear when the
// chooser comes back to the front. The choice then returns to the first line.
void FileClassChooserWindow::activationChanged(bool active) {
    if (active) fill();
}

bool FileClassChooserWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.isClickOn(kNewFileClass)) {
        (void)openWindow<NewFileClassWindow>(kNewFileClassRow, library());
        return true;
    }
    if (!action.accepts()) return false;
    const auto* list = dynamic_cast<ListField*>(&control(kList));
    const int32_t line = list ? list->currentLine() : 0;
    // Without a chosen line the window beeps and stays open.
    if (line < 1 || !library()) {
        beep();
        return true;
    }
    // The name, the kind of builder and the library are taken before closeWindow, so that nothing
    // is read from this window once it has closed.
    const std::string fileClass = list->lineText(line);
    const bool report = row().windowId == kReportChooser;
    Library& target = *library();
    closeWindow();
    (void)openDefaultBuilder(report, target, fileClass, std::nullopt, false);
    return true;
}

int16_t openFileClassChooser(int32_t windowId, Library* library) {
    if (!library) return kNotDone;
    return BuiltInWindow::openWindow<FileClassChooserWindow>(chooserRow(windowId), library) ? kDone : kNotDone;
}

// The new file class.

void NewFileClassWindow::build() {
    constexpr int32_t kHidden = 10;
    constexpr size_t kLongestName = 255;
    showControl(kHidden, false);
    if (auto* name = dynamic_cast<TextField*>(&control(kName))) name->setMaxLength(kLongestName);
    if (NativeWindow* native = nativeWindow())
        native->setTitle(fillText(kNewClassTitle, resourceText(kFileClassWord)).view());
}

bool NewFileClassWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (!action.is(WindowAction::Kind::Accept)) return false;
    // After a failure the window stays open with what was typed, ready for another try.
    if (makeFileClass()) closeWindow();
    return true;
}

// The result is true only when the class was created, described and designed without error. An
// empty name is turned away before the library is asked for an update.
bool NewFileClassWindow::makeFileClass() {
    const std::string name = controlText(kName);
    if (name.empty() || !library()) {
        beep();
        return false;
    }
    Library& target = *library();
    // Once this succeeds, each path must reach endUpdate below; an early return added in between
    // would leave the update open.
    if (!target.beginUpdate()) {
        alertMessage(kLibraryBusy);
        return false;
    }
    int16_t error = 0;
    if (target.findClass(name, {.includeOrdinary = true, .includeAll = true})) {
        error = ClassGenerator::kNameInUse;
    } else {
        // The three operations share this reference, which starts with number 0. Each later one
        // runs only if those before it gave 0, so the first error is the one reported.
        ClassRef made{&target, 0};
        const std::string description = cutTo(controlText(kDescription), kLongestDescription);
        error = doClassOperation(made, class_operation::kCreateBase + static_cast<int>(LibraryClassKind::File), name);
        if (error == 0) error = doClassOperation(made, class_operation::kDescribe, description);
        if (error == 0) error = doClassOperation(made, class_operation::kDesignAlone);
    }
    target.endUpdate();
    if (error != 0 && error != class_operation_error::kShown) alertMessage(error);
    return error == 0;
}

// The window builder.

DefaultWindowBuilder::DefaultWindowBuilder(const BuiltInWindowRow& row, Library* library, std::string fileClass,
                                           std::optional<std::string> givenName, bool openedByCommand)
    : ClassBuilderWindow(row, library, openedByCommand), m_nameGiven(givenName.has_value()) {
    // m_workText holds the name at full length and className the cut one. `fileClass` is moved
    // from only at its last use, so the lines that copy it must stay above that.
    m_workText = givenName ? std::move(*givenName) : std::string(resourceText(kWindowPrefix)) + fileClass;
    m_sourceText = fileClass;
    GeneratorSettings& settings = record(0);
    settings.sourceClass = std::move(fileClass);
    settings.className = cutTo(m_workText, GeneratorSettings::kNameLength);
    m_layout.layoutChoice = kLayoutButtons[0];
    // Must follow the assignment of m_workText, which is the name it looks up.
    readExistingOptions();
}

// When a window class of this name already exists, the check boxes start from its options. A class
// of another kind with that name, or no class at all, leaves the layout's defaults.
void DefaultWindowBuilder::readExistingOptions() {
    if (!library()) return;
    const auto existing = library()->findClass(m_workText, {.includeOrdinary = true, .includeAll = true});
    if (!existing || existing->kind != LibraryClassKind::Window) return;
    ItemList items(*library(), existing->number, false);
    const ClassFlags flags = items.getClassFlags();
    // Any one of the given bits is enough: for box 62 the mask is 0xA00, so a style of 0x800 alone
    // gives 1.
    const auto has = [&](uint16_t bits) -> uint8_t { return (flags.style & bits) != 0 ? 1 : 0; };
    // The order must be that of kOptionBoxes (63, 61, 62, 64, 65, 66), since fillControls and
    // readControls pair options and boxes by index.
    m_layout.options = {has(kStyleOf63),
                        has(kStyleOf61),
                        has(kStylesOf62),
                        has(kStyleOf64),
                        static_cast<uint8_t>(flags.values[0]),
                        static_cast<uint8_t>(flags.values[1])};
}

void DefaultWindowBuilder::build() {
    // Hidden, the field still carries the given name: fillControls writes it and readControls
    // reads it back.
    if (m_nameGiven) {
        showControl(kClassName, false);
        showControl(kClassName + kNameLabel, false);
    }
    fillControls();
}

void DefaultWindowBuilder::fillControls() {
    setControlText(kSource, m_sourceText);
    setControlText(kClassName, record(0).className);
    for (size_t i = 0; i < std::size(kOptionBoxes); ++i) setChecked(kOptionBoxes[i], m_layout.options[i] != 0);
    checkButton(kLayoutButtons, m_layout.layoutChoice);
    checkButton(kKindButtons, m_kindChoice);
}

void DefaultWindowBuilder::readControls() {
    m_sourceText = cutTo(controlText(kSource), GeneratorSettings::kTextLength);
    record(0).sourceClass = m_sourceText;
    record(0).className = cutTo(controlText(kClassName), GeneratorSettings::kNameLength);
    for (size_t i = 0; i < std::size(kOptionBoxes); ++i) m_layout.options[i] = isChecked(kOptionBoxes[i]) ? 1 : 0;
    // 0 means that no button of the group is checked; the earlier choice then stays, here and for
    // the kind below.
    if (const int32_t chosen = checkedButton(kLayoutButtons)) m_layout.layoutChoice = static_cast<int16_t>(chosen);
    if (const int32_t chosen = checkedButton(kKindButtons)) m_kindChoice = chosen;
}

// Fits the boxes to the chosen kind. Kind 37 shows all six, with the sizable caption on box 62;
// kinds 38 and 41 show only 61 and 62, with the movable caption; kinds 39 and 40 show none.
void DefaultWindowBuilder::updateControls() {
    const bool a = isChecked(kKind38);
    const bool b = isChecked(kKind37);
    const bool c = b || isChecked(kKind41);
    if (c || a) setControlText(kBox62, resourceText(b ? kSizableCaption : kMovableCaption));
    showControl(kBox61, c || a);
    showControl(kBox62, c || a);
    // In kind 38, box 61 cannot stay checked without box 62.
    if (a && !isChecked(kBox62)) setChecked(kBox61, false);
    enableControl(kBox61, true);
    showControl(kBox63, b);
    if (b) {
        const bool on61 = isChecked(kBox61);
        // In kind 37, box 64 depends on box 61: without 61 it is cleared and disabled.
        if (!on61) setChecked(kBox64, false);
        showControl(kBox64, true);
        enableControl(kBox64, on61);
    } else {
        // Hiding alone would not be enough, because readControls also reads hidden boxes and would
        // pass the old check on to the options.
        setChecked(kBox64, false);
        showControl(kBox64, false);
    }
    showControl(kBox65, b);
    showControl(kBox66, b);
}

bool DefaultWindowBuilder::handleAction(const WindowAction& action, Event& event, EventSlot& slot) {
    const auto inRange = [&](int32_t first, int32_t last) {
        return action.is(WindowAction::Kind::Click) && action.control >= first && action.control <= last;
    };
    if (action.is(WindowAction::Kind::Click) && action.control >= kFirstOption && action.control <= kLastOption)
        checkBoxClicked(action.control);
    // The clicked button must be checked before readControls runs below, because that takes the
    // choice from the button's state.
    if (inRange(kFirstKind, kLastKind)) checkButton(kKindButtons, action.control);
    if (inRange(kLayoutButtons[0], kLayoutButtons[std::size(kLayoutButtons) - 1]))
        checkButton(kLayoutButtons, action.control);
    // Leaving a field or clicking one of these controls sends the values through the records and
    // back, so a name that is too long appears on the screen as it was cut.
    if (action.is(WindowAction::Kind::LeftForwards) || inRange(kSource, kSource) || inRange(kClassName, kClassName) ||
        inRange(kFirstKind, kLastOption)) {
        readControls();
        fillControls();
        return true;
    }
    // Accept and cancel are among the actions left for the base class, which calls accepted() and
    // closes the window.
    return ClassBuilderWindow::handleAction(action, event, slot);
}

void DefaultWindowBuilder::accepted() {
    readControls();
    setCurrentRecord(0);
    // The table's fifth entry is not used: if that parameter was 7, it is 7 again after the copy,
    // while the other eight come from kWindowLayout.
    const int16_t kept = m_layout.parameters[kKeptWindowParameter];
    m_layout.parameters = kWindowLayout;
    m_layout.parameters[kKeptWindowParameter] = kept;
    const int32_t error = generate(GeneratedKind::Window);
    // After the alert the base class still ends the pending state, so the window closes on failure
    // too.
    if (error != 0) {
        alertMessage(error);
        return;
    }
    classMade(targetClass(), true);
}

// The call names the namespace because the plain name would find this member first. Its result is
// dropped.
void DefaultWindowBuilder::addDefaultWindowMethods(Library& library, ClassNumber made) {
    (void)pardo::addDefaultWindowMethods(ClassRef{&library, made});
}

// The report builder.

DefaultReportBuilder::DefaultReportBuilder(const BuiltInWindowRow& row, Library* library, std::string fileClass,
                                           std::optional<std::string> givenName, bool openedByCommand)
    : ClassBuilderWindow(row, library, openedByCommand), m_nameGiven(givenName.has_value()) {
    m_sourceText = fileClass;
    // Both records are prepared at once, so switching between A and B needs no further setup. They
    // differ in their first text and, unless a name was given, in the prefix of the class name. A
    // given name is copied and not moved, because both records need it.
    for (size_t which = 0; which < 2; ++which) {
        GeneratorSettings& settings = record(which);
        for (size_t text = 0; text < settings.texts.size(); ++text)
            settings.texts[text] = resourceText(text == 0 && which == 1 ? kFirstReportTextB : kReportTextsA[text]);
        settings.options = {true, true, true, true};
        settings.sourceClass = fileClass;
        settings.className = givenName ? cutTo(*givenName, GeneratorSettings::kNameLength)
                                       : prefixed(which == 0 ? kReportPrefixA : kReportPrefixB, fileClass);
    }
    m_layout.parameters = kReportLayout;
}

void DefaultReportBuilder::fillControls() {
    if (m_nameGiven) {
        showControl(kClassName, false);
        showControl(kClassName + kNameLabel, false);
    }
    const GeneratorSettings& settings = record(m_shown);
    for (int32_t text = 0; text < kReportTexts; ++text)
        setControlText(kFirstText + text, settings.texts[static_cast<size_t>(text)]);
    setControlText(kClassName, settings.className);
    for (size_t i = 0; i < std::size(kReportBoxes); ++i) setChecked(kReportBoxes[i], settings.options[i]);
    setChecked(kShowA, m_shown == 0);
    setChecked(kShowB, m_shown == 1);
}

void DefaultReportBuilder::readControls() {
    GeneratorSettings& settings = record(m_shown);
    for (int32_t text = 0; text < kReportTexts; ++text)
        settings.texts[static_cast<size_t>(text)] =
            cutTo(controlText(kFirstText + text), GeneratorSettings::kTextLength);
    settings.className = cutTo(controlText(kClassName), GeneratorSettings::kNameLength);
    for (size_t i = 0; i < std::size(kReportBoxes); ++i) settings.options[i] = isChecked(kReportBoxes[i]);
}

// The order matters: readControls stores into the record that m_shown names. Were m_shown changed
// first, the texts typed for A would land in B and then be shown as B's.
void DefaultReportBuilder::show(size_t which) {
    readControls();
    m_shown = which;
    fillControls();
}

// Boxes 62 and 63 can be used only while 61 is checked; disabling them leaves their checks as they
// are.
void DefaultReportBuilder::updateControls() {
    const bool headings = isChecked(kBox61);
    enableControl(kBox62, headings);
    enableControl(kBox63, headings);
}

bool DefaultReportBuilder::handleAction(const WindowAction& action, Event& event, EventSlot& slot) {
    if (action.is(WindowAction::Kind::Click)) {
        if (action.control >= kBox61 && action.control <= kBox64) checkBoxClicked(action.control);
        if (action.control == kShowA && m_shown == 1) show(0);
        if (action.control == kShowB && m_shown == 0) show(1);
        // This also handles a click on the record already shown: nothing is switched, but both
        // buttons are set again, so exactly one of them stays checked.
        if (action.control == kShowA || action.control == kShowB) {
            setChecked(kShowA, m_shown == 0);
            setChecked(kShowB, m_shown == 1);
            return true;
        }
    }
    return ClassBuilderWindow::handleAction(action, event, slot);
}

void DefaultReportBuilder::accepted() {
    readControls();
    // Only the record on the screen is generated; what was entered in the other one is not used.
    setCurrentRecord(m_shown);
    m_layout.parameters = kReportLayout;
    const int32_t error = generate(GeneratedKind::Report);
    if (error != 0) {
        alertMessage(error);
        return;
    }
    // With false the report class is not opened; a command still gets its flag set.
    classMade(targetClass(), false);
}

ClassBuilderWindow* openDefaultBuilder(bool report, Library& library, std::string fileClass,
                                       std::optional<std::string> givenName, bool openedByCommand) {
    if (report)
        return BuiltInWindow::openWindow<DefaultReportBuilder>(kReportBuilderRow, &library, std::move(fileClass),
                                                               std::move(givenName), openedByCommand);
    return BuiltInWindow::openWindow<DefaultWindowBuilder>(kWindowBuilderRow, &library, std::move(fileClass),
                                                           std::move(givenName), openedByCommand);
}

// Commands 395 and 396.

BuilderRequest splitBuilderRequest(std::string_view text) {
    // "Orders/Summary" gives file class "Orders" and name "Summary". With "A/B/C" the scan first
    // takes "C" as the name, cuts to "A/B", then takes "B" and leaves "A", so the leftmost single
    // slash decides and "C" is lost. The first character is never taken as a separator: "/X" is a
    // file class as it stands.
    BuilderRequest request;
    std::string rest(text);
    // From the end down to the second character: each single "/" cuts off what follows it.
    for (size_t at = rest.size(); at-- > 1;) {
        if (rest[at] != '/') continue;
        // A doubled slash separates nothing and stays doubled in the result: "A//B/C" gives file
        // class "A//B" and name "C". Stepping back once more keeps its first slash from being
        // taken for a single one.
        if (rest[at - 1] == '/') {
            --at;
            continue;
        }
        request.name = trimmed(std::string_view(rest).substr(at + 1));
        rest.resize(at);
    }
    request.fileClass = trimmed(rest);
    return request;
}

namespace {

constexpr CommandNumber kMakeWindowClass = 395;
constexpr CommandNumber kMakeReportClass = 396;

int16_t makeDefaultClassCommand(CommandLine& line, const ItemScope& scope) {
    // Cleared first, so each early return leaves the flag false; classMade sets it once a class
    // exists. The command itself only opens the builder.
    execution().commandFlag = false;
    const CountedString text = line.getTextParameter(scope, true);
    if (text.empty()) return kNoClassName;
    BuilderRequest request = splitBuilderRequest(text.view());
    if (request.fileClass.empty()) return kNoClassName;
    const ClassResolution resolved =
        resolveClassName(request.fileClass, ClassRef{scope.library, 0}, scope, ClassNameOptions{});
    Library* library = resolved.owner.library;
    // The name must lead to a class of kind File; a class of another kind gets the same answer as
    // an unknown name.
    if (resolved.result != MethodError::None || !library ||
        library->classKind(resolved.owner.number) != LibraryClassKind::File)
        return kNoFileClass;
    // The builder gets the name as the library holds it, not as it was written in the command.
    std::string fileClass(library->className(resolved.owner.number).view());
    std::optional<std::string> givenName;
    // An empty name counts as none: "Orders/" opens the builder with the proposed name and a
    // visible name field.
    if (!request.name.empty()) givenName = std::move(request.name);
    const bool report = line.command() == kMakeReportClass;
    if (!openDefaultBuilder(report, *library, std::move(fileClass), std::move(givenName), true))
        return static_cast<int16_t>(MethodError::OutOfMemory);
    return kDone;
}

// One row covers both command numbers; the function tells them apart by line.command().
constexpr CommandRow kBuilderCommands[] = {
    {kMakeWindowClass, kMakeReportClass, makeDefaultClassCommand},
};

}  // namespace

void registerClassBuilderCommands() {
    static bool registered = false;
    // std::exchange returns the former value, so only the first call goes on to register the
    // family.
    if (std::exchange(registered, true)) return;
    command_table::registerFamily(kBuilderCommands);
}

}  // namespace pardo
