/*
 * Edits the margins, labels, export and unit of a report class from one table of controls. The
 * controls are filled from the copy of the record, and each field left or box clicked is checked
 * and put into the copy, which the base class stores when the window closes accepted. Two things
 * bypass the copy: the unit of lengths is a shared setting changed at once, and the printer set-up
 * is written to the class as soon as its dialog succeeds. The members keep the opening state so
 * that closing can tell which notices are due.
 */
#include <algorithm>
#include <span>

#include "runtime/design/classes/fileclass/EditorText.h"
#include "runtime/design/classes/settings/ReportSettingsEditors.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/Library.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

using Editor = ReportSettingsEditor;

constexpr TextId kSettingsTitleText{6100};
constexpr int16_t kBadInches = 5070;
constexpr int16_t kBadCentimetres = 5071;
constexpr TextId kBadNumber{6101};
constexpr TextId kFirstFormatName{10001};
constexpr int kMostFormats = 99;
constexpr size_t kMeasureDigits = 5;
constexpr size_t kNumberDigits = 3;
/// A label control has the number of its field plus this.
constexpr int32_t kLabelOffset = 900;
/// Told to every window when the unit of lengths changed, when a class's left margin or printer changed, and when
/// the rulers have been drawn again in the new unit.
constexpr int32_t kUnitNotice = 7;
constexpr int32_t kClassSettingsNotice = 36;
constexpr int32_t kRulersNotice = 38;

/// The fields of the settings record that the editor shows.
enum class Setting : uint8_t {
    LeftMargin,
    TopMargin,
    BottomMargin,
    Spacing,
    RepeatCount,
    Labels,
    LabelsAcross,
    LabelWidth,
    Export,
    ExportFormat,
    NoRightLimit,
    PagesAcross
};

enum class Kind : uint8_t { Measure, Number, Flag };
/// When a control shows: always, while the report is not exported, while it prints labels too.
enum class Shown : uint8_t { Always, NotExported, Labels };

struct SettingRow {
    int32_t control;
    Kind kind;
    Setting setting;
    Shown shown;
    int16_t least = 0;
    int16_t most = 0;
};

// The bounds count only for Number rows; lengths are tested against kMaxMeasurement instead, so
// the other rows leave both at 0. ExportFormat has no row, so build, the click and
// replaceOwnFields handle it by hand.
constexpr SettingRow kRows[] = {
    {Editor::kLeftMargin, Kind::Measure, Setting::LeftMargin, Shown::NotExported},
    {Editor::kTopMargin, Kind::Measure, Setting::TopMargin, Shown::NotExported},
    {Editor::kBottomMargin, Kind::Measure, Setting::BottomMargin, Shown::NotExported},
    {Editor::kSpacing, Kind::Measure, Setting::Spacing, Shown::NotExported},
    {Editor::kRepeatCount, Kind::Number, Setting::RepeatCount, Shown::NotExported, 0, 999},
    {Editor::kLabels, Kind::Flag, Setting::Labels, Shown::NotExported},
    {Editor::kLabelsAcross, Kind::Number, Setting::LabelsAcross, Shown::Labels, 1, 99},
    {Editor::kLabelWidth, Kind::Measure, Setting::LabelWidth, Shown::Labels},
    {Editor::kExport, Kind::Flag, Setting::Export, Shown::Always},
    {Editor::kNoRightLimit, Kind::Flag, Setting::NoRightLimit, Shown::NotExported},
    {Editor::kPagesAcross, Kind::Flag, Setting::PagesAcross, Shown::NotExported},
};

/// Further controls that an exported report does not show.
constexpr int32_t kPrintingOnly[] = {Editor::kInches, Editor::kCentimetres, Editor::kPrinterSetup, 950, 991, 992};
constexpr int32_t kUnitButtons[] = {Editor::kInches, Editor::kCentimetres};
/// The lengths shown again in the new unit when it changes; the record spacing keeps its text.
constexpr Setting kRedrawnLengths[] = {Setting::LabelWidth, Setting::LeftMargin, Setting::TopMargin,
                                       Setting::BottomMargin};

// Flags come back as 0 or 1, so one integer type serves each kind of row.
int32_t valueOf(const ReportSettings& s, Setting setting) {
    switch (setting) {
        case Setting::LeftMargin: return s.lengths[0];
        case Setting::TopMargin: return s.lengths[1];
        case Setting::BottomMargin: return s.lengths[2];
        case Setting::Spacing: return s.lengths[3];
        case Setting::RepeatCount: return s.lengths[4];
        case Setting::Labels: return s.flag6;
        case Setting::LabelsAcross: return s.number7;
        case Setting::LabelWidth: return s.length8;
        case Setting::Export: return s.flag9;
        case Setting::ExportFormat: return s.constant10;
        case Setting::NoRightLimit: return s.flag15;
        case Setting::PagesAcross: return s.flag16;
    }
    return 0;
}

void setValue(ReportSettings& s, Setting setting, int32_t value) {
    // Number rows reach 999 at most, so the cut to 16 bits keeps them whole; the flags test the
    // uncut value.
    const auto word = static_cast<int16_t>(value);
    switch (setting) {
        case Setting::LeftMargin: s.lengths[0] = word; break;
        case Setting::TopMargin: s.lengths[1] = word; break;
        case Setting::BottomMargin: s.lengths[2] = word; break;
        case Setting::Spacing: s.lengths[3] = word; break;
        case Setting::RepeatCount: s.lengths[4] = word; break;
        case Setting::Labels: s.flag6 = value != 0; break;
        case Setting::LabelsAcross: s.number7 = word; break;
        case Setting::LabelWidth: s.length8 = word; break;
        case Setting::Export: s.flag9 = value != 0; break;
        case Setting::ExportFormat: s.constant10 = word; break;
        case Setting::NoRightLimit: s.flag15 = value != 0; break;
        case Setting::PagesAcross: s.flag16 = value != 0; break;
    }
}

const SettingRow* rowOf(int32_t control) {
    const auto* found = std::ranges::find(kRows, control, &SettingRow::control);
    return found == std::end(kRows) ? nullptr : found;
}

const SettingRow& rowOf(Setting setting) {
    // Pass only a setting that has a row: the result is dereferenced unchecked, and ExportFormat
    // would find none.
    return *std::ranges::find(kRows, setting, &SettingRow::setting);
}

std::string measureText(int32_t thousandths) {
    return std::string(measurementToText(thousandths, false).view());
}

}  // namespace

ReportSettingsEditor::ReportSettingsEditor(const BuiltInWindowRow& row, Library* library, ClassNumber number)
    : ReportClassWindow(row, library, number, OwnerRole::First) {}

void ReportSettingsEditor::build() {
    setTitleFrom(static_cast<int32_t>(kSettingsTitleText));
    // Taken before anything can be edited; closed compares against both to decide which notices to
    // send.
    m_openingLeftMargin = copy().lengths[0];
    m_openingMetric = pardo::settings().metric;
    for (const SettingRow& row : kRows) {
        const int32_t value = valueOf(copy(), row.setting);
        if (row.kind == Kind::Flag) {
            setChecked(row.control, value != 0);
            continue;
        }
        if (auto* text = dynamic_cast<TextField*>(&control(row.control)))
            text->setMaxLength(row.kind == Kind::Measure ? kMeasureDigits : kNumberDigits);
        setControlText(row.control, row.kind == Kind::Measure ? measureText(value) : std::to_string(value));
    }
    if (auto* formats = dynamic_cast<ListField*>(&control(kExportFormat))) {
        // Format n has the text 10000 + n, so 1 reads 10001 and 99 would read 10099; the first
        // empty text ends the list. Line number and format number are the same, which lets a click
        // store the current line directly.
        for (int number = 1; number <= kMostFormats && !resourceText(kFirstFormatName + (number - 1)).empty(); ++number)
            (void)formats->insertLine(number, resourceText(kFirstFormatName + (number - 1)), number);
        formats->setCurrentLine(std::max<int32_t>(copy().constant10, 1));
    }
    checkButton(kUnitButtons, pardo::settings().metric ? kCentimetres : kInches);
    showVisibility();
}

void ReportSettingsEditor::showVisibility() {
    const bool exported = copy().flag9;
    const bool labels = copy().flag6;
    const auto show = [this](int32_t id, bool shown) {
        showControl(id, shown);
        if (findChild(id + kLabelOffset)) showControl(id + kLabelOffset, shown);
    };
    for (const SettingRow& row : kRows) {
        // Export hides everything but the Always rows. With labels on and export off kLabelWidth
        // shows; ticking export hides it although flag6 stays set.
        const bool shown = row.shown == Shown::Always || (!exported && (row.shown == Shown::NotExported || labels));
        show(row.control, shown);
    }
    // This list is not run through the label rule, which is why it names 950, the label of
    // kInches, itself.
    for (const int32_t id : kPrintingOnly)
        if (findChild(id)) showControl(id, !exported);
    showControl(kExportFormat, exported);
}

bool ReportSettingsEditor::takeField(int32_t id) {
    const SettingRow* row = rowOf(id);
    // Controls without a row and check boxes have no text to check, so leaving them is accepted.
    if (!row || row->kind == Kind::Flag) return true;
    const std::string text = controlText(id);
    if (row->kind == Kind::Measure) {
        // The range is that of the length meant, before it is cut to whole thousandths.
        const std::optional<double> length = textToThousandths(text);
        // Cutting first would turn -0.5 into 0 and let it pass. A length of 1500.7 within the
        // limit is kept as 1500. A refusal leaves the copy as it was.
        if (!length || *length < 0 || *length > kMaxMeasurement) {
            alertMessage(pardo::settings().metric ? kBadCentimetres : kBadInches);
            return false;
        }
        setValue(copy(), row->setting, static_cast<int32_t>(*length));
        return true;
    }
    const std::optional<int32_t> number = editor_text::wholeNumber(text, row->least, row->most);
    if (!number) {
        CountedString message(resourceText(kBadNumber));
        // The message takes the bounds in order, least first: for kLabelsAcross 1 and then 99.
        message.substituteDollar(std::to_string(row->least));
        message.substituteDollar(std::to_string(row->most));
        alertMessage(static_cast<int32_t>(kBadNumber), message.view());
        return false;
    }
    setValue(copy(), row->setting, *number);
    return true;
}

void ReportSettingsEditor::setMetric(bool metric) {
    // Set before the comparison, so that a click on the unit already in use still leaves its
    // button checked.
    checkButton(kUnitButtons, metric ? kCentimetres : kInches);
    if (pardo::settings().metric == metric) return;
    // The unit changes here and not on acceptance, so Cancel leaves the new one in force. The
    // lengths are drawn after it, since measureText is given no unit and depends on the setting.
    pardo::settings().metric = metric;
    for (const Setting setting : kRedrawnLengths)
        setControlText(rowOf(setting).control, measureText(valueOf(copy(), setting)));
    notifyEveryWindow(kUnitNotice);
}

bool ReportSettingsEditor::handleEditorAction(const WindowAction& action) {
    // For a left field, false means that the text was taken and lets the base class go on with the
    // action; true means that it was refused and the focus put back. takeFocusedField in the base
    // class relies on this.
    const bool left = action.is(WindowAction::Kind::Edited) || action.is(WindowAction::Kind::LeftForwards);
    if (left) {
        if (takeField(action.control)) return false;
        setCurrentField(&control(action.control));
        return true;
    }
    if (!action.is(WindowAction::Kind::Click)) return false;
    const int32_t id = action.control;
    if (const SettingRow* row = rowOf(id); row && row->kind == Kind::Flag) {
        // The box is dealt with first, so that isChecked reads the new state.
        checkBoxClicked(id);
        setValue(copy(), row->setting, isChecked(id) ? 1 : 0);
        if (id == kExport || id == kLabels) showVisibility();
        return true;
    }
    switch (id) {
        case kExportFormat:
            if (auto* formats = dynamic_cast<ListField*>(&control(id)); formats && formats->currentLine() > 0)
                copy().constant10 = static_cast<int16_t>(formats->currentLine());
            return true;
        case kInches:
        case kCentimetres: setMetric(id == kCentimetres); return true;
        case kPrinterSetup: printerSetup(); return true;
        default: return false;
    }
}

void ReportSettingsEditor::printerSetup() {
    OutputRuntime* output = OutputRuntime::installed();
    if (!output) return;
    Printers& printers = output->printers();
    std::vector<uint8_t> aside;
    // Zero is success. Without a copy of the current printer settings the dialog is not shown, as
    // they could not be put back at the end.
    if (printers.getPrinterSettings(aside) != 0) return;
    ItemList items(*library(), classNumber(), true);
    const Bytes stored = items.getClassBlock();
    // The report's own settings are the dialog's starting point; an empty block leaves the current
    // ones in place.
    if (!stored.empty()) (void)printers.setPrinterSettings(stored, true);
    std::vector<uint8_t> chosen;
    if (printers.showPrintSetup() == 0 && printers.getPrinterSettings(chosen) == 0) {
        // Written at once and apart from the copy, so Cancel does not take it back;
        // m_printerChanged makes closed send its notice even then.
        items.setClassBlock(chosen);
        if (const auto written = static_cast<int32_t>(library()->writeClassData(classNumber(), std::nullopt));
            written >= editor_text::kFirstShownError)
            alertMessage(written);
        m_printerChanged = true;
    }
    (void)printers.setPrinterSettings(aside, true);
}

void ReportSettingsEditor::replaceOwnFields(ReportSettings& stored) const {
    for (const SettingRow& row : kRows) setValue(stored, row.setting, valueOf(settingsCopy(), row.setting));
    stored.constant10 = settingsCopy().constant10;
}

// Runs after writeBack, so a window that reads the record on the notice finds the new left margin.
// The unit is tested whether or not the window was accepted; switching to the other unit and back
// before closing sends no ruler notice.
void ReportSettingsEditor::closed(bool accepted) {
    const auto number = static_cast<int32_t>(classNumber());
    if (accepted && settingsCopy().lengths[0] != m_openingLeftMargin) notifyEveryWindow(kClassSettingsNotice, number);
    if (pardo::settings().metric != m_openingMetric) notifyEveryWindow(kRulersNotice);
    if (m_printerChanged) notifyEveryWindow(kClassSettingsNotice, number);
}

}  // namespace pardo
