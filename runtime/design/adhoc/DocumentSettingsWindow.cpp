/*
 * Edits the page and label values of a report class on a copy of its settings. The layout class is
 * read first, because its items decide which controls show; then the fields are filled from the
 * copy. Each field is checked as it is edited or left, and a good value goes straight into the
 * copy. On acceptance replaceOwnFields carries the copy's values into the stored settings, while
 * the label height, which the window holds itself, is written separately in closed.
 */
#include "runtime/design/adhoc/DocumentSettingsWindow.h"

#include <algorithm>
#include <string>

#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/ReportLayoutSettings.h"
#include "runtime/design/classes/fileclass/EditorText.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/Focus.h"

namespace pardo {
namespace {

using Window = DocumentSettingsWindow;

constexpr BuiltInWindowRow kDocumentSettingsRow{.windowId = Window::kWindowId,
                                                .templateId = Window::kTemplate,
                                                .opener = OpenerRule::OnePerLibrary,
                                                .owner = OwnerRule::None};

constexpr int16_t kBadInches = 5070;
constexpr int16_t kBadCentimetres = 5071;
constexpr TextId kBadNumber{6101};
constexpr int32_t kFewestAcross = 1;
constexpr int32_t kMostAcross = 6;
/// A label control has the number of its field plus this.
constexpr int32_t kLabelOffset = 900;
/// Told to every window when the unit of lengths changed.
constexpr int32_t kUnitNotice = 7;
constexpr int32_t kUnitButtons[] = {Window::kInches, Window::kCentimetres};

/// The layout's sections that the window asks about: the record section, spaced by the record spacing when its
/// option 35 is on, and the subtotals and totals, which may print without the records.
constexpr int16_t kRecordSection = 2;
constexpr int kSpacedOptionWord = 1;
// Options lie in 32-bit words, so option 35 is bit 35 - 32 = 3 of word 1, and the mask is 8.
constexpr uint32_t kSpacedOptionBit = 1u << (35 - 32);
constexpr int16_t kFirstTotalsSection = 3;
constexpr int16_t kLastTotalsSection = 12;

/// The lengths of the record that the window shows, by control; the label height is the window's own.
struct LengthRow {
    int32_t control;
    // A row sets either this member pointer or lengthIndex. lengthIn uses the index only when the
    // pointer is null, so a row that sets neither would index the array with -1.
    int16_t ReportSettings::*single = nullptr;
    int lengthIndex = -1;
};
constexpr LengthRow kLengths[] = {
    {Window::kLabelWidth, &ReportSettings::length8},
    {Window::kSpacing, nullptr, 3},
    {Window::kLeftMargin, nullptr, 0},
    {Window::kTopMargin, nullptr, 1},
    {Window::kBottomMargin, nullptr, 2},
};
// This fifth entry of lengths is used as a switch, not a length, and it runs backwards: 0 means
// that the repeat box is ticked, 1 that it is not.
constexpr int kRepeatIndex = 4;

// Returns a reference, so that showLengths reads and takeField writes through the same table.
int16_t& lengthIn(ReportSettings& settings, const LengthRow& row) {
    return row.single ? settings.*row.single : settings.lengths[static_cast<size_t>(row.lengthIndex)];
}

std::string measureText(int32_t thousandths) {
    return std::string(measurementToText(thousandths, false).view());
}

}  // namespace

// The frame is kept by reference, not by handle, so it must outlive the window.
DocumentSettingsWindow::DocumentSettingsWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number,
                                               ClassEditorFrame& frame)
    : ReportClassWindow(row, library, number, OwnerRole::First), m_frame(frame) {}

void DocumentSettingsWindow::readLayout() {
    TempLibraryFile& document = m_frame.document();
    const auto layout = document.findClass(resourceText(document_class::kLayout), TempLibraryFile::kEveryClass);
    // Without a layout class of the report kind the three flags stay false, and build hides the
    // label, spacing and repeat controls.
    if (!layout || layout->kind != LibraryClassKind::Report) return;
    ItemList items(document, layout->number, true);
    m_labels = items.readClassSettings().flag6;
    while (items.nextItem(false)) {
        if (!items.isKind32()) continue;
        const auto section = static_cast<int16_t>(items.getItemColumn(item_column::kSectionKind));
        if (section == kRecordSection && (items.getItemOptions()[kSpacedOptionWord] & kSpacedOptionBit) != 0)
            m_hasSpacedItems = true;
        // One item in sections 3 to 12, both included, is enough to show the repeat box.
        if (section >= kFirstTotalsSection && section <= kLastTotalsSection) m_hasDetailItems = true;
    }
}

void DocumentSettingsWindow::build() {
    // This must come first: the default label height, the repeat box and the visibility of the
    // controls below depend on the flags it sets.
    readLayout();
    const ReportLayoutSettings stored = readReportLayoutSettings(*library(), classNumber());
    m_labelHeight = stored.labelHeight;
    // Labels with no usable stored height start at 1500, which is 1.5 inches. If 0 is stored and
    // the user changes nothing, closed still finds 0 and 1500 different and goes on to write the
    // height.
    if (m_labelHeight < 1 && m_labels) m_labelHeight = kPlainLabelHeight;
    setControlText(kLabelsAcross, std::to_string(copy().number7));
    showLengths(true);
    setChecked(kRepeat, m_hasDetailItems && copy().lengths[kRepeatIndex] == 0);
    checkButton(kUnitButtons, pardo::settings().metric ? kCentimetres : kInches);
    const auto show = [this](int32_t id, bool shown) {
        showControl(id, shown);
        // Control 12, for example, has its label at 912. Not every control needs one, so the label
        // is looked up before it is shown or hidden.
        if (findChild(id + kLabelOffset)) showControl(id + kLabelOffset, shown);
    };
    for (const int32_t id : {kLabelsAcross, kLabelWidth, kLabelHeight}) show(id, m_labels);
    // A height that the report could not keep would be lost as it was typed.
    if (m_labels && !stored.keepsLabelHeight) enableControl(kLabelHeight, false);
    show(kSpacing, m_hasSpacedItems);
    show(kRepeat, m_hasDetailItems);
    CountedString title(nativeWindow()->getTitle());
    title.substituteDollar(m_frame.document().displayName());
    nativeWindow()->setTitle(title.view());
}

void DocumentSettingsWindow::showLengths(bool withSpacing) {
    for (const LengthRow& row : kLengths)
        if (withSpacing || row.control != kSpacing) setControlText(row.control, measureText(lengthIn(copy(), row)));
    setControlText(kLabelHeight, measureText(m_labelHeight));
}

// Reads the control's text, checks it and stores it only when it is valid, so a refused entry
// leaves the last good value in place.
bool DocumentSettingsWindow::takeField(int32_t id) {
    const std::string text = controlText(id);
    if (id == kLabelsAcross) {
        const std::optional<int32_t> number = editor_text::wholeNumber(text, kFewestAcross, kMostAcross);
        if (!number) {
            CountedString message(resourceText(kBadNumber));
            message.substituteDollar(std::to_string(kFewestAcross));
            message.substituteDollar(std::to_string(kMostAcross));
            showAlert({}, static_cast<int32_t>(kBadNumber), message.view());
            return false;
        }
        copy().number7 = static_cast<int16_t>(*number);
        return true;
    }
    const auto* row = std::ranges::find(kLengths, id, &LengthRow::control);
    // Any other control has nothing to check and passes. The label height is not in kLengths, so
    // for it the row is the end of the table and must not be dereferenced; the test on the id
    // below sees to that.
    if (row == std::end(kLengths) && id != kLabelHeight) return true;
    // The range is that of the length meant, before it is cut to whole thousandths.
    const std::optional<double> length = textToThousandths(text);
    // Text that is no number fails as well. Because the test comes before the cast, -0.4 is
    // refused although the cast would make it 0.
    if (!length || *length < 0 || *length > kMaxMeasurement) {
        showAlert({}, pardo::settings().metric ? kBadCentimetres : kBadInches);
        return false;
    }
    const auto thousandths = static_cast<int16_t>(*length);
    if (id == kLabelHeight)
        m_labelHeight = thousandths;
    else
        lengthIn(copy(), *row) = thousandths;
    return true;
}

bool DocumentSettingsWindow::handleEditorAction(const WindowAction& action) {
    if (action.is(WindowAction::Kind::Edited) || action.is(WindowAction::Kind::LeftForwards)) {
        // A good value leaves the action unhandled, so that it takes its usual course. After a bad
        // one the focus goes back to the field and the action ends here.
        if (takeField(action.control)) return false;
        setCurrentField(&control(action.control));
        return true;
    }
    if (action.isClickOn(kRepeat)) {
        checkBoxClicked(kRepeat);
        copy().lengths[kRepeatIndex] = isChecked(kRepeat) ? 0 : 1;
        return true;
    }
    if (action.isClickOn(kInches) || action.isClickOn(kCentimetres)) {
        const bool metric = action.control == kCentimetres;
        checkButton(kUnitButtons, action.control);
        // A click on the unit already in use stops here: no field is rewritten and no window is
        // notified.
        if (pardo::settings().metric == metric) return true;
        // The unit is a setting of the application, not part of the copy, so it takes effect at
        // once and does not wait for acceptance. It is set before the lengths are shown again and
        // the other windows are told, since both steps need the new unit.
        pardo::settings().metric = metric;
        // The record spacing keeps its text until the window opens again.
        showLengths(false);
        notifyEveryWindow(kUnitNotice);
        return true;
    }
    return false;
}

void DocumentSettingsWindow::replaceOwnFields(ReportSettings& stored) const {
    const ReportSettings& edited = settingsCopy();
    // Entries 0 to 4 are the three margins, the record spacing and the repeat switch.
    for (int index = 0; index <= kRepeatIndex; ++index)
        stored.lengths[static_cast<size_t>(index)] = edited.lengths[static_cast<size_t>(index)];
    // This comes from the layout class as read when the window was built, not from the copy, so
    // accepting brings the report class into line with the layout.
    stored.flag6 = m_labels;
    stored.number7 = edited.number7;
    stored.length8 = edited.length8;
    stored.flag9 = edited.flag9;
    stored.constant10 = edited.constant10;
}

void DocumentSettingsWindow::closed(bool accepted) {
    if (!accepted) return;
    // The stored height is read again here, and an unchanged one causes no write. Otherwise the
    // height is put into the class first, and only if that succeeds is the class data written to
    // the library.
    if (readReportLayoutSettings(*library(), classNumber()).labelHeight == m_labelHeight) return;
    if (!writeLabelHeight(*library(), classNumber(), m_labelHeight)) return;
    if (const auto written = static_cast<int32_t>(library()->writeClassData(classNumber(), std::nullopt));
        written >= editor_text::kFirstShownError)
        alertMessage(written);
}

void openDocumentSettings(ClassEditorFrame& frame) {
    (void)BuiltInWindow::openWindow<DocumentSettingsWindow>(kDocumentSettingsRow, &frame.document(),
                                                            frame.reportClass(), frame);
}

}  // namespace pardo
