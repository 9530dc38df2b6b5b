// The parameter area of the method editor: the command list and controls 5 to 38, laid out for a command from its
// layout, filled from a line and read back into it.
#include <charconv>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/devtools/editor/EditorLists.h"
#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/devtools/editor/MethodPicker.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/fieldkinds/TextField.h"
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
#include "runtime/widgets/fieldpainting/FieldPictures.h"
#include "runtime/widgets/help/HelpManager.h"

namespace pardo {
namespace {

using namespace editor_control;

/// The value fields hold text for these kinds of value; any other kind names an item.
constexpr int16_t kTextValueKinds[] = {2, value_kind::kInBrackets, value_kind::kNameText};
// The number choices are numbered texts from here on, shown in list order and ended by the first
// empty one.
constexpr TextId kNumberChoiceTexts{20461};
constexpr int32_t kNumberChoiceValues = 20460;
// Control 36 lists the printers, but just when its layout gives the list kind kPrinterListKind;
// with another kind it is cleared and stays empty.
constexpr int32_t kPrinterChoices = 36;
constexpr int32_t kPrinterListKind = 13;
// Characters accepted by a value field that replaceWithTextField creates.
constexpr size_t kLongestValueText = 255;
/// The check boxes and radio buttons of the area by the rows that they share, each left to right; 0 ends a row.
constexpr int32_t kCaptionRows[][4] = {{8, 9, 10, 11}, {23}, {24}, {25}, {26}, {29}, {30}, {32, 33}, {34, 35}};

/// The keyword lists 18 to 22 and the first text of each; a text ends in its value.
struct KeywordList {
    int32_t id;
    // The texts that follow are numbered on from this one, and the first empty text ends the list.
    TextId firstText;
};
constexpr KeywordList kKeywordLists[] = {
    {18, TextId{24101}}, {19, TextId{24301}}, {20, TextId{24151}}, {21, TextId{24201}}, {22, TextId{24251}},
};

// Null for a control that has no keyword list; fillChoiceList and showChoice use that to tell
// keyword lists from the others.
const KeywordList* keywordList(int32_t id) {
    const auto* found = std::ranges::find(kKeywordLists, id, &KeywordList::id);
    return found == std::end(kKeywordLists) ? nullptr : found;
}

// Decides which sort of field stands in a value's place: a plain text field when true, an
// ItemNameField when false.
bool holdsText(int16_t valueKind) {
    return std::ranges::find(kTextValueKinds, valueKind) != std::end(kTextValueKinds);
}

/// A choice text ends in its value, after blanks; the text shown leaves it out.
std::pair<std::string, int32_t> splitChoice(std::string_view text) {
    // "Page break 12" gives "Page break" and 12. A text without a blank, or one whose last word is
    // no whole number such as "Page break", stays whole and gets the value 0.
    const size_t blank = text.find_last_of(' ');
    if (blank == std::string_view::npos) return {std::string(text), 0};
    const std::optional<int32_t> value = wholeNumber(trimmed(text.substr(blank + 1)));
    if (!value) return {std::string(text), 0};
    return {std::string(trimmed(text.substr(0, blank))), *value};
}

}  // namespace

// Puts the controls into their starting state and records where they rest. The places must be
// taken before the first layout, because fitCalculationLabel and fitCaptions move the controls and
// measure from these places again at each layout.
void MethodEditorWindow::initParameterArea() {
    constexpr int kFirstPickerFilter =
        picker_filter::kEveryClass | picker_filter::kBuiltInMenus | picker_filter::kFirstItemText;
    setChecked(kParameterBox, true);
    enableControl(kStopCapture, false);
    setControlText(kEcho, "");
    // Skips the 0 that fills up a short caption row, and a control that the window lacks; such an
    // id gets no entry, so the fitting methods pass over it.
    const auto keepPlace = [this](int32_t id) {
        if (const ScreenObject* control = id != 0 ? findChild(id, false) : nullptr)
            m_areaPlaces[id] = control->getRequestedRect();
    };
    for (const int32_t id : {kCalculation, kCalculation + kLabelOffset}) keepPlace(id);
    for (const auto& row : kCaptionRows)
        for (const int32_t id : row) keepPlace(id);
    // The list must be filled here because showChooserLines later refills it only when its lines
    // differ from the chooser's.
    fillCommandList();
    if (auto* picker = dynamic_cast<MethodPickerList*>(findChild(kMethodPicker, false)))
        picker->reset(m_edited->library(), m_edited->classNumber(), kFirstPickerFilter);
}

// Rebuilds the list from the chooser. Each line carries its chooser entry as datum, which
// showChooserLines compares. Updating is off during the rebuild, so both exits after that point
// would need to turn it on again; the one early return comes before it.
void MethodEditorWindow::fillCommandList() {
    ListField* commands = commandList();
    if (!commands) return;
    commands->setUpdateMode(false);
    commands->clear();
    for (const CommandChooserList::Line& line : m_commands.lines())
        (void)commands->insertLine(0, line.text, line.entry);
    if (const std::optional<size_t> current = m_commands.currentLine())
        commands->setCurrentLine(static_cast<int32_t>(*current) + 1);
    commands->setUpdateMode(true);
}

// Brings the list in step with the chooser at the least cost: while the line count and every datum
// agree, just the current line is moved; otherwise the list is rebuilt.
void MethodEditorWindow::showChooserLines() {
    ListField* commands = commandList();
    if (!commands) return;
    const std::vector<CommandChooserList::Line>& lines = m_commands.lines();
    bool same = commands->lineCount() == static_cast<int32_t>(lines.size());
    for (size_t n = 0; same && n < lines.size(); ++n)
        same = commands->getLineDatum(static_cast<int32_t>(n) + 1) == lines[n].entry;
    if (!same) return fillCommandList();
    if (const std::optional<size_t> current = m_commands.currentLine())
        commands->setCurrentLine(static_cast<int32_t>(*current) + 1);
}

// Takes over the line chosen in the list: the chooser follows, the parameters are laid out for the
// command, and the method's line is stored with it. Also called by typeAheadCommand, after the
// list has been brought to the line found.
void MethodEditorWindow::commandChosen() {
    ListField* commands = commandList();
    if (!commands || commands->currentLine() < 1) return;
    m_commands.selectLine(static_cast<size_t>(commands->currentLine() - 1));
    // Opening an entry changes the chooser's lines, so the list is renewed before the selection is
    // read.
    if (m_commands.openCurrent()) showChooserLines();
    const CommandChooserList::Selection chosen = m_commands.selectedCommand();
    // The line stands for no command, for instance a heading, so the method's line is left alone.
    if (chosen.command == 0) return;
    // Must be set before layoutParameters, which compares it with m_laidOutExternal to tell one
    // external command from another; both share the same command number.
    if (chosen.external) m_shownExternal = chosen.external->id;
    layoutParameters(chosen.command, false);
    // The layout has emptied the fields when the command changed, and storeParameters resets a
    // line that held another command, so the old parameters do not carry over.
    storeCurrentLine();
    if (m_textMode) updateHelpLine(true);
}

// Finds a command by the words typed so far and chooses it as a click would. False leaves the echo
// and the method's line as they were, though the chooser has lost its former selection.
bool MethodEditorWindow::typeAheadCommand(std::string_view words) {
    // A new type-ahead looks from the first command on.
    m_commands.selectLine(m_commands.lines().size());
    if (!m_commands.typeAhead(upperText(words), false)) return false;
    // The list must show the found line first, since commandChosen reads the current line from the
    // list and not from the chooser.
    showChooserLines();
    setControlText(kEcho, words);
    commandChosen();
    return true;
}

// Feeds a key to the command name being typed. False means that the key was not used here: there
// is no current line, the area is hidden, the window is disabled, or Backspace finds nothing to
// delete.
bool MethodEditorWindow::commandKeyTyped(KeyCode key) {
    if (m_currentLine < 1 || m_parameterAreaHidden || isDisabledWindow()) return false;
    if (key.virtualKey() == KeyNumber::Backspace && m_typedCommand.empty()) return false;
    if (ListField* commands = commandList()) setCurrentChild(commands);
    // The callback tells whether the changed name is acceptable. A name that matches no command is
    // refused; an empty one, after the last character is deleted, just clears the echo and keeps
    // the chosen command.
    return typeIntoName(m_typedCommand, key, [this](std::string_view name) {
        if (!name.empty()) return typeAheadCommand(name);
        setControlText(kEcho, name);
        return true;
    });
}

// Arranges the area for a command. The order matters: the layout and m_shownCommand are set first
// because parameterShown reads both, controls get their texts next, value fields are then
// exchanged, and fitting comes last because it measures the new captions. Fields in use are
// emptied, so a caller with a line to show must fill them afterwards.
void MethodEditorWindow::layoutParameters(int32_t command, bool force) {
    const bool external = command == command::kExternalCall;
    // The same command needs no new layout, which keeps what the fields hold. For an external call
    // the external must be the same too, as its parameters and labels depend on it.
    if (!force && command == m_shownCommand && (!external || m_laidOutExternal == m_shownExternal)) return;
    m_laidOutExternal = external ? m_shownExternal : 0;
    // A negative command, which stands for nothing to store, takes the layout of command 0;
    // m_shownCommand keeps the negative number so that storeParameters can tell.
    m_layout = getCommandLayout(static_cast<CommandNumber>(std::max(command, 0)), m_shownExternal);
    m_shownCommand = command;
    const bool dataButton = m_parameterAreaHidden || (command == command::kExternalCall && m_layout.has(kSecondValue));
    // Visible just for an external call with a second value, and not while the area is hidden.
    showControl(kDataLiteral, dataButton && !m_parameterAreaHidden);
    for (const ParameterControl& control : parameterControls()) layoutControl(control);
    // After the loop, since a replaced field is a new control and must not be overwritten by the
    // placing of its predecessor.
    placeValueControls();
    fitCalculationLabel();
    fitCaptions();
    for (const int32_t id : {kFirstValue, kSecondValue})
        if (m_layout.has(id)) placeControlAfterLabel(id);
    if (m_layout.has(kSecondValue)) alignWithLabel(kSecondValue);
}

// Brings a control and its label to the same top edge by moving the higher one down. With the
// control at top 40 and the label at 44, the control moves down by 4; the other way round the
// label moves.
void MethodEditorWindow::alignWithLabel(int32_t id) {
    ScreenObject* control = findChild(id, false);
    ScreenObject* label = findChild(id + kLabelOffset, false);
    if (!control || !label) return;
    ScreenRect upper = control->getRequestedRect();
    ScreenRect lower = label->getRequestedRect();
    ScreenObject* moved = control;
    // After the swap "upper" is the rectangle with the smaller top, and "moved" still names the
    // object that it belongs to.
    if (upper.top > lower.top) {
        std::swap(upper, lower);
        moved = label;
    }
    if (upper.top == lower.top) return;
    moved->setRect(upper.translated({0, lower.top - upper.top}));
}

// Puts a value control behind its label and ends it a fixed gap before the apply button, so that a
// long label shortens the field instead of pushing it under the button.
void MethodEditorWindow::placeControlAfterLabel(int32_t id) {
    constexpr int kApplyGap = 10;
    ScreenObject* control = findChild(id, false);
    if (!control || !findChild(id + kLabelOffset, false)) return;
    placeAfterLabel(id);
    const ScreenObject* apply = findChild(kApply, false);
    if (!apply) return;
    ScreenRect rect = control->getRequestedRect();
    // At least one unit wide, even when the label reaches as far as the button.
    rect.right = std::max(rect.left + 1, apply->getRequestedRect().left - kApplyGap);
    control->setRect(rect);
}

// Widens the label to its text and gives the calculation field what is left, its right edge
// staying put.
void MethodEditorWindow::fitCalculationLabel() {
    constexpr int kFieldGap = 2;
    ScreenObject* label = findChild(kCalculation + kLabelOffset, false);
    ScreenObject* calculation = findChild(kCalculation, false);
    NativeDrawing* drawing = label ? label->drawing() : nullptr;
    // Without a drawing the text cannot be measured, and without a recorded place there is nothing
    // to start from; the controls then stay where they are.
    if (!calculation || !drawing || !m_areaPlaces.contains(kCalculation)) return;
    const int textWidth = drawing->textWidth(label->text(), label->attributes().font, label->attributes().textStyle);
    // Starts from the recorded place, not from the present one, so that a long label of an earlier
    // command does not leave the field narrow for the next.
    ScreenRect labelRect = m_areaPlaces[kCalculation + kLabelOffset];
    labelRect.right = std::max(labelRect.right, labelRect.left + TextField::kTextInset + textWidth);
    label->setRect(labelRect);
    ScreenRect calculationRect = m_areaPlaces[kCalculation];
    // If the label is recorded to end at 100 but its text needs 130, the field begins at 132. It
    // is never pushed beyond one unit before its own right edge.
    calculationRect.left =
        std::min(std::max(calculationRect.left, labelRect.right + kFieldGap), calculationRect.right - 1);
    calculation->setRect(calculationRect);
}

// Widens check boxes and radio buttons to their captions and shifts the later ones of a row to the
// right so that they do not overlap.
void MethodEditorWindow::fitCaptions() {
    constexpr int kCaptionGap = 4;
    for (const auto& row : kCaptionRows) {
        // The right edge of the last captioned control of this row; empty until there is one, so
        // the first keeps its recorded left edge.
        std::optional<int> after;
        for (const int32_t id : row) {
            ScreenObject* control = id != 0 ? findChild(id, false) : nullptr;
            NativeDrawing* drawing = control ? control->drawing() : nullptr;
            if (!drawing || !m_areaPlaces.contains(id)) continue;
            ScreenRect rect = m_areaPlaces[id];
            // A hidden or unnamed control returns to its recorded place and takes no room from
            // those after it.
            if (control->isShown() && !control->text().empty()) {
                // Moves to the right or not at all. If the one before ends at 80 and this one is
                // recorded at 60, it moves by 24 to 84; recorded at 90 it stays.
                if (after) rect = rect.translated(std::max(0, *after + kCaptionGap - rect.left), 0);
                const int width =
                    markButtonWidth(*drawing, rect.height(), control->text(), control->attributes().font, 0);
                rect.right = std::max(rect.right, rect.left + width);
                after = rect.right;
            }
            control->setRect(rect);
        }
    }
}

// Whether the present command uses the control. This goes by the layout and not by visibility, so
// parameters are filled and stored while the area is hidden too.
bool MethodEditorWindow::parameterShown(int32_t id) const {
    // Any real command can carry a comment, whatever its layout says.
    if (id == kComment) return m_shownCommand > 0;
    // The type list's length box shows with the list, which is laid out before it.
    if (id == kTypeLength) return m_layout.has(id) || m_layout.has(kDataTypeList);
    return m_layout.has(id);
}

// Gives one control its caption, its empty starting state and its visibility for the present
// layout. Texts and lists are set even in a hidden area, because storeParameters reads the
// controls there as well.
void MethodEditorWindow::layoutControl(const ParameterControl& control) {
    const int32_t id = control.id;
    const bool used = parameterShown(id);
    // The comment field has a fixed label of its own, so no layout text is looked up for it.
    std::string label(used && id != kComment ? resourceText(TextId{m_layout.label(id)}) : "");
    if (used && id <= kSecondValue && m_shownCommand == command::kExternalCall) {
        // An external command names its own parameters, counted from 1.
        std::string given = editorLinks().externalParameterLabel(m_shownExternal, id - kCalculation + 1);
        if (!given.empty()) label = std::move(given);
    }
    // Only the controls up to the second value have a separate label control, numbered
    // kLabelOffset higher; the others carry their caption themselves or have none.
    if (id <= kSecondValue) {
        setControlText(id + kLabelOffset, label);
        if (!m_parameterAreaHidden) showControl(id + kLabelOffset, used);
    }
    if (!m_parameterAreaHidden) {
        // Hidden first and shown again at the end, if at all, so that the changes to its text and
        // list are made out of sight.
        showControl(id, false);
        if (id == kComment) showControl(kCommentLabel, used);
        if (id == kDataTypeList)
            for (const int32_t part : {kTypeLabel, kLengthLabel, kTypeLength}) showControl(part, used);
    }
    if (used) {
        switch (control.role) {
            case ParameterRole::Calculation:
            case ParameterRole::Value:
            case ParameterRole::Comment: setControlText(id, ""); break;
            case ParameterRole::Option:
            case ParameterRole::Radio:
                setControlText(id, label);
                // Radio button 23 is the one set for a fresh command; options start unchecked.
                setChecked(id, id == 23);
                break;
            case ParameterRole::Choice:
            // For a list the layout's label is not a caption but the kind of choices to offer.
            case ParameterRole::NumberChoice: fillChoiceList(id, m_layout.label(id)); break;
            default: break;
        }
    }
    if (m_parameterAreaHidden) return;
    // A check box or radio button without a caption would mean nothing to the user, so it stays
    // hidden although the layout uses it. Other controls have their labels beside them.
    const bool captioned = control.role != ParameterRole::Option && control.role != ParameterRole::Radio;
    showControl(id, used && (captioned || !label.empty()));
}

// Makes each value control in use the sort of field that the layout's value kind needs, exchanging
// it when the last command needed the other sort.
void MethodEditorWindow::placeValueControls() {
    for (const int32_t id : {kFirstValue, kSecondValue}) {
        ScreenObject* place = findChild(id, false);
        if (!m_layout.has(id) || !place) continue;
        const bool namesItem = !holdsText(m_layout.valueKind);
        // Already the right sort: an item field where an item is named, or another field where
        // text is held.
        if ((dynamic_cast<ItemNameField*>(place) != nullptr) == namesItem) continue;
        if (namesItem)
            (void)ItemNameField::replacePlaceholder(*place);
        else
            replaceWithTextField(*place);
        // The new field is reached by its number, not through "place", which refers to the control
        // that was replaced.
        if (!m_parameterAreaHidden) showControl(id, true);
    }
}

// The new field takes over the number, rectangle and font of the old one, so lookups by id and the
// fitting that follows work unchanged. All of this is read before the old control is replaced.
void MethodEditorWindow::replaceWithTextField(ScreenObject& place) {
    ControlFieldRequest request;
    request.kind = ControlFieldKind::Text;
    request.id = place.number();
    request.rect = place.rect();
    auto field = std::make_unique<TextField>(request);
    field->setMaxLength(kLongestValueText);
    field->setFont(place.attributes().font, 0);
    (void)replaceChild(std::move(field), place);
}

// Refills the lists of classes and methods in use and restores the user's choice. The choice is
// remembered by text or by library, class and method, as line numbers may differ after the refill.
void MethodEditorWindow::refillClassPickers() {
    for (const int32_t id : {kClassChoice, kClassChoices, kMethodPicker, kSecondMethodPicker}) {
        ListField* choices = list(id);
        if (!choices || !m_layout.has(id)) continue;
        if (auto* picker = dynamic_cast<MethodPickerList*>(choices)) {
            const PickerEntry* chosen = picker->chosen();
            // A copy, because the entry belongs to the picker's list, which the refill replaces.
            const PickerEntry kept = chosen ? *chosen : PickerEntry{};
            fillChoiceList(id, m_layout.label(id));
            // A library that has gone matches no entry, so nothing of it is read.
            if (chosen) picker->select(kept.library, kept.classNumber, kept.isClass() ? -1 : kept.methodId);
            continue;
        }
        // Selected lines and the current line are kept apart: a list with several choices needs
        // both, and a text that is no longer offered is simply dropped.
        std::vector<std::string> chosen;
        for (int32_t line = 1; line <= choices->lineCount(); ++line)
            if (choices->isLineSelected(line)) chosen.push_back(choices->lineText(line));
        const std::string current = choices->currentLine() >= 1 ? choices->lineText(choices->currentLine()) : "";
        fillChoiceList(id, m_layout.label(id));
        for (const std::string& text : chosen)
            if (const int32_t line = choices->findLineByText(text); line >= 1) choices->selectLine(line, true);
        // Set last, after the selections, so that the line that was current is current again.
        if (const int32_t line = current.empty() ? 0 : choices->findLineByText(current); line >= 1)
            choices->setCurrentLine(line);
    }
}

// Fills a list control according to the kind from the layout. Method pickers and class pickers
// fill themselves; any other list is emptied and filled by its id and kind, and stays empty when
// no case fits.
void MethodEditorWindow::fillChoiceList(int32_t id, int32_t kind) {
    if (auto* picker = dynamic_cast<MethodPickerList*>(findChild(id, false))) {
        picker->reset(m_edited->library(), m_edited->classNumber(), kind);
        return;
    }
    constexpr int kLastClassKind = 15;
    // These kinds within 1 to 15 offer texts or printers instead of classes, so even a
    // ClassPickerList goes on to the plain filling below.
    constexpr int kTextChoiceKinds[] = {8, 9, 11, 12, 13};
    if (auto* classes = dynamic_cast<ClassPickerList*>(findChild(id, false));
        classes && kind >= 1 && kind <= kLastClassKind &&
        std::ranges::find(kTextChoiceKinds, kind) == std::end(kTextChoiceKinds)) {
        classes->fill(m_edited->library(), kind);
        return;
    }
    ListField* choices = list(id);
    if (!choices) return;
    choices->setUpdateMode(false);
    choices->clear();
    // The keyword's value becomes the line's datum, by which showChoice finds the line again.
    if (const KeywordList* keywords = keywordList(id)) {
        for (int n = 0;; ++n) {
            const std::string_view text = resourceText(keywords->firstText + n);
            if (text.empty()) break;
            const auto [shown, value] = splitChoice(text);
            (void)choices->insertLine(0, shown, value);
        }
    } else if (id == kPrinterChoices && kind == kPrinterListKind) {
        // Without an installed output runtime there are no printers to ask for, and the list stays
        // empty.
        if (OutputRuntime* output = OutputRuntime::installed())
            for (const std::string& line : PrinterChoiceWindow::printerLines(output->printers()))
                (void)choices->insertLine(0, line);
    } else if (id == kNumberChoice) {
        // Line n must belong to text n - 1, because showControlValue and storeControlValue find
        // the value by position. The datum is therefore left at 0.
        for (int n = 0;; ++n) {
            const std::string_view text = resourceText(kNumberChoiceTexts + n);
            if (text.empty()) break;
            (void)choices->insertLine(0, splitChoice(text).first, 0);
        }
    } else if (kind > 0 && (id == 12 || id == 13)) {
        constexpr int32_t kFormatTexts = 10001;
        constexpr int32_t kFileKindTexts = 10304;
        constexpr int32_t kClassKindTexts = 1511;
        // The first text for the kind; 0 for a kind without texts, which keeps the loop below from
        // starting.
        const int32_t first = kind == 8 ? kFormatTexts : kind == 9 ? kFileKindTexts : kind == 11 ? kClassKindTexts : 0;
        for (int n = 0; first != 0; ++n) {
            std::string text(resourceText(TextId{first + n}));
            if (text.empty()) break;
            // These names begin with a capital in the list. The cast to unsigned char is needed
            // because toupper is undefined for negative values other than EOF.
            if (kind == 11) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
            (void)choices->insertLine(0, text, 0);
        }
    }
    choices->setUpdateMode(true);
}

// Shows a line of the method in the area. With relayout the chooser and the layout follow the
// line's command first; without it just the values are renewed, which presumes that the layout
// already fits the command.
void MethodEditorWindow::showParameters(const EditableCommandLine& line, bool relayout) {
    if (relayout) {
        const ExternalName* external = nullptr;
        if (line.command() == command::kExternalCall) {
            // Set before the layout, which looks up the external's parameters by it.
            m_shownExternal = line.getCallNumber(m_edited->lineScope());
            external = externalsRegistry().commandById(m_shownExternal);
        }
        // The chooser is rebuilt only for another command than the one it shows.
        const CommandChooserList::Selection shown = m_commands.selectedCommand();
        // The external is compared as well, because all external calls have the same command
        // number.
        if (shown.command != line.command() || shown.external != external)
            m_commands.showCommand(line.command(), external);
        showChooserLines();
        layoutParameters(line.command(), false);
    }
    // After the layout, which empties the fields of a new command.
    for (const ParameterControl& control : parameterControls())
        if (parameterShown(control.id)) showControlValue(control, line);
}

// Fills one control from the line; the counterpart of storeControlValue, whose conversions it must
// mirror.
void MethodEditorWindow::showControlValue(const ParameterControl& control, const EditableCommandLine& line) {
    const ItemScope& scope = m_edited->lineScope();
    const int32_t id = control.id;
    switch (control.role) {
        case ParameterRole::Calculation: setControlText(id, line.renderValueText(LinePart::Main, scope).view()); break;
        case ParameterRole::Value: {
            const LinePart part = id == kFirstValue ? LinePart::Value : LinePart::Value2;
            // The field found tells how to show the value, since placeValueControls has already
            // put the right sort in place.
            if (auto* field = dynamic_cast<ItemNameField*>(findChild(id, false)))
                field->setItem(scope, id == kFirstValue ? line.getValue(scope) : line.getValue2(scope),
                               m_layout.valueKind == 1);
            else
                setControlText(id, line.renderValueText(part, scope).view());
            break;
        }
        case ParameterRole::Option: setChecked(id, line.testOption(control.option)); break;
        case ParameterRole::DataType:
            if (auto* types = dynamic_cast<DataTypeList*>(findChild(id, false)); types && !m_parameterAreaHidden) {
                // The line holds the declared variable; its type is looked up from the item, and a
                // length of 0 shows as an empty box.
                const TypeDesc type = currentItems().getItemType(line.getValue(scope));
                types->selectType(type.type);
                setControlText(kTypeLength, type.length > 0 ? std::to_string(type.length) : std::string());
            }
            break;
        // The number parameter holds the control number of the chosen button: 25 checks button 25
        // and clears the others.
        case ParameterRole::Radio: setChecked(id, line.evaluateNumberParameter(scope) == id); break;
        case ParameterRole::NumberChoice:
            if (ListField* choices = list(id)) {
                const int32_t number = line.evaluateNumberParameter(scope);
                int32_t found = choices->lineCount() + 1;
                for (int n = 0; n < choices->lineCount(); ++n)
                    if (splitChoice(resourceText(kNumberChoiceTexts + n)).second == number) found = n + 1;
                choices->setCurrentLine(found);
            }
            break;
        case ParameterRole::Comment: {
            const Parameter comment = line.getParameter(kCommentParameter);
            setControlText(id, asText(comment.bytes));
            break;
        }
        case ParameterRole::Choice: showChoice(id, line); break;
        default: break;
    }
}

// Selects in a list what the line's calculation names. Apart from the method pickers, which
// resolve the line itself, it reads the calculation's control, so that must already show this
// line.
void MethodEditorWindow::showChoice(int32_t id, const EditableCommandLine& line) {
    if (auto* picker = dynamic_cast<MethodPickerList*>(findChild(id, false))) {
        const ClassResolution found =
            resolveClassParameter(line, false, m_edited->ref(), m_edited->lineScope(), {.number = true});
        // A class or method that cannot be resolved leaves the picker freshly filled, without an
        // attempt to select.
        if (found.result != MethodError::None || !found.owner.library || found.method < 0)
            picker->reset(m_edited->library(), m_edited->classNumber(), m_layout.label(id));
        else
            picker->select(found.owner.library, found.owner.number, found.method);
        return;
    }
    ListField* choices = list(id);
    if (!choices) return;
    const std::string calculation = controlText(kCalculation);
    // The list line with this text, from 1, or 0 when there is none.
    const auto lineOf = [&](std::string_view text) {
        for (int32_t n = 1; n <= choices->lineCount(); ++n)
            if (sameText(choices->lineText(n), text, true)) return n;
        return 0;
    };
    if (id == kClassChoices) {
        // Old selections are cleared first, because the loop below only adds to them.
        for (int32_t n = 1; n <= choices->lineCount(); ++n) choices->selectLine(n, false);
        for (size_t start = 0; start <= calculation.size();) {
            // Without a further comma the name ends with the text. For "A,B" the passes take 0 to
            // 1 and 2 to 3, then start is 4, beyond the length of 3, and the loop ends.
            const size_t comma = std::min(calculation.find(',', start), calculation.size());
            if (const int32_t found = lineOf(trimmed(std::string_view(calculation).substr(start, comma - start))))
                choices->selectLine(found, true);
            start = comma + 1;
        }
        return;
    }
    int32_t found = 0;
    if (const KeywordList* keywords = keywordList(id)) {
        for (int n = 0; found == 0; ++n) {
            const std::string_view text = resourceText(keywords->firstText + n);
            if (text.empty()) break;
            const auto [shown, value] = splitChoice(text);
            // Compared without the value at the text's end, then located by that value, which is
            // the datum that fillChoiceList gave the line.
            if (sameText(shown, trimmed(calculation), true)) found = choices->findLineByDatum(value);
        }
    } else {
        // A class named with a method number is found by its name alone.
        found = lineOf(calculation);
        // "Orders/12" is looked for whole and then as "Orders". The search starts at the second
        // character, so a slash in front does not cut the name to nothing.
        const size_t slash = calculation.find('/', 1);
        if (found == 0 && slash != std::string::npos) found = lineOf(std::string_view(calculation).substr(0, slash));
    }
    // Set even when nothing was found: 0 is no line, so the choice of the line shown before does
    // not linger.
    choices->setCurrentLine(found);
}

// Reads the area back into a line. A negative command means that nothing is laid out, and the line
// is untouched; command 0 leaves it empty.
void MethodEditorWindow::storeParameters(EditableCommandLine& line) {
    if (m_shownCommand < 0) return;
    // Parameters of another command would be misread under the new one, so they are discarded.
    // With the same command, whatever the controls do not cover stays in the line.
    if (line.command() != m_shownCommand) {
        line.reset();
        line.setCommand(static_cast<CommandNumber>(m_shownCommand));
    }
    if (m_shownCommand == 0) return;
    for (const ParameterControl& control : parameterControls())
        if (parameterShown(control.id)) storeControlValue(control, line);
    // No control holds the external's number; it comes from m_shownExternal, set when the command
    // was chosen or shown.
    if (m_shownCommand == command::kExternalCall) line.setCallNumber(m_edited->lineScope(), m_shownExternal);
}

// Writes one control's state into the line. Choices have no case here: a click on one puts its
// text into the calculation, and that is what gets stored.
void MethodEditorWindow::storeControlValue(const ParameterControl& control, EditableCommandLine& line) {
    const ItemScope& scope = m_edited->lineScope();
    const int32_t id = control.id;
    switch (control.role) {
        case ParameterRole::Calculation: {
            const std::string text = controlText(id);
            // An empty field clears the parameter directly instead of having an empty text
            // compiled.
            if (text.empty())
                line.setParameterBytes(0, {});
            else
                (void)line.setParameterFromText(scope, 0, static_cast<uint8_t>(m_layout.mainKind), text);
            break;
        }
        case ParameterRole::Value:
            if (auto* field = dynamic_cast<ItemNameField*>(findChild(id, false))) {
                const std::optional<ItemRef> item = field->getItem();
                // A field that yields no item leaves the line's value as it was.
                if (item) id == kFirstValue ? line.setValue(*item) : line.setValue2(*item);
            } else {
                (void)readValueText(id, &line);
            }
            break;
        case ParameterRole::Option:
            isChecked(id) ? line.setOption(control.option) : line.clearOption(control.option);
            break;
        case ParameterRole::Radio:
            // Just the checked button writes, as the others would overwrite its number. Nothing is
            // written when none is checked.
            if (isChecked(id)) line.setNumber(id);
            break;
        case ParameterRole::NumberChoice:
            if (ListField* choices = list(id)) {
                const int32_t chosen = choices->currentLine();
                const std::string_view text = chosen >= 1 ? resourceText(TextId{kNumberChoiceValues + chosen}) : "";
                // No chosen line stores 0.
                line.setNumber(chosen >= 1 ? splitChoice(text).second : 0);
            }
            break;
        case ParameterRole::DataType:
            // The variable that defineVariable has just made or retyped. It must run before the
            // line is stored; without a pending item the line keeps its variable.
            if (m_pendingItem) line.setValue(*m_pendingItem);
            break;
        case ParameterRole::Comment: {
            const std::string text = controlText(id);
            if (text.empty())
                line.setParameterBytes(kCommentParameter, {});
            else
                (void)line.setParameterFromText(scope, kCommentParameter, kindByte(ParameterKind::PlainText), text);
            break;
        }
        default: break;
    }
}

// Writes the area into the current line of the method and redraws it. It does nothing without a
// current line or method, or while the window is disabled.
void MethodEditorWindow::storeCurrentLine() {
    if (m_currentLine < 1 || isDisabledWindow() || currentMethod() < 0) return;
    EditableCommandLine line;
    // Loaded afresh, so that the stored line keeps what the controls do not show.
    m_edited->buffer().loadLine(m_currentLine, line);
    storeParameters(line);
    const bool reindented = m_edited->storeLine(m_currentLine, line);
    // Keeps m_currentCommand equal to the stored line; applyLine shows the area from it.
    m_currentCommand = line;
    // A change such as a new block command can shift the indentation of other lines, so all of
    // them are redrawn then; otherwise this one suffices.
    redrawLines(reindented ? 1 : m_currentLine, reindented ? editor_limits::kLineCount : m_currentLine, 0);
    refreshTextLine();
}

}  // namespace pardo
