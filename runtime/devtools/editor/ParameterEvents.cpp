// What the user does in the parameter area of the method editor: the controls' notifications, the checks made when
// a value field is left, key capture, the definition of variables and the help of each control.
#include <charconv>
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/devtools/editor/EditorLists.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/devtools/editor/MethodPicker.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/code/CommandNumbers.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/compiler/LineWords.h"
#include "runtime/methods/scope/ExternalsRegistry.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/methods/scope/ScopeClassLibraries.h"
#include "runtime/notation/PathText.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/windows/DeviceWindows.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/widgets/help/HelpManager.h"

namespace pardo {
namespace {

using namespace editor_control;

constexpr int32_t kLengthMessage = 3001;
// Both the highest length accepted and the length that an entry of 0 turns into.
constexpr int32_t kLargestLength = 10'000'000;
// A text with two marks, filled with the lowest and highest number allowed.
constexpr int32_t kNumberBoundsText = 2891;
/// The type list names types without their detail, as a declaration without one does.
constexpr uint8_t kUndetailedSubtype = 254;
constexpr TextId kNameInBracketsText{2892};
/// A bracketed value needs at least its brackets and one character.
constexpr size_t kShortestBracketed = 3;

/// The controls that a person types into: a press on one is the field's own, which takes the focus and puts the
/// caret where it lands, and the editor has nothing to do with it.
bool takesTyping(ParameterRole role) {
    return role == ParameterRole::Calculation || role == ParameterRole::Value || role == ParameterRole::Comment ||
           role == ParameterRole::Length;
}

}  // namespace

// True means that the event goes no further. A click is taken when it was acted on, but leaving a
// field is taken only when its content was refused.
bool MethodEditorWindow::parameterEvent(const WindowAction& action) {
    using Kind = WindowAction::Kind;
    const int32_t id = action.control;
    const bool parameter = id >= kFirstParameter && id <= kLastParameter;
    // Edited and left fields run the same checks and are stored the same way. A valid field gives
    // false here, so the event continues on its way.
    if (action.is(Kind::LeftForwards) || action.is(Kind::Edited)) return parameter && !parameterLeft(id);
    if (!action.is(Kind::Click) && !action.is(Kind::DoubleClick)) return false;
    switch (id) {
        case kCommandList: commandChosen(); return true;
        case kParameterBox: setParameterAreaHidden(!m_parameterAreaHidden); return true;
        case kApply: applyLine(); return true;
        case kDataLiteral: dataLiteral(); return true;
        default:
            // The window's other controls and the typing fields are not handled here.
            if (!parameter || takesTyping(parameterControl(id).role)) return false;
            parameterClicked(id);
            return true;
    }
}

// Carries a click over to the method at once: each case first brings the controls up to date and
// then stores the line from them.
void MethodEditorWindow::parameterClicked(int32_t id) {
    const ParameterControl& control = parameterControl(id);
    switch (control.role) {
        case ParameterRole::Option:
            checkBoxClicked(id);
            storeCurrentLine();
            break;
        case ParameterRole::Radio:
            // The four buttons form one group; checking one must clear the rest, since
            // storeControlValue writes the number of a checked button.
            checkButton(std::array<int32_t, 4>{23, 24, 25, 26}, id);
            storeCurrentLine();
            break;
        case ParameterRole::NumberChoice: storeCurrentLine(); break;
        case ParameterRole::Choice:
            if (auto* picker = dynamic_cast<MethodPickerList*>(findChild(id, false))) {
                if (const PickerEntry* entry = picker->chosen()) {
                    // The choice travels through the calculation field, which is what
                    // storeControlValue reads. Storing without setting it would keep the old name.
                    setControlText(kCalculation, pickedText(*entry, m_edited->library()));
                    storeCurrentLine();
                }
            } else if (id == kClassChoices) {
                // Every chosen line, joined by commas.
                ListField* choices = list(id);
                // Lines "Orders" and "Items" give "Orders,Items", which showChoice takes apart at
                // the commas again. With nothing selected the calculation is emptied.
                std::string joined;
                for (int32_t line = 1; choices && line <= choices->lineCount(); ++line)
                    if (choices->isLineSelected(line)) joined += (joined.empty() ? "" : ",") + choices->lineText(line);
                setControlText(kCalculation, joined);
                storeCurrentLine();
            } else if (ListField* choices = list(id); choices && choices->currentLine() >= 1) {
                setControlText(kCalculation, choices->lineText(choices->currentLine()));
                storeCurrentLine();
            }
            break;
        case ParameterRole::Capture: setCaptureMode(id == kStartCapture); break;
        default: break;
    }
}

// Switches between recording keys and ordinary typing in the calculation field. One of the two
// buttons is enabled at a time, and ending the capture stores what the field then holds.
void MethodEditorWindow::setCaptureMode(bool on) {
    auto* calculation = dynamic_cast<ParameterCalcField*>(findChild(kCalculation, false));
    if (!calculation) return;
    calculation->setCaptureMode(on);
    enableControl(kStartCapture, !on);
    enableControl(kStopCapture, on);
    if (!on) storeCurrentLine();
}

// Refuses a length that is no whole number or lies outside 0 to 10000000, with a message.
bool MethodEditorWindow::checkTypeLength() {
    std::optional<int32_t> length = wholeNumber(trimmed(controlText(kTypeLength)));
    if (!length || *length < 0 || *length > kLargestLength) {
        alertMessage(kLengthMessage);
        return false;
    }
    // 0 asks for the largest length. The field is rewritten because chosenType reads the length
    // from it afterwards.
    if (*length == 0) setControlText(kTypeLength, std::to_string(kLargestLength));
    return true;
}

// The variable group that the present command declares into, or nothing for a command that
// declares none. For a declaration the layout's label of the type list is the declaring command's
// number.
std::optional<int32_t> MethodEditorWindow::declaredGroup() const {
    switch (m_layout.label(kDataTypeList)) {
        case command::kDeclareParameter:
        case command::kDeclareLocal: return item_group::kLocalVariables;
        case command::kDeclareClassVariable: return item_group::kClassVariables;
        case command::kDeclareLibraryVariable: return item_group::kLibraryVariables;
        default: return std::nullopt;
    }
}

// Builds the type from the list and the length box. Integer stands in when there is no list or
// nothing chosen in it.
TypeDesc MethodEditorWindow::chosenType() const {
    TypeDesc type{DataType::Integer};
    if (const auto* types = dynamic_cast<const DataTypeList*>(findChild(kDataTypeList, false)))
        type.type = types->chosenType().value_or(DataType::Integer);
    type.subtype = kUndetailedSubtype;
    // Other types ignore the box, so a length left there from an earlier choice has no effect.
    if (isVariableLengthType(type.type)) type.length = wholeNumber(trimmed(controlText(kTypeLength))).value_or(0);
    return type;
}

// Kept in a member that defineVariable reads, so a changed preference counts from the next call of
// this method.
void MethodEditorWindow::readNamePreference() {
    m_upperCaseNames = applicationLayer().hasPreference(&m_edited->library(), LibraryPreference::UpperCaseNames);
}

// Creates the variable named in the first value field, or gives an existing one the chosen type,
// and leaves it in m_pendingItem for the line. Returns 0 when done or when there is nothing to
// declare, otherwise the number of the message to show.
int16_t MethodEditorWindow::defineVariable() {
    constexpr int16_t kNameInUse = 1547;
    const std::optional<int32_t> group = declaredGroup();
    if (!group) return 0;
    std::string name(trimmed(controlText(kFirstValue)));
    // Cleared before the checks below, so that an empty name or an error cannot leave an earlier
    // variable to be stored into this line.
    m_pendingItem.reset();
    if (name.empty()) return 0;
    // "order total" becomes "order_total", and with the preference set "ORDER_TOTAL". This comes
    // before both searches so that they look for the name as it will be saved.
    std::ranges::replace(name, ' ', '_');
    if (m_upperCaseNames) name = upperText(name);
    const ItemScope& scope = m_edited->lineScope();
    // A clash ends the attempt before any variable list has been changed.
    if (m_edited->buffer().findDeclaration(scope, *group, name, m_currentLine)) return kNameInUse;
    // A known name keeps its number and just gets the new type, so references by number still fit;
    // a new one goes to the end, as number 5 after four variables.
    const auto define = [&](DefinitionList& variables) {
        int n = variables.findByName(name, true);
        if (n <= 0) {
            n = variables.count() + 1;
            variables.setName(n, name);
        }
        variables.setType(n, chosenType());
        return static_cast<int16_t>(n);
    };
    int16_t number = 0;
    if (*group == item_group::kLocalVariables) {
        DefinitionList locals;
        // Works on a copy; the buffer's own list is replaced as a whole by the call below. A
        // method without locals starts from an empty list.
        if (const DefinitionList* current = m_edited->buffer().localDefinitions()) locals = *current;
        number = define(locals);
        (void)m_edited->buffer().setLocalDefinitions(scope, std::make_unique<DefinitionList>(locals), true);
        m_edited->localsChanged();
    } else if (*group == item_group::kClassVariables) {
        // Class variables are read, changed and written back in one go, so changes made elsewhere
        // since the last reading are not taken from a stale list.
        MethodList methods(m_edited->library(), m_edited->classNumber());
        DefinitionList variables = methods.classVariables();
        number = define(variables);
        methods.storeClassVariables(variables, true);
    } else {
        DefinitionList variables = readLibraryVariables(m_edited->library());
        number = define(variables);
        // On a failed save the error is returned with m_pendingItem still empty, so the line does
        // not refer to a variable that was not saved.
        if (const DataFileError error = saveLibraryVariables(m_edited->library(), variables);
            error != DataFileError::None)
            return static_cast<int16_t>(error);
    }
    // Definitions read earlier lack the new variable or have its old type.
    dropCachedDefinitions();
    m_pendingItem = ItemRef(scope, *group, number);
    return 0;
}

// Checks a parameter that was edited or is being left, and stores the line if all is well. False
// means that a message was shown and nothing was stored. The length is checked first because the
// definition uses it, and the variable is defined before storing because the line takes it from
// m_pendingItem.
bool MethodEditorWindow::parameterLeft(int32_t id) {
    if (id == kCalculation)
        if (auto* calculation = dynamic_cast<ParameterCalcField*>(findChild(kCalculation, false));
            calculation && calculation->captureMode())
            setCaptureMode(false);
    if (id == kTypeLength && !checkTypeLength()) return false;
    // Each of these fields contributes to the declaration, so a change in any of them defines the
    // variable anew.
    if (declaredGroup() && (id == kFirstValue || id == kDataTypeList || id == kTypeDetail || id == kTypeLength)) {
        if (const int16_t error = defineVariable(); error != 0) {
            alertMessage(error);
            return false;
        }
    }
    if ((id == kFirstValue || id == kSecondValue) && !dynamic_cast<ItemNameField*>(findChild(id, false)) &&
        !readValueText(id, nullptr)) {
        // Picks the message: the permitted numbers for a bracketed or numeric value, otherwise the
        // demand for a name in brackets.
        const bool numbers = m_layout.valueKind == value_kind::kInBrackets;
        alertMessage(0, numbers ? paths::fillMarks(resourceText(TextId{kNumberBoundsText}),
                                                   {"0", std::to_string(m_layout.valueLimit)})
                                : std::string(resourceText(kNameInBracketsText)));
        return false;
    }
    storeCurrentLine();
    return true;
}

// Checks the text of a value field and, when a line is given, stores it there as first or second
// value. parameterLeft passes null to check alone, storeControlValue passes the line. False means
// that the text is not acceptable and the line is unchanged.
bool MethodEditorWindow::readValueText(int32_t id, EditableCommandLine* line) {
    const bool second = id == kSecondValue;
    std::string text(trimmed(controlText(id)));
    uint8_t kind = 0;
    if (m_layout.valueKind == value_kind::kInBrackets) {
        // An empty field counts as the number 0, matching the way that 0 is shown below.
        const std::optional<int32_t> number = text.empty() ? std::optional<int32_t>(0) : wholeNumber(trimmed(text));
        if (number) {
            // A limit of 0 or less sets no upper bound. With a limit of 50, 50 passes and 51 is
            // refused.
            if (*number < 0 || (m_layout.valueLimit > 0 && *number > m_layout.valueLimit)) return false;
            // Zero shows as an empty field.
            setControlText(id, *number == 0 ? std::string() : std::to_string(*number));
            if (line) second ? line->setNumber2(*number) : line->setNumber(*number);
            return true;
        }
        // What is not a number must be a calculation in brackets.
        if (!text.starts_with('[')) return false;
        // A missing closing bracket is supplied: "[n+1" becomes "[n+1]" and is compiled as "n+1".
        // A lone "[" becomes "[]", which is too short and is refused.
        if (!text.ends_with(']') || text.size() == 1) text += ']';
        if (text.size() < kShortestBracketed) return false;
        text = text.substr(1, text.size() - 2);
        kind = kindByte(ParameterKind::Calculation);
    } else if (m_layout.valueKind == value_kind::kNameText) {
        // The name may be written in its brackets, as the help asks, or bare, as the line shows it.
        if (text.starts_with('['))
            text = text.substr(1, text.size() - (text.ends_with(']') && text.size() > 1 ? 2 : 1));
        // "[Main]", "[Main" and "Main" all arrive here as "Main".
        kind = kindByte(ParameterKind::NameText);
    } else {
        // Other kinds are accepted unchecked, and nothing is written to the line for them.
        return true;
    }
    // Compiled into a scratch line first, so that a text with an error cannot damage the real one.
    // A result that tests true is an error.
    EditableCommandLine scratch;
    if (scratch.setParameterFromText(m_edited->lineScope(), 0, kind, text)) return false;
    if (line) {
        // The compiled form is handed on, which spares a second compilation for the value's own
        // place.
        const Parameter value = scratch.getParameter(0);
        second ? line->setCalculation2(value) : line->setCalculation(value);
    }
    return true;
}

// Opens the help for a control of the area, at its centre. The layout's entry is preferred,
// because the same control means something else for another command; without one the control's
// number serves.
void MethodEditorWindow::parameterHelp(const ScreenObject& control) {
    constexpr uint8_t kForDisabled = 1, kForChecked = 2;
    const int32_t id = control.number();
    NativeWindow* native = nativeWindow();
    if (id < kFirstParameter || id > kLastParameter || !native) return;
    const int32_t entry = m_layout.label(id);
    // The two states are separate bits: a control that is both disabled and checked gives 3.
    const auto flags =
        static_cast<uint8_t>((control.isDisabled() ? kForDisabled : 0) | (isChecked(id) ? kForChecked : 0));
    const ScreenRect area = control.visibleRect();
    const ScreenPoint centre = native->toMainClient({(area.left + area.right) / 2, (area.top + area.bottom) / 2});
    HelpManager::instance().setContext(HelpKind::Help, static_cast<uint32_t>(entry > 0 ? entry : id), 0, flags, centre);
}

// Stores the line and shows it again from its stored form, so the fields present what the method
// really holds. Cached definitions are dropped in between so that names are looked up anew.
void MethodEditorWindow::applyLine() {
    storeCurrentLine();
    dropCachedDefinitions();
    // A copy, so the line being shown stays the same even if m_currentCommand is assigned while
    // the controls are filled.
    const EditableCommandLine shown = m_currentCommand;
    showParameters(shown, true);
}

}  // namespace pardo
