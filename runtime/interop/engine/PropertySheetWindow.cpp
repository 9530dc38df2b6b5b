#include "runtime/interop/engine/PropertySheetWindow.h"

#include <charconv>
#include <utility>

#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/ShellServices.h"
#include "runtime/shell/events/Focus.h"

namespace pardo::interop {
namespace {

using external::SheetFieldKind;

constexpr TextId kFinishText{16600};
constexpr const char* kChecked = "1";
constexpr const char* kUnchecked = "0";

const BuiltInWindowRow kOwnedRow{.windowId = PropertySheetWindow::kWindowId,
                                 .templateId = PropertySheetWindow::kWindowId,
                                 .opener = OpenerRule::Fresh,
                                 .owner = OwnerRule::ActiveWindow};
const BuiltInWindowRow kUnownedRow{.windowId = PropertySheetWindow::kWindowId,
                                   .templateId = PropertySheetWindow::kWindowId,
                                   .opener = OpenerRule::Fresh,
                                   .owner = OwnerRule::None};

/// An empty text reads as 0; anything else must be a whole number that fits 32 bits.
bool readsAsNumber(std::string_view text) {
    if (text.empty()) return true;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

int32_t controlOf(int32_t first, size_t row) {
    return first + static_cast<int32_t>(row);
}

}  // namespace

PropertySheetWindow::PropertySheetWindow(const BuiltInWindowRow& row, Library* library, external::PropertySheet& sheet,
                                         std::shared_ptr<Outcome> outcome)
    : BuiltInWindow(row, library), m_sheet(sheet), m_edited(sheet), m_outcome(std::move(outcome)) {
    for (size_t page = 0; page < m_edited.pages.size(); ++page) {
        const size_t fields = m_edited.pages[page].fields.size();
        size_t first = 0;
        do {
            m_screens.push_back({page, first, std::min(kRows, fields - first)});
            first += kRows;
        } while (first < fields);
    }
}

PropertySheetWindow::~PropertySheetWindow() {
    if (*m_outcome == Outcome::Open) *m_outcome = Outcome::Cancelled;
}

void PropertySheetWindow::build() {
    if (nativeWindow()) nativeWindow()->setTitle(m_edited.caption);
    if (m_edited.wizard) setControlText(WindowAction::kDefaultButton, resourceText(kFinishText));
    showScreen(0);
}

void PropertySheetWindow::showScreen(size_t screen) {
    m_screen = screen;
    const Screen* shown = m_screens.empty() ? nullptr : &m_screens[screen];
    setControlText(kPageTitle, shown ? m_edited.pages[shown->page].title : std::string());
    for (size_t row = 0; row < kRows; ++row) {
        const bool used = shown && row < shown->count;
        const external::SheetField* field = used ? &fieldsOf(*shown)[shown->first + row] : nullptr;
        const bool check = field && field->kind == SheetFieldKind::Check;
        showControl(controlOf(kFirstLabel, row), field && !check);
        showControl(controlOf(kFirstEntry, row), field && !check);
        showControl(controlOf(kFirstCheck, row), check);
        if (!field) continue;
        if (check) {
            setControlText(controlOf(kFirstCheck, row), field->label);
            setChecked(controlOf(kFirstCheck, row), field->value == kChecked);
        } else {
            setControlText(controlOf(kFirstLabel, row), field->label);
            setControlText(controlOf(kFirstEntry, row), field->value);
        }
    }
    updateControls();
}

bool PropertySheetWindow::keepScreen() {
    if (m_screens.empty()) return true;
    const Screen& shown = m_screens[m_screen];
    std::vector<external::SheetField>& fields = fieldsOf(shown);
    for (size_t row = 0; row < shown.count; ++row)
        if (fields[shown.first + row].kind == SheetFieldKind::Number &&
            !readsAsNumber(controlText(controlOf(kFirstEntry, row)))) {
            beep();
            setCurrentField(&control(controlOf(kFirstEntry, row)));
            return false;
        }
    for (size_t row = 0; row < shown.count; ++row) {
        external::SheetField& field = fields[shown.first + row];
        field.value = field.kind == SheetFieldKind::Check
                          ? (isChecked(controlOf(kFirstCheck, row)) ? kChecked : kUnchecked)
                          : controlText(controlOf(kFirstEntry, row));
    }
    return true;
}

void PropertySheetWindow::finish(Outcome outcome) {
    if (outcome == Outcome::Confirmed) m_sheet = m_edited;
    *m_outcome = outcome;
    closeWindow();
}

bool PropertySheetWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        finish(Outcome::Cancelled);
        return true;
    }
    const bool stepOn = action.isClickOn(kNext) || (action.accepts() && m_edited.wizard && !onLastScreen());
    if (stepOn || action.isClickOn(kBack)) {
        if (!keepScreen()) return true;
        if (stepOn && !onLastScreen()) showScreen(m_screen + 1);
        if (!stepOn && m_screen > 0) showScreen(m_screen - 1);
        return true;
    }
    if (action.accepts()) {
        if (keepScreen()) finish(Outcome::Confirmed);
        return true;
    }
    if (action.is(WindowAction::Kind::Click) && action.control >= kFirstCheck &&
        action.control < controlOf(kFirstCheck, kRows)) {
        checkBoxClicked(action.control);
        return true;
    }
    return false;
}

void PropertySheetWindow::updateControls() {
    enableControl(kBack, m_screen > 0);
    enableControl(kNext, !onLastScreen());
    if (m_edited.wizard) showControl(WindowAction::kDefaultButton, onLastScreen());
}

bool showPropertySheet(external::PropertySheet& sheet) {
    const auto outcome = std::make_shared<PropertySheetWindow::Outcome>(PropertySheetWindow::Outcome::Open);
    const BuiltInWindowRow& row = sheet.owner ? kOwnedRow : kUnownedRow;
    PropertySheetWindow* window = BuiltInWindow::openWindow<PropertySheetWindow>(row, nullptr, sheet, outcome);
    if (!window) return false;
    while (*outcome == PropertySheetWindow::Outcome::Open)
        if (!runMainLoopPass(true)) {
            // The program is ending: the window goes, and with it the user's changes.
            if (*outcome == PropertySheetWindow::Outcome::Open) window->closeWindow();
            break;
        }
    return *outcome == PropertySheetWindow::Outcome::Confirmed;
}

}  // namespace pardo::interop
