/*
 * Runs three dialogs that decide where output goes and how large text is: one for the port and its
 * serial parameters, one for the current printer and one for a font's point size. An opener makes
 * the window from a fixed row, build fills its controls, and handleAction turns the user's actions
 * into an accept or a plain close. The port and printer dialogs both record how they ended in the
 * dialogConfirmed flag of the destinations' port settings. The object to be told is held by handle
 * and tested for life before it is called, since it may be gone by the time the user confirms.
 */
#include "runtime/output/windows/DeviceWindows.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/printer/Printers.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

constexpr TextId kFirstPortName{10304};
constexpr TextId kBaudChoices{10350};
constexpr TextId kFontSizeTitle{5003};
constexpr TextId kScalableFaceLabel{5202};
constexpr int16_t kPrinterNotChosen = 1252;
constexpr int16_t kSizeOutOfRange = 5065;
/// Told to the window that opened the port or printer window once its destination is set up.
constexpr int32_t kDestinationChosen = 22;

constexpr int32_t kLastSerialLine = 4;
// The order has to match the choices of the baud combo, because baudChoice turns a position in
// this table into a choice number. A rate inserted in the middle would shift the choice of the
// rates after it.
constexpr std::array<uint32_t, 14> kBaudRates = {110,  150,  300,  600,  1200,  1800,  2400,
                                                 3600, 4800, 7200, 9600, 19200, 38400, 57600};
constexpr uint32_t kFallbackBaud = 9600;
constexpr uint8_t kSevenDataBits = 7;
constexpr uint8_t kEightDataBits = 8;
/// Characters and lines per inch are kept in a byte.
constexpr int32_t kLargestMetric = 255;

// showSerialControls indexes this table with the numeric value of the parity, so the buttons have
// to stand in the order of that enumeration.
constexpr std::array<int32_t, 3> kParityButtons = {PortSettingsWindow::kNoParity, PortSettingsWindow::kOddParity,
                                                   PortSettingsWindow::kEvenParity};
constexpr std::array<int32_t, 2> kDataBitButtons = {PortSettingsWindow::kSevenBits, PortSettingsWindow::kEightBits};
constexpr std::array<int32_t, 2> kStopBitButtons = {PortSettingsWindow::kOneStopBit, PortSettingsWindow::kTwoStopBits};
constexpr std::array<int32_t, 3> kHandshakeButtons = {
    PortSettingsWindow::kNoHandshake, PortSettingsWindow::kHardwareHandshake, PortSettingsWindow::kXonXoff};

// Each size serves as the text of its line and as its datum, by which a size is found again in the
// list.
constexpr std::array<int32_t, 18> kStandardSizes = {6,  8,  9,  10, 12, 14, 15, 16, 18,
                                                    19, 20, 22, 24, 28, 36, 48, 60, 72};
constexpr int32_t kSmallestSize = 1;
constexpr int32_t kLargestSize = 500;

const BuiltInWindowRow kPortRow{.windowId = PortSettingsWindow::kWindowId,
                                .templateId = PortSettingsWindow::kWindowId,
                                .opener = OpenerRule::OnePerProcess,
                                .owner = OwnerRule::None};
const BuiltInWindowRow kPrinterRow{.windowId = PrinterChoiceWindow::kWindowId,
                                   .templateId = PrinterChoiceWindow::kWindowId,
                                   .opener = OpenerRule::OnePerProcess,
                                   .owner = OwnerRule::None};
const BuiltInWindowRow kFontSizeRow{
    .windowId = FontSizeWindow::kWindowId, .templateId = 505, .opener = OpenerRule::Fresh};

// The whole text has to be a decimal number: "9600" gives 9600, while "9600x", an empty text and a
// number too large for 32 bits give the fallback. The end pointer is compared because from_chars
// stops quietly at the first character that is no digit.
int32_t numberOf(std::string_view text, int32_t fallback) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

/// The window that opened a set-up dialog learns that its destination is chosen, and closes.
void tellOwner(const Handle<ScreenObject>& owner) {
    // The owner may have been closed while the dialog was open, in which case there is nobody to
    // tell.
    if (!isLiveObject(owner)) return;
    ScreenObject* object = owner.get();
    object->notify(kDestinationChosen, 0, 0);
    // Handling the notification may itself end the owner, so the handle is tested again before the
    // pointer is used for the close.
    if (isLiveObject(owner)) object->close(false);
}

}  // namespace

void fillListFromTexts(ListField& list, TextId first) {
    list.clear();
    // The texts have consecutive numbers and no stored count, so the first empty text marks the
    // end. A gap in the numbering would cut the list short there.
    for (TextId id = first;; id = id + 1) {
        const std::string_view text = resourceText(id);
        if (text.empty()) break;
        (void)list.insertLine(0, text);
    }
    // Lines count from 1; a list that got no text keeps no current line.
    if (list.lineCount() > 0) list.setCurrentLine(1);
}

// ---- Window 93 ----

PortSettingsWindow::PortSettingsWindow(const BuiltInWindowRow& row, Library* library, OutputRuntime& output,
                                       ScreenObject* owner)
    : BuiltInWindow(row, library), m_output(output), m_owner(handleOf(owner)) {}

// The choice is the position in the table plus one, since choices count from 1. For 1200 the
// position is 4 and the choice 5; a rate that is not in the table, such as 14400, takes the
// position of 9600, which is 10, and so gives 11.
int32_t PortSettingsWindow::baudChoice(uint32_t baudRate) {
    const auto found = std::ranges::find(kBaudRates, baudRate);
    const auto rate = found != kBaudRates.end() ? found : std::ranges::find(kBaudRates, kFallbackBaud);
    return static_cast<int32_t>(rate - kBaudRates.begin()) + 1;
}

bool PortSettingsWindow::isSerialLine(int32_t line) {
    return line >= 1 && line <= kLastSerialLine;
}

ListField* PortSettingsWindow::portList() const {
    return dynamic_cast<ListField*>(&control(kPortList));
}

// The list is filled before the stored line is made current, and m_settings is loaded before
// showLine, which fills the other controls from it. The window then edits its own copy, so a
// cancel leaves the stored port parameters as they were.
void PortSettingsWindow::build() {
    if (auto* baud = dynamic_cast<ComboField*>(&control(kBaud))) baud->setChoices(resourceText(kBaudChoices));
    ListField* list = portList();
    if (list != nullptr) fillListFromTexts(*list, kFirstPortName);
    m_settings = m_output.destinations().portSettings();
    // A stored line of 0 or less means that no port was chosen yet; the first port is shown then.
    const int32_t line = std::max(1, m_settings.line);
    if (list != nullptr) list->setCurrentLine(line);
    showLine(line);
}

// Copies the serial controls into m_settings. showLine calls it only while a serial line is shown,
// because on other lines the controls do not describe the port.
void PortSettingsWindow::readSerialControls() {
    std::string text;
    if (auto* baud = dynamic_cast<ComboField*>(&control(kBaud))) (void)baud->getChoice(text);
    // A combo text that is no number counts as 9600, and a negative number becomes 0 before the
    // cast, which would otherwise turn it into a huge unsigned rate.
    m_settings.baudRate = static_cast<uint32_t>(std::max(0, numberOf(text, static_cast<int32_t>(kFallbackBaud))));
    // With neither the odd nor the even button checked, the parity is none. The data bits, stop
    // bits and handshake below fall back in the same way, to eight bits, one stop bit and no
    // handshake.
    const int32_t parity = checkedButton(kParityButtons);
    m_settings.parity = parity == kOddParity    ? PortSettings::Parity::Odd
                        : parity == kEvenParity ? PortSettings::Parity::Even
                                                : PortSettings::Parity::None;
    m_settings.dataBits = checkedButton(kDataBitButtons) == kSevenBits ? kSevenDataBits : kEightDataBits;
    m_settings.stopBits =
        checkedButton(kStopBitButtons) == kTwoStopBits ? PortSettings::StopBits::Two : PortSettings::StopBits::One;
    const int32_t handshake = checkedButton(kHandshakeButtons);
    m_settings.hardwareHandshake = handshake == kHardwareHandshake;
    m_settings.xonXoff = handshake == kXonXoff;
}

void PortSettingsWindow::readMetrics() {
    auto metric = [&](int32_t id, uint8_t stored) {
        // The clamp comes before the narrowing to a byte: a typed 300 is kept as 255, where the
        // cast alone would make it 44.
        return static_cast<uint8_t>(std::clamp(controlNumber(id, stored), 0, kLargestMetric));
    };
    m_settings.charactersPerInch = metric(kCharactersPerInch, m_settings.charactersPerInch);
    m_settings.linesPerInch = metric(kLinesPerInch, m_settings.linesPerInch);
}

void PortSettingsWindow::showSerialControls() {
    if (auto* baud = dynamic_cast<ComboField*>(&control(kBaud)))
        (void)baud->selectChoice(baudChoice(m_settings.baudRate));
    // A stored parity outside the button table is shown as no parity, so the index cannot leave
    // the table.
    const auto parity = static_cast<size_t>(m_settings.parity);
    checkButton(kParityButtons, kParityButtons[parity < kParityButtons.size() ? parity : 0]);
    checkButton(kDataBitButtons, m_settings.dataBits == kSevenDataBits ? kSevenBits : kEightBits);
    checkButton(kStopBitButtons, m_settings.stopBits == PortSettings::StopBits::Two ? kTwoStopBits : kOneStopBit);
    // The three buttons exclude one another, so when both handshake flags are set in the stored
    // settings, the hardware one is shown, and reading the controls back clears the other.
    checkButton(kHandshakeButtons, m_settings.hardwareHandshake ? kHardwareHandshake
                                   : m_settings.xonXoff         ? kXonXoff
                                                                : kNoHandshake);
}

void PortSettingsWindow::showLine(int32_t line) {
    if (isSerialLine(m_line)) readSerialControls();
    // m_line is 0 until the first line is shown. The controls hold nothing of the user's then, and
    // reading them would overwrite the settings just loaded.
    if (m_line != 0) readMetrics();
    // The return comes after the reading on purpose: accept passes the line already shown in order
    // to collect the last edits.
    if (line == m_line) return;
    m_line = line;
    setControlText(kCharactersPerInch, std::to_string(m_settings.textCharactersPerInch()));
    setControlText(kLinesPerInch, std::to_string(m_settings.textLinesPerInch()));
    enableControl(kBaud, isSerialLine(line));
    // Lines beyond the serial ports leave the serial parameters as they were.
    if (isSerialLine(line)) showSerialControls();
}

// Collects the last edits, stores them and tries the port. The window closes only when the port
// was both opened and configured; otherwise the user can choose another one.
void PortSettingsWindow::accept() {
    ListField* list = portList();
    const int32_t line = list != nullptr ? std::max(1, list->currentLine()) : m_line;
    showLine(line);
    m_settings.line = line;
    OutputDestinations& destinations = m_output.destinations();
    // The settings are stored before the port is opened, so they stay stored when the opening
    // fails. The dialogConfirmed flag is part of this copy, which is why finish sets it
    // afterwards.
    destinations.portSettings() = m_settings;
    const std::string name = list != nullptr ? list->lineText(line) : std::string();
    OutputError error = destinations.openReportDestination(DestinationCode::Port, name);
    // Configuring is tried only on an opened port, and the first failure is the one reported.
    if (error == OutputError::None) error = destinations.configurePort();
    if (error != OutputError::None) {
        // A port that opened but could not be configured is given up here as well, so that the
        // next attempt starts with the destination closed.
        destinations.closeReportDestination(DestinationCode::Port);
        if (hasMessage(error)) alertMessage(static_cast<int16_t>(error));
        return;
    }
    destinations.resetDestinationSettings(DestinationCode::Port);
    tellOwner(m_owner);
    finish(true);
}

// Writes the flag into the stored settings and not into m_settings, which is gone with the window.
void PortSettingsWindow::finish(bool confirmed) {
    m_output.destinations().portSettings().dialogConfirmed = confirmed;
    closeWindow();
}

bool PortSettingsWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        finish(false);
        return true;
    }
    if (action.is(WindowAction::Kind::Accept)) {
        accept();
        return true;
    }
    // The click is taken even when no line is current, but only a real line changes the controls,
    // as showLine would take 0 for a line without a port.
    if (action.isClickOn(kPortList)) {
        if (ListField* list = portList(); list != nullptr && list->currentLine() > 0) showLine(list->currentLine());
        return true;
    }
    return false;
}

void PortSettingsWindow::activationChanged(bool active) {
    if (active) showSinglePopup(nativeWindow(), this);
}

// ---- Window 95 ----

PrinterChoiceWindow::PrinterChoiceWindow(const BuiltInWindowRow& row, Library* library, OutputRuntime& output,
                                         ScreenObject* owner)
    : BuiltInWindow(row, library), m_output(output), m_owner(handleOf(owner)) {
    // Registered here and withdrawn in the destructor, so a change of printer made elsewhere
    // rebuilds the list while the window is open.
    m_output.printers().setChangeListener(this);
}

PrinterChoiceWindow::~PrinterChoiceWindow() {
    Printers& printers = m_output.printers();
    // Another listener may have taken the place in the meantime; only this window's own
    // registration is withdrawn.
    if (printers.changeListener() == this) printers.setChangeListener(nullptr);
}

// Walks from comma to comma and keeps the items that begin with a letter or a backslash, which
// leaves out the numeric time-outs. For the device "Laser" the entry "driver,LPT1:,15,45" gives
// the single line "Laser,LPT1:". An entry without a comma names no port and gives no line.
std::vector<std::string> PrinterChoiceWindow::choiceLines(std::string_view device, std::string_view entry) {
    std::vector<std::string> lines;
    // The driver comes first; the items after it are ports, with the time-outs between them.
    size_t start = entry.find(',');
    while (start != std::string_view::npos) {
        const size_t end = entry.find(',', start + 1);
        const std::string_view item = entry.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
        const bool isPort =
            !item.empty() && (std::isalpha(static_cast<unsigned char>(item.front())) != 0 || item.front() == '\\');
        if (isPort) lines.push_back(std::string(device) + "," + std::string(item));
        // After the last item end is npos, which ends the loop.
        start = end;
    }
    return lines;
}

std::vector<std::string> PrinterChoiceWindow::printerLines(Printers& printers) {
    std::vector<std::string> lines;
    for (const std::string& device : printers.readPrinterPorts())
        for (std::string& line : choiceLines(device, printers.printerPortsEntry(device)))
            lines.push_back(std::move(line));
    return lines;
}

ListField* PrinterChoiceWindow::printerList() const {
    return dynamic_cast<ListField*>(&control(kPrinterList));
}

// Also runs on each notice of a changed printer, so it clears the list first and may be repeated
// at will. When the current printer is not among the lines, no line is made current.
void PrinterChoiceWindow::build() {
    ListField* list = printerList();
    if (list == nullptr) return;
    list->clear();
    Printers& printers = m_output.printers();
    for (const std::string& line : printerLines(printers)) (void)list->insertLine(0, line);
    const int32_t current = list->findLineByText(printers.currentPrinterName());
    if (current > 0) list->setCurrentLine(current);
}

void PrinterChoiceWindow::accept() {
    ListField* list = printerList();
    const int32_t line = list != nullptr ? list->currentLine() : 0;
    // The test of the line comes first and also covers a missing list, whose line is taken as 0,
    // so the list is not touched then. After a failure the window stays open with the flag
    // cleared.
    if (line <= 0 || !m_output.printers().selectPrinter(list->lineText(line), true, false)) {
        alertMessage(kPrinterNotChosen);
        m_output.destinations().portSettings().dialogConfirmed = false;
        return;
    }
    m_output.destinations().resetDestinationSettings(DestinationCode::Printer);
    tellOwner(m_owner);
    finish(true);
}

void PrinterChoiceWindow::finish(bool confirmed) {
    m_output.destinations().portSettings().dialogConfirmed = confirmed;
    closeWindow();
}

bool PrinterChoiceWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        finish(false);
        return true;
    }
    if (action.accepts()) {
        accept();
        return true;
    }
    // A plain click on the list is taken as handled without further work; the chosen line is read
    // only by accept.
    return action.isClickOn(kPrinterList);
}

void PrinterChoiceWindow::activationChanged(bool active) {
    if (active) showSinglePopup(nativeWindow(), this);
}

// ---- Window 650 ----

FontSizeWindow::FontSizeWindow(const BuiltInWindowRow& row, Library* library, ScreenObject* target,
                               std::string faceName, int32_t points)
    : BuiltInWindow(row, library), m_target(handleOf(target)), m_faceName(std::move(faceName)), m_points(points) {}

ListField* FontSizeWindow::sizeList() const {
    return dynamic_cast<ListField*>(&control(kSizeList));
}

void FontSizeWindow::build() {
    std::string title(resourceText(kFontSizeTitle));
    // Only the first dollar sign is replaced by the face name; a title without one is shown as it
    // is.
    if (const size_t mark = title.find('$'); mark != std::string::npos) title.replace(mark, 1, m_faceName);
    if (NativeWindow* native = nativeWindow()) native->setTitle(title);
    setControlText(kSizeEntry, std::to_string(m_points));
    setControlText(kLabel, resourceText(kScalableFaceLabel));
    ListField* list = sizeList();
    if (list == nullptr) return;
    list->clear();
    for (const int32_t size : kStandardSizes) (void)list->insertLine(0, std::to_string(size), size);
    // A size outside the standard ones, such as 11, stands in the entry alone while no line of the
    // list is made current.
    if (const int32_t line = list->findLineByDatum(m_points); line > 0) list->setCurrentLine(line);
}

// Since 0 lies below the smallest size, it can stand for a refused entry, and callers need only
// compare with 0.
int32_t FontSizeWindow::checkedSize() {
    const int32_t size = controlNumber(kSizeEntry, 0);
    if (size >= kSmallestSize && size <= kLargestSize) return size;
    alertMessage(kSizeOutOfRange);
    return 0;
}

void FontSizeWindow::accept() {
    const int32_t size = checkedSize();
    if (size == 0) return;
    // The handle is copied before the close because the window, and its members with it, may be
    // gone afterwards. The target is told last, so it may open this dialog again from its
    // notification.
    const Handle<ScreenObject> target = m_target;
    closeWindow();
    if (isLiveObject(target)) target.get()->notify(kSizeNotification, size, 0);
}

bool FontSizeWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    ListField* list = sizeList();
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.accepts()) {
        // The size of the double-clicked line goes into the entry first, because accept reads the
        // entry and not the list. Without this step the number typed before would be taken.
        if (action.is(WindowAction::Kind::DoubleClick) && list != nullptr && list->currentLine() > 0)
            setControlText(kSizeEntry, list->lineText(list->currentLine()));
        accept();
        return true;
    }
    if (action.isClickOn(kSizeList) && list != nullptr && list->currentLine() > 0) {
        setControlText(kSizeEntry, list->lineText(list->currentLine()));
        return true;
    }
    // Typing a standard size moves the list along with it: 12 selects the line of 12, while 13
    // leaves the current line alone. A size outside the range brings the message already here,
    // before OK.
    if (action.is(WindowAction::Kind::Edited) && action.control == kSizeEntry && list != nullptr) {
        const int32_t size = checkedSize();
        if (const int32_t line = size != 0 ? list->findLineByDatum(size) : 0; line > 0) list->setCurrentLine(line);
        return true;
    }
    return false;
}

// ---- Openers ----

PortSettingsWindow* openPortSettings(OutputRuntime& output, ScreenObject* owner) {
    closeMarkedWindows();
    return BuiltInWindow::openWindow<PortSettingsWindow>(kPortRow, nullptr, output, owner);
}

PrinterChoiceWindow* openPrinterChoice(OutputRuntime& output, ScreenObject* owner) {
    closeMarkedWindows();
    return BuiltInWindow::openWindow<PrinterChoiceWindow>(kPrinterRow, nullptr, output, owner);
}

FontSizeWindow* openFontSize(ScreenObject* target, std::string_view faceName, int32_t points) {
    // The row allows a fresh window each time, so the one shown is closed here; it belongs to
    // another request and holds its own target and face.
    if (auto* shown = BuiltInWindow::find<FontSizeWindow>(FontSizeWindow::kWindowId)) shown->closeWindow();
    return BuiltInWindow::openWindow<FontSizeWindow>(kFontSizeRow, nullptr, target, std::string(faceName), points);
}

}  // namespace pardo
