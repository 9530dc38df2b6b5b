/*
 * Edits the definitions of one file class: a list of fields, a list of indexes, and below them the
 * properties of the current field or index, depending on m_fieldMode. m_current is the field in
 * hand, 0 for none. What the user enters is checked and put into the definitions through a
 * short-lived view, and the lists and controls are then brought up to date. save() passes the
 * definitions on without writing while the editing goes on, and writes the class on the save
 * command and on closing. The editor owns the class from its constructor until it closes.
 */
#include "runtime/design/classes/fileclass/FileClassEditor.h"

#include "runtime/design/classes/EditorPlacement.h"

#include <algorithm>

#include "runtime/builtin/namechecks/NameChecks.h"
#include "runtime/builtin/options/OptionsWindows.h"
#include "runtime/builtin/typechoices/TypeChoices.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/design/classes/ClassEditorHost.h"
#include "runtime/design/classes/fileclass/ClassCheckEvent.h"
#include "runtime/design/classes/fileclass/EditorText.h"
#include "runtime/design/classes/fileclass/FileClassDialogs.h"
#include "runtime/design/classes/fileclass/FileClassLines.h"
#include "runtime/design/classes/fileclass/IndexRules.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/output/listings/ClassListings.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/ApplicationMenus.h"
#include "runtime/shell/app/LibraryPreferences.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

using namespace file_class_control;

/// The standard placement of the runtime's windows that the editor opens at.
constexpr int kEditorPlacement = 2;
constexpr TextId kTitleText{3000};
/// The working message while the open data files take the saved definitions.
constexpr TextId kFollowingText{12541};
constexpr TextId kMenuTitleText{3080};
constexpr TextId kFirstMenuItemText{15950};
constexpr TextId kFieldHeadings{3214};
constexpr TextId kFieldMarks{3215};
constexpr TextId kIndexHeadings{3216};
constexpr TextId kIndexMarks{3217};
constexpr size_t kFieldColumns = 7;
constexpr size_t kIndexColumns = 4;
constexpr int32_t kMenuNumber = 300;
constexpr int32_t kMenuPlace = 300;
/// The standard menus whose items follow the definitions of file classes.
constexpr int32_t kMenusAfterClosing[] = {113, 104};
constexpr int32_t kMaintenanceCommand = 1250;
/// Numbers above this are menu items, which carry 2300 on top of their command.
constexpr int32_t kMenuCommandFloor = 2000;
constexpr size_t kMaxNameLength = 255;
constexpr int32_t kMaxLength = 10000000;
/// The name column holds at least this many digits, and two more for the gap after it.
constexpr int kNarrowestNameColumn = 15;
constexpr int kNameColumnGap = 2;
/// Each list keeps at least this height while the divider is dragged.
constexpr int kLeastListHeight = 80;

constexpr int16_t kBadName = 1546;
constexpr int16_t kNameInUse = 1547;
constexpr int16_t kLockedClass = 1551;
constexpr int16_t kBadLength = 3001;
constexpr int16_t kRevertQuestion = 4002;

constexpr PlaceholderRow kPlaceholders[] = {{kFieldList, ControlFieldKind::List}, {kIndexList, ControlFieldKind::List}};
constexpr BuiltInWindowRow kEditorRow{.windowId = FileClassEditor::kWindowId,
                                      .templateId = 305,
                                      .opener = OpenerRule::Fresh,
                                      .owner = OwnerRule::None,
                                      .placeholders = kPlaceholders};

/// The controls that move down with the bottom edge.
constexpr int32_t kPropertyControls[] = {
    kName,          kType,    kLength,     kSubtype,     kDescription,      kOptionClear,  kOptionSet,
    kSecondOption,  kIndexed, kModeButton, kIndexName,   kIndexFields,      kKeyLength,    kIndexFlag,
    kComponentFlag, kMask,    kFirstLabel, kSecondLabel, kDescriptionLabel, kSubtypeLabel, kKeyLengthLabel};

// Any byte from 128 up counts as part of a name, so letters outside ASCII pass without regard to
// the encoding. A blank does not, which is why storeName() replaces blanks first.
bool isNameCharacter(unsigned char c) {
    constexpr unsigned char kFirstHighCharacter = 128;
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           c >= kFirstHighCharacter;
}

// An empty name passes because storeName() takes it as the wish to clear the definition. The first
// byte must not sort before 'A', which rules out digits: "1ST" fails, while "A1" and "_X" pass.
bool isValidName(std::string_view name) {
    if (name.empty()) return true;
    if (static_cast<unsigned char>(name.front()) < 'A') return false;
    return std::ranges::all_of(name, [](char c) { return isNameCharacter(static_cast<unsigned char>(c)); });
}

}  // namespace

// --- opening and closing ---

FileClassEditor::FileClassEditor(const BuiltInWindowRow& row, Library* library, ClassNumber number, int line)
    : BuiltInWindow(row, library), m_class(number), m_openLine(line) {
    (void)library->setClassOwner(number, OwnerRole::First, this);
}

// Covers an editor that goes without windowClosing(). After a normal close the menu is empty and
// m_released is set, so both steps do nothing.
FileClassEditor::~FileClassEditor() {
    installMenu(false);
    if (!std::exchange(m_released, true)) (void)library()->clearClassOwner(m_class, OwnerRole::First, this);
}

// Both library and number have to match, since a class number has a meaning only within its
// library.
FileClassEditor* FileClassEditor::findFor(const Library& library, ClassNumber number) {
    return findWindowObject<FileClassEditor>(
        [&](const FileClassEditor& editor) { return editor.library() == &library && editor.m_class == number; });
}

void openFileClassEditor(Library& library, ClassNumber number, int line) {
    if ((library.classFlags(number) & class_flag::kHidden) != 0) {
        alertMessage(kLockedClass, fillText(TextId{kLockedClass}, library.className(number).view()).view());
        return;
    }
    // A class has one editor at a time: an open one comes to the front and keeps its own current
    // line, so `line` counts for a new editor only.
    if (FileClassEditor* open = FileClassEditor::findFor(library, number)) {
        if (NativeWindow* native = open->nativeWindow()) native->bringToFront(true);
        return;
    }
    (void)BuiltInWindow::openWindow<FileClassEditor>(kEditorRow, &library, number, line);
}

// Neither list is given its text; it asks these callbacks for a line's text by number. The
// callbacks hold this editor, so the fields must not outlive it.
std::unique_ptr<ScreenObject> FileClassEditor::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                    const ScreenRect& rect) {
    const ControlFieldRequest request = placeholderRequest(placeholder, rect, PlaceholderFrame::BorderAndScroll);
    if (placeholder.control == kFieldList)
        return std::make_unique<DefinitionLinesField>(request, [this](int32_t line) { return fieldLineText(line); });
    return std::make_unique<DefinitionLinesField>(request, [this](int32_t line) { return indexLineText(line); });
}

void FileClassEditor::build() {
    const file_class_lines::Heading fields =
        file_class_lines::headingOf(resourceText(kFieldHeadings), resourceText(kFieldMarks), kFieldColumns);
    const file_class_lines::Heading indexes =
        file_class_lines::headingOf(resourceText(kIndexHeadings), resourceText(kIndexMarks), kIndexColumns);
    fieldList()->setHeading(fields.text);
    fieldList()->setStops(fields.stops);
    indexList()->setHeading(indexes.text);
    indexList()->setStops(indexes.stops);
    for (const int32_t id : {kName, kIndexName, kIndexFields})
        if (auto* text = dynamic_cast<TextField*>(&control(id))) text->setMaxLength(kMaxNameLength);
    notify(kUpperCaseNotice, 0, 0);
    // The notice re-reads the preference for the names of fields only; the index name takes it as the editor opens.
    if (auto* indexName = dynamic_cast<TextField*>(&control(kIndexName))) indexName->setUpperCase(upperCaseNames());
    // The type choices have to be in place before selectLine() below, because showing a definition
    // selects one of them.
    if (ComboField* types = combo(kType)) setDataTypeChoices(*types);

    // Height gained by the window goes to the field list; the divider, the index list and the
    // property controls move down with the bottom edge and keep their heights.
    fieldList()->setFloatFlags({.stretchRight = true, .stretchDown = true});
    for (const int32_t id : {kDivider, kIndexList}) control(id).setFloatFlags({.stretchRight = true, .moveDown = true});
    for (const int32_t id : kPropertyControls) control(id).setFloatFlags({.moveDown = true});
    // Taken before the window is placed, while it still has the size of its template; from here on
    // it is the least size that resize() allows.
    m_minWidth = rect().width();
    m_minHeight = rect().height();

    showClassName();
    setFieldMode(true);
    // The list has a line for every slot, defined or not, so a new field is made by typing a name
    // on an unused line.
    fieldList()->setLineCount(kSlotCount);
    fillIndexList();
    measureNameColumn();
    selectLine(std::max(m_openLine, 1));
    showDefinition();
    if (NativeWindow* native = nativeWindow())
        placeKeepingLaidOutSize(*native, kEditorPlacement, m_minWidth, m_minHeight);
}

void FileClassEditor::showClassName() {
    if (NativeWindow* native = nativeWindow())
        native->setTitle(std::string(fillText(kTitleText, library()->className(m_class).view()).view()));
}

// The order matters: save() returns at once when the class has been released, so it must come
// before the release below. The windows are redisplayed last, when the definitions are settled.
void FileClassEditor::windowClosing() {
    save(true, classEditorHost().checksDataFilesOnClose());
    installMenu(false);
    if (!std::exchange(m_released, true)) (void)library()->clearClassOwner(m_class, OwnerRole::First, this);
    // The open windows show their file fields in the new format.
    NativeWindow* cursor = nullptr;
    // The cursor starts at null and moves on by one window a call; windows of other kinds fail the
    // cast and are passed over.
    while (nextWindow(cursor))
        if (auto* instance = dynamic_cast<WindowInstance*>(cursor->windowObject())) instance->redisplayAllFields();
    for (const int32_t menu : kMenusAfterClosing) applicationMenus().refreshMenu(menu, true);
}

// `write` puts the class into the library file and lets the data files follow; `check` queues the
// comparison with the current data file. With both false the definitions are merely handed on,
// which suits calls made while the editing goes on. Nothing happens without a native window or
// after the class was released.
void FileClassEditor::save(bool write, bool check) {
    if (!nativeWindow() || m_released) return;
    library()->client().dropClassData({.library = library()}, static_cast<int32_t>(m_class));
    definitions()->save(write);
    if (write) {
        DataFileError error = library()->writeClassData(m_class, std::nullopt);
        // The check asks the user before the current data file follows; without it, the open data files follow now.
        if (error == DataFileError::None && !check) error = followInDataFiles();
        if (const auto shown = static_cast<int32_t>(error); shown >= editor_text::kFirstShownError) alertMessage(shown);
    }
    // Queued rather than run here, so that its question to the user comes after windowClosing()
    // has finished with the class.
    if (check) mainEventQueue().postBack(std::make_unique<ClassCheckEvent>(*library(), m_class));
}

DataFileError FileClassEditor::followInDataFiles() {
    showWorkingMessage(resourceText(kFollowingText), true);
    const DataFileError followed =
        library()->client().followClassDefinitions({.library = library()}, static_cast<int32_t>(m_class));
    // The message is closed before the result goes back, since save() may show an alert for it.
    workingMessage().close();
    return followed;
}

// Each call makes a new view, set to the current field when there is one. With m_current at 0 no
// field is selected, so the functions that store a field's properties test m_current before they
// write.
std::unique_ptr<ClassDefinitions> FileClassEditor::definitions() const {
    auto view = std::make_unique<ClassDefinitions>(*library(), m_class);
    if (m_current > 0) (void)view->select(m_current);
    return view;
}

void FileClassEditor::minimumSize(int& width, int& height) const {
    width = m_minWidth;
    height = m_minHeight;
}

// Raises a smaller size to the laid out one whoever asks for it, so the controls keep the room
// they were placed in.
void FileClassEditor::resize(int width, int height) {
    BuiltInWindow::resize(std::max(width, m_minWidth), std::max(height, m_minHeight));
}

// --- the lists ---

DefinitionLinesField* FileClassEditor::fieldList() const {
    return dynamic_cast<DefinitionLinesField*>(&control(kFieldList));
}

DefinitionLinesField* FileClassEditor::indexList() const {
    return dynamic_cast<DefinitionLinesField*>(&control(kIndexList));
}

ComboField* FileClassEditor::combo(int32_t id) const {
    return dynamic_cast<ComboField*>(&control(id));
}

std::string FileClassEditor::fieldLineText(int32_t line) const {
    ClassDefinitions view(*library(), m_class);
    if (line > view.count()) return std::to_string(line);
    (void)view.select(line);
    return file_class_lines::fieldLine(view, library());
}

std::string FileClassEditor::indexLineText(int32_t line) const {
    ClassDefinitions view(*library(), m_class);
    return file_class_lines::indexLine(view, line);
}

// Callers may pass 0 for "no line", as selectLine() does when no field was current before.
void FileClassEditor::redrawFieldLine(int line) {
    if (line >= 1) fieldList()->redrawLine(line);
}

void FileClassEditor::fillIndexList() {
    indexList()->setLineCount(ClassDefinitions(*library(), m_class).indexCount());
}

void FileClassEditor::refillLists() {
    fieldList()->setLineCount(kSlotCount);
    fillIndexList();
    measureNameColumn();
    if (m_current >= 1) fieldList()->setCurrentLine(m_current);
}

// Makes the name column wide enough for the longest name and shifts the columns to its right. It
// runs over all definitions, so it belongs after a name has changed or the lists were refilled,
// not in the drawing of a line.
void FileClassEditor::measureNameColumn() {
    DefinitionLinesField& list = *fieldList();
    int widest = list.widthInDigits(std::string(kNarrowestNameColumn, '0'));
    ClassDefinitions view(*library(), m_class);
    for (int n = 1; n <= view.count(); ++n) {
        (void)view.select(n);
        widest = std::max(widest, list.widthInDigits(view.getName(true)));
    }
    const int column = widest + kNameColumnGap;
    // An unchanged width leaves the list's stops alone.
    if (column == m_nameColumn) return;
    // Starts from the stops of the resource texts and not from those in use, so that the shifts of
    // earlier calls do not add up.
    std::vector<int> stops =
        file_class_lines::headingOf(resourceText(kFieldHeadings), resourceText(kFieldMarks), kFieldColumns).stops;
    constexpr size_t kNameStop = 1;
    // The stop after the name has to land at name stop + column. With stops of 4 and 20 and a
    // column of 22, the shift is 4 + 22 - 20 = 6, and the later stops move from 20 to 26 and so
    // on. A narrow column gives a negative shift; with fewer than three stops nothing moves.
    const int moved = stops.size() > kNameStop + 1 ? stops[kNameStop] + column - stops[kNameStop + 1] : 0;
    for (size_t n = kNameStop + 1; n < stops.size(); ++n) stops[n] += moved;
    m_nameColumn = column;
    list.setStops(std::move(stops));
}

void FileClassEditor::selectLine(int line) {
    line = std::clamp(line, 1, kSlotCount);
    fieldList()->setCurrentLine(line);
    // Choosing the current line again refreshes nothing. A caller that needs the properties shown
    // anew calls showDefinition() itself or sets m_current to 0 first.
    if (line == m_current) return;
    const int old = m_current;
    m_current = line;
    redrawFieldLine(old);
    redrawFieldLine(line);
    showDefinition();
}

// --- showing ---

void FileClassEditor::showDefinition() {
    // One view serves all three steps. The name, type and length are left out in index mode, where
    // setFieldMode() has hidden their controls.
    auto view = definitions();
    showOptions(*view);
    showIndexProperties(*view);
    if (m_fieldMode) showFieldProperties(*view);
}

void FileClassEditor::showOptions(ClassDefinitions& view) {
    const ClassDefinitions::FieldOptions options = view.getFieldOptions();
    // The first option is a pair of radio buttons, one for each state; the second is a single
    // check box.
    checkButton(std::array{kOptionClear, kOptionSet}, options.first ? kOptionSet : kOptionClear);
    setChecked(kSecondOption, options.second);
}

void FileClassEditor::showFieldProperties(ClassDefinitions& view) {
    setControlText(kName, view.getName(true));
    setControlText(kDescription, view.getDescription(true));
    const TypeDesc type = view.getType().type;
    setControlText(kLength, std::to_string(type.length));
    const TypeChoices choices = choicesFromType(type);
    // The choices on show are remembered: storeType() compares against them to see whether the
    // type itself has changed, and storeLength() asks whether the type has a length.
    m_typeChoice = choices.type;
    m_subtypeChoice = choices.subtype;
    if (ComboField* types = combo(kType)) (void)types->selectChoice(m_typeChoice);
    if (ComboField* subtypes = combo(kSubtype)) {
        // The subtypes depend on the type, so their list is refilled before one is selected. A
        // subtype of 0 means none, and nothing is selected.
        setSubtypeChoices(*subtypes, m_typeChoice, library());
        if (m_subtypeChoice > 0) (void)subtypes->selectChoice(m_subtypeChoice);
    }
    showTypeControls(m_typeChoice, false);
}

// Fits the length, subtype and option controls to a type. It reads m_fieldMode, so the mode has to
// be set before the call; in index mode the length and subtype stay hidden whatever the type.
void FileClassEditor::showTypeControls(int16_t typeChoice, bool /*national*/) {
    constexpr TextId kLengthLabel{3260};
    constexpr TextId kNumberLabel{3261};
    constexpr TextId kDateLabel{3259};
    constexpr TextId kNumberOptionLabel{3281};
    constexpr TextId kOtherOptionLabel{3282};
    using namespace type_choice;
    const bool fields = m_fieldMode;
    const bool length = choiceHasLength(typeChoice);
    const bool subtypes = choiceHasSubtypes(typeChoice);
    showControl(kLength, fields && length);
    showControl(kSubtype, fields && subtypes);
    showControl(kSubtypeLabel, fields && (length || subtypes));
    // One label serves both the length and the subtype control. A type with a length gets the
    // length's text, even if it has subtypes too.
    setControlText(kSubtypeLabel, resourceText(length                ? kLengthLabel
                                               : typeChoice == kDate ? kDateLabel
                                                                     : kNumberLabel));
    setControlText(kSecondOption, resourceText(typeChoice == kNumber ? kNumberOptionLabel : kOtherOptionLabel));
    // The options of a sequence are not the user's to choose: storeType() sets both when the type
    // is chosen.
    for (const int32_t id : {kOptionClear, kOptionSet, kSecondOption}) enableControl(id, typeChoice != kSequence);
    // Rests on the order of the type choices: the mask is offered for those numbered below the
    // picture type.
    enableControl(kMask, typeChoice < kPicture);
}

void FileClassEditor::setFieldMode(bool on) {
    constexpr TextId kToIndexText{3263};
    constexpr TextId kToFieldText{3264};
    constexpr TextId kDeleteIndexText{3272};
    constexpr TextId kTypeLabel{3262};
    constexpr TextId kFieldsLabel{3265};
    constexpr TextId kIndexNameLabel{3266};
    constexpr TextId kFieldNameLabel{3267};
    // Set before anything is shown, because showTypeControls() below reads it.
    m_fieldMode = on;
    // With an index line chosen and no field current, the mode button has nothing to switch for
    // and offers to delete the index instead.
    const bool deletes = !on && m_current == 0 && currentIndexLine() > 0;
    setControlText(kModeButton, resourceText(on ? kToIndexText : deletes ? kDeleteIndexText : kToFieldText));
    if (deletes) enableControl(kModeButton, true);
    setControlText(kFirstLabel, resourceText(on ? kFieldNameLabel : kIndexNameLabel));
    setControlText(kSecondLabel, resourceText(on ? kTypeLabel : kFieldsLabel));
    for (const int32_t id :
         {kName, kType, kDescription, kOptionClear, kOptionSet, kSecondOption, kIndexed, kMask, kDescriptionLabel})
        showControl(id, on);
    // These three depend on the type as well as the mode: here they are simply hidden, while in
    // field mode showTypeControls() decides about them.
    if (!on)
        for (const int32_t id : {kLength, kSubtype, kSubtypeLabel}) showControl(id, false);
    for (const int32_t id : {kIndexName, kIndexFields, kIndexFlag, kComponentFlag}) showControl(id, !on);
    if (on) showTypeControls(m_typeChoice, false);
    auto view = definitions();
    showKeyLength(*view);
    // The control that had the focus may just have been hidden, so the focus moves to the name
    // field of the new mode.
    keepFocusIn(on ? kName : kIndexName);
}

int FileClassEditor::currentIndexLine() const {
    DefinitionLinesField* list = indexList();
    return list ? list->currentLine() : 0;
}

// --- storing ---

bool FileClassEditor::upperCaseNames() const {
    // A library without preferences counts as having the flag off.
    LibraryPreferences* preferences = preferencesOf(*library());
    return preferences && preferences->flag(name_preference::kUpperCaseNames);
}

bool FileClassEditor::uniqueFieldNames() const {
    LibraryPreferences* preferences = preferencesOf(*library());
    return preferences && preferences->flag(name_preference::kUniqueFieldNames);
}

// Stores a field and, when its content is refused, takes the focus back to it; the result tells
// the caller whether the field may be left.
bool FileClassEditor::fieldLeftByClick(int32_t field) {
    if (applyField(field)) return true;
    keepFocusIn(field);
    return false;
}

void FileClassEditor::keepFocusIn(int32_t id) {
    // The global focus is moved only if this editor is the active window. Otherwise just its own
    // window notes the field, so that the focus is not taken from the window in front.
    if (activeWindowObject() == this) return setCurrentField(&control(id));
    if (NativeWindow* native = nativeWindow()) native->setCurrentField(&control(id));
}

// The result answers whether the user may leave the control: false holds the focus there. Controls
// without a store function of their own are free to be left.
bool FileClassEditor::applyField(int32_t id) {
    switch (id) {
        case kName: return storeName();
        case kType:
        case kSubtype: return storeType();
        case kLength: return storeLength();
        case kDescription: return storeDescription();
        case kIndexed: return storeIndexed();
        case kIndexName: return storeIndexName();
        case kIndexFields: return storeIndexFields();
        case kKeyLength: return storeKeyLength();
        case kIndexFlag: storeIndexFlag(); return true;
        default: return true;
    }
}

// Checks and stores the name of the current field; an emptied name clears the whole definition.
// The typed text is brought into its stored form before it is compared, so with the upper case
// preference "order no" is treated as "ORDER_NO" throughout.
bool FileClassEditor::storeName() {
    if (m_current < 1) return true;
    auto view = definitions();
    std::string name = controlText(kName);
    if (upperCaseNames())
        std::ranges::transform(name, name.begin(),
                               [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    name = editor_text::withUnderscores(std::move(name));
    const std::string old = view->getName(true);
    // An unchanged name returns before the checks, so merely passing through the field raises no
    // alert about a name stored earlier.
    if (name == old) return true;
    if (!isValidName(name)) {
        alertMessage(kBadName);
        return false;
    }
    if (!name.empty()) {
        // A second view does the search, because selecting by name would move the first one off
        // the field being edited. Finding the field itself is no clash.
        ClassDefinitions other(*library(), m_class);
        if (other.selectByName(name, true) && other.current() != m_current) {
            alertMessage(kNameInUse);
            return false;
        }
        if (uniqueFieldNames() && nameUsedOutside(name)) {
            alertMessage(kNameInUse);
            return false;
        }
        view->setName(name, true);
        // Shows the name as stored, with its underscores and capitals.
        setControlText(kName, name);
        measureNameColumn();
        redrawFieldLine(m_current);
        return true;
    }
    // A field with an index can be cleared only once that index is gone. If it is not dropped, the
    // old name returns to the control and the definition stays whole.
    if (view->getType().indexed && !dropOwnIndex(*view)) {
        setControlText(kName, old);
        return true;
    }
    // The slot goes back to an unnamed character field without index or key length; its number and
    // those of the fields after it do not change.
    view->setName({}, true);
    view->setDescription({}, true);
    view->setType({TypeDesc{DataType::Character}, false, 0});
    redrawFieldLine(m_current);
    fillIndexList();
    showDefinition();
    // Not an error: false keeps the focus in the name, now on an empty slot.
    return false;
}

// Looks the name up from the library's scope. A hit in the class's own group does not count here,
// since storeName() has already searched this class.
bool FileClassEditor::nameUsedOutside(std::string_view name) const {
    const std::optional<ItemRef> found = itemNames().resolveItemName({library(), 0, 0}, name);
    return found && found->groupCode() != static_cast<int32_t>(library()->fileClassRecord(m_class));
}

bool FileClassEditor::storeType() {
    if (m_current < 1) return true;
    ComboField* types = combo(kType);
    ComboField* subtypes = combo(kSubtype);
    if (!types || !subtypes) return true;
    // A list with no choice made is read as its first choice.
    const int16_t typeChoice = static_cast<int16_t>(std::max(types->currentChoice(), 1));
    // Under a new type the old subtype means nothing, so the subtypes are exchanged and the first
    // one chosen before the choice is read below.
    if (typeChoice != m_typeChoice) {
        setSubtypeChoices(*subtypes, typeChoice, library());
        if (choiceHasSubtypes(typeChoice)) (void)subtypes->selectChoice(1);
    }
    const int16_t subtypeChoice = static_cast<int16_t>(std::max(subtypes->currentChoice(), 1));
    auto view = definitions();
    FieldType field = view->getType();
    // Begins as a copy of the stored type, so that whatever the choices do not set is carried
    // over.
    TypeDesc wanted = field.type;
    typeFromChoices(wanted, typeChoice, subtypeChoice);
    m_typeChoice = typeChoice;
    m_subtypeChoice = subtypeChoice;
    showTypeControls(typeChoice, false);
    // Leaving the list without a change ends here, which is why storeType() may run on both the
    // click and the leaving.
    if (wanted.type == field.type.type && wanted.subtype == field.type.subtype) return true;
    // The index follows the type: one that cannot be indexed loses it, and a sequence has it in
    // any case.
    if (!index_rules::isIndexable(wanted.type)) field.indexed = false;
    if (wanted.type == DataType::Sequence) field.indexed = true;
    // The view still holds the old type at this point, which shows whether an index is being lost.
    // It must be asked before storeType() of the index rules replaces it.
    if (!field.indexed && field.type.type != DataType::Sequence && view->getType().indexed)
        index_rules::removeFromOtherIndexes(*view, m_current);
    field.type = wanted;
    index_rules::storeType(*view, field);
    if (typeChoice == type_choice::kSequence) view->setFieldOptions({.first = true, .second = true});
    // The type may have changed the index flag and the options as well, so their controls and the
    // index list are shown again.
    setChecked(kIndexed, field.indexed);
    showOptions(*view);
    fillIndexList();
    redrawFieldLine(m_current);
    return true;
}

bool FileClassEditor::storeLength() {
    // For a type without a length the control is hidden, and whatever it holds is accepted unread.
    if (m_current < 1 || !choiceHasLength(m_typeChoice)) return true;
    const std::optional<int32_t> length = editor_text::wholeNumber(controlText(kLength), 0, kMaxLength);
    if (!length) {
        alertMessage(kBadLength);
        return false;
    }
    auto view = definitions();
    FieldType field = view->getType();
    if (field.type.length == *length) return true;
    field.type.length = *length;
    // A key length has to stay below the field's length. A key length of 10 is kept when the field
    // goes from 30 to 11, but becomes 0 when it goes to 10.
    if (field.keyLength >= *length) field.keyLength = 0;
    index_rules::storeType(*view, field);
    redrawFieldLine(m_current);
    showKeyLength(*view);
    return true;
}

bool FileClassEditor::storeDescription() {
    if (m_current < 1) return true;
    auto view = definitions();
    const std::string text = controlText(kDescription);
    if (text != view->getDescription(true)) {
        view->setDescription(text, true);
        redrawFieldLine(m_current);
    }
    return true;
}

// Both options are read back from the controls and stored together, so the button or box must show
// its new state before this is called.
void FileClassEditor::storeOptions() {
    if (m_current < 1) return;
    auto view = definitions();
    view->setFieldOptions({.first = checkedButton(std::array{kOptionClear, kOptionSet}) == kOptionSet,
                           .second = isChecked(kSecondOption)});
    redrawFieldLine(m_current);
}

// --- events ---

bool FileClassEditor::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    using Kind = WindowAction::Kind;
    const int32_t id = action.control;
    const bool left = action.is(Kind::Edited) || action.is(Kind::LeftForwards);
    // The type lists are stored as soon as a choice is clicked, and once more on leaving for
    // choices made by keyboard.
    if ((id == kType || id == kSubtype) && (left || action.is(Kind::Click))) {
        (void)storeType();
        // Tab goes on from the list, as from any other control.
        return action.is(Kind::Click);
    }
    // The check boxes for the index are stored when clicked, so leaving them stores nothing.
    if (left && id != kIndexFlag && id != kIndexed) {
        if (applyField(id)) {
            if (id == kIndexName || id == kIndexFields) redrawFieldLine(m_current);
            return false;
        }
        // Refused text holds the user in the field: the focus is set back, and true stops the
        // action from moving it on.
        keepFocusIn(id);
        return true;
    }
    if (!action.is(Kind::Click) && !action.is(Kind::DoubleClick)) return false;
    switch (id) {
        case kFieldList:
            // The field mode comes first so that showDefinition() includes the field's properties.
            // The explicit call is needed because selectLine() shows nothing when the clicked line
            // was already current.
            setFieldMode(true);
            selectLine(fieldList()->currentLine());
            showDefinition();
            return true;
        case kOptionClear:
        case kOptionSet:
            checkButton(std::array{kOptionClear, kOptionSet}, id);
            storeOptions();
            return true;
        case kSecondOption:
            checkBoxClicked(id);
            storeOptions();
            return true;
        case kIndexed:
            checkBoxClicked(id);
            (void)storeIndexed();
            return true;
        case kIndexFlag:
            checkBoxClicked(id);
            storeIndexFlag();
            return true;
        case kComponentFlag:
            checkBoxClicked(id);
            storeComponentFlag();
            return true;
        case kModeButton: modeButtonClicked(); return true;
        case kIndexList: indexLineClicked(); return true;
        case kMask:
            if (m_current >= 1) openMaskDialog(*this, true);
            return true;
        default: return false;
    }
}

void FileClassEditor::updateControls() {
    // Without a current field there is nothing to index.
    if (m_current < 1) return enableControl(kIndexed, false);
    const auto view = definitions();
    // Goes by the name in the control rather than the stored one, so the box follows the typing.
    enableControl(kIndexed, index_rules::isIndexable(view->getType().type.type) && !controlText(kName).empty());
}

void FileClassEditor::doCommand(int32_t command, int32_t /*first*/, int32_t /*second*/) {
    runCommand(command);
}

void FileClassEditor::runCommand(int32_t command) {
    using namespace file_class_command;
    if (command > kMenuCommandFloor) command -= kItemBase;
    switch (command) {
        case kSave:
            desktop().showCursor(CursorShape::Busy);
            save(true, false);
            return;
        case kRevert:
            if (!askYesNo(kRevertQuestion)) return;
            desktop().showCursor(CursorShape::Busy);
            // Sent as a notice instead of calling revert() directly, so the base class's notify()
            // receives it too.
            notify(kRevertNotice, 0, 0);
            return;
        // The dialogs read the class through views of their own, so the editor's state is saved
        // first, without writing the class to its file.
        case kLinkedClasses: save(false, false); return openLinkedClassesDialog(*this);
        case kMode: save(false, false); return openFileClassModeDialog(*this);
        case kRecordCount: save(false, false); return openRecordCountDialog(*this);
        case kMaintenance:
            save(false, false);
            // Posted to the queue, so the command runs after this one has returned.
            mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(kMaintenanceCommand));
            return;
        case kPrint:
            desktop().showCursor(CursorShape::Busy);
            save(false, false);
            return printClass();
        case kNextField:
            // There is no next field without a current one or from the last slot.
            if (m_current < 1 || m_current >= kSlotCount) return beep();
            selectLine(m_current + 1);
            setFieldMode(true);
            return;
        case kNewIndex: return newIndex();
        case kClassMask: save(false, false); return openMaskDialog(*this, false);
        default: return;
    }
}

void FileClassEditor::notify(int32_t code, int32_t a, int32_t b) {
    switch (code) {
        case kRefillNotice:
            m_current = 0;
            refillLists();
            selectLine(1);
            break;
        case kSaveNotice: save(false, false); break;
        case kMenuNotice:
            // An editor behind another window leaves the menu bar alone; activationChanged()
            // installs its menu when it comes to the front.
            if (frontWindow() == nativeWindow()) installMenu(true);
            break;
        case kUpperCaseNotice:
            for (const int32_t id : {kName, kIndexFields})
                if (auto* text = dynamic_cast<TextField*>(findChild(id))) text->setUpperCase(upperCaseNames());
            break;
        case kRevertNotice: revert(); break;
        case SplitterField::kDragged:
            // `a` names the divider that was dragged and `b` the distance.
            if (a == kDivider) dragDivider(b);
            break;
        default: break;
    }
    // All notices go on to the base class, including those handled above.
    BuiltInWindow::notify(code, a, b);
}

void FileClassEditor::activationChanged(bool active) {
    if (active) {
        // The class may have been changed from another window in the meantime, so the lists are
        // filled again whenever the editor comes to the front.
        refillLists();
        if (m_current >= 1) fieldList()->setCurrentLine(m_current);
        installMenu(true);
        classEditorHost().enterDesignMode();
        return;
    }
    save(false, false);
    installMenu(false);
}

void FileClassEditor::installMenu(bool on) {
    if (!on) {
        // An empty menu was not installed, so taking it away a second time does no harm.
        if (m_menu.empty()) return;
        m_menu.install(0);
        m_menu.release();
        updateMenuBar(false);
        return;
    }
    if (m_menu.empty()) m_menu.create(kMenuNumber, resourceText(kMenuTitleText));
    // The items are built afresh on each install; without the clearing they would be added to
    // those already there.
    m_menu.clearItems();
    m_menu.buildFromTexts(static_cast<int32_t>(kFirstMenuItemText), false);
    // Starting from 0, nextCommand() steps through the items, and each gets an event of its own
    // with this editor and its command.
    for (int32_t command = 0; m_menu.nextCommand(command);)
        m_menu.setItemEvent(command, std::make_unique<ObjectCallEvent>(*this, command));
    m_menu.install(kMenuPlace);
    updateMenuBar(false);
}

// Drops the unsaved definitions by making the library forget the class, then takes the ownership
// again and builds the lists and properties from what the library holds.
void FileClassEditor::revert() {
    // Keeps refillLists() from returning to the old line and lets selectLine(1) show the field
    // anew.
    m_current = 0;
    // Forgotten first: an owner that lets go of a changed class would have it written.
    library()->forgetClass(m_class);
    (void)library()->clearClassOwner(m_class, OwnerRole::First, this);
    (void)library()->setClassOwner(m_class, OwnerRole::First, this);
    fieldList()->setLineCount(0);
    indexList()->setLineCount(0);
    refillLists();
    selectLine(1);
    setFieldMode(true);
    showDefinition();
}

// Moves the border between the lists by `by`, downwards when positive. The distance is limited so
// that both keep their least height: with heights of 200 and 120 it may run from 80 - 200 = -120
// to 120 - 80 = 40.
void FileClassEditor::dragDivider(int by) {
    ScreenObject& fields = control(kFieldList);
    ScreenObject& divider = control(kDivider);
    ScreenObject& indexes = control(kIndexList);
    by = std::clamp(by, kLeastListHeight - fields.rect().height(), indexes.rect().height() - kLeastListHeight);
    if (by == 0) return;
    // The field list changes at its bottom, the index list at its top, and the divider moves
    // between them by the same distance, so the three still fill the same space.
    ScreenRect top = fields.rect();
    top.bottom += by;
    fields.setRect(top);
    divider.setRect(divider.rect().translated({0, by}));
    ScreenRect bottom = indexes.rect();
    bottom.top += by;
    indexes.setRect(bottom);
    invalidate(true, false);
}

void FileClassEditor::printClass() {
    // Without an installed output runtime nothing is printed and nothing is reported.
    if (OutputRuntime* output = OutputRuntime::installed())
        (void)listFileClass(*output, output->destinations().settings().code, {library(), m_class});
}

}  // namespace pardo
