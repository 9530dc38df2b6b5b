/*
 * Decides which printer is current, holds its settings and owns the one open document. Most
 * operations go through hasPrinter(), which looks the printer up in the list again, so a queue
 * that has gone is noticed at the next call. The settings are independent of that lookup and are
 * put under the current printer's name by editPrinterSettings. Metrics and documents both take
 * their options from those settings. A document runs from startDocument to endDocument; while
 * m_held is set, endPrinterDocument leaves it open and endHeldPrinterDocument or releasePrinter
 * ends it.
 */
#include "runtime/output/printer/Printers.h"

#include <algorithm>
#include <ctime>
#include <system_error>

#include "platform/Path.h"
#include "platform/desktop/Display.h"
#include "platform/settings/UserFolders.h"
#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/desktop/windows/NativeWindow.h"

namespace pardo {

namespace {

// Starts with a comma because it is appended directly to the port.
constexpr std::string_view kEntryTimeouts = ",15,45";
constexpr const char* kPrintFolder = "print";
constexpr const char* kPdfExtension = ".pdf";
constexpr const char* kPartExtension = ".part";
constexpr size_t kLongestTitle = 80;
/// A line of the dialog script: the printer, then after tabs the name of a standard paper (another name leaves the
/// paper to the printer) and "landscape" or "portrait".
constexpr char kScriptSeparator = '\t';
constexpr std::string_view kScriptLandscape = "landscape";

/// Characters that a file name cannot hold become underscores.
std::string fileNamePart(std::string_view text) {
    // The cut at 80 bytes comes before the replacement. "Jan/Feb" becomes "Jan_Feb", so a title
    // cannot lead into another folder.
    std::string name(text.substr(0, kLongestTitle));
    for (char& c : name) {
        if (c == '/' || c == '\0') c = '_';
    }
    return name.empty() ? std::string("print") : name;
}

std::string timeStamp(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The formatted text must fit in 31 characters and the closing zero; the two formats used here
    // need 8 and 6.
    char text[32] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

// The printer entries.

std::vector<std::string> Printers::printerNames() {
    std::vector<std::string> names = m_queues.queues();
    if (m_showOwnPrinter) names.emplace_back(kOwnPrinter);
    return names;
}

std::vector<std::string> Printers::readPrinterPorts() {
    return printerNames();
}

// The entry is empty for a device that is not in the list, which loadDefaultPrinter takes as no
// printer. A queue gives "CUPS,CUPS:,15,45" and the own printer "PDF,PDF:,15,45".
std::string Printers::printerPortsEntry(std::string_view device) {
    const std::vector<std::string> names = printerNames();
    if (std::find(names.begin(), names.end(), device) == names.end()) return {};
    // While the own printer is shown, its name wins over a queue that is also called "PDF".
    if (m_showOwnPrinter && device == kOwnPrinter)
        return std::string(kOwnPrinter) + "," + std::string(kOwnPort) + std::string(kEntryTimeouts);
    return std::string(kQueueDriver) + "," + std::string(kQueuePort) + std::string(kEntryTimeouts);
}

std::string Printers::defaultDeviceEntry() {
    std::string device = m_queues.defaultQueue();
    // The own printer steps in only when the print service names no default queue.
    if (device.empty() && m_showOwnPrinter) device = kOwnPrinter;
    if (device.empty()) return {};
    const std::string entry = printerPortsEntry(device);
    if (entry.empty()) return {};
    // Cuts the entry at its second comma to drop the timeouts: for a queue "office" the result is
    // "office,CUPS,CUPS:".
    return device + "," + entry.substr(0, entry.find(',', entry.find(',') + 1));
}

// The current printer.

bool Printers::loadDefaultPrinter() {
    std::string device;
    std::string entry;
    // While a device is chosen the default is not consulted, even when the chosen one has gone
    // from the list.
    if (m_chosenDevice) {
        device = *m_chosenDevice;
        entry = printerPortsEntry(device);
    } else {
        const std::string deviceEntry = defaultDeviceEntry();
        const size_t comma = deviceEntry.find(',');
        device = deviceEntry.substr(0, comma);
        if (comma != std::string::npos) entry = deviceEntry.substr(comma + 1);
    }
    // The entry is the driver and then the port, which ends at its colon.
    const size_t driverEnd = entry.find(',');
    // From "CUPS,CUPS:,15,45" this takes "CUPS:,15,45", and the cut after the colon leaves
    // "CUPS:". A port without a colon ends at the comma instead.
    std::string port = driverEnd == std::string::npos ? std::string() : entry.substr(driverEnd + 1);
    if (const size_t colon = port.find(':'); colon != std::string::npos) port.resize(colon + 1);
    port = port.substr(0, port.find(','));
    // A port given to selectPrinter outlasts later lookups as long as the device stays the same;
    // the one from the entry is for a device that has none yet.
    if (m_current && m_current->device == device && !m_current->port.empty()) port = m_current->port;
    if (device.empty() || entry.empty() || port.empty()) {
        // m_chosenDevice is kept, so the choice takes effect again once its printer is back in the
        // list.
        m_current.reset();
        return false;
    }
    m_current = Choice{device, port};
    return true;
}

std::string Printers::currentPrinterName() {
    if (!loadDefaultPrinter()) return {};
    return m_current->device + "," + m_current->port;
}

std::string Printers::currentPrinterDevice() {
    if (!loadDefaultPrinter()) return {};
    return m_current->device;
}

bool Printers::selectPrinter(std::string_view text, bool loadSettings, bool resetSettings) {
    if (text.empty()) return false;
    // Splits at the last comma: "office,CUPS:" gives device "office" and port "CUPS:". Without a
    // comma the whole text is the device, and the port comes from its entry.
    const size_t comma = text.rfind(',');
    const std::string device(text.substr(0, comma));
    const std::string port = comma == std::string_view::npos ? std::string() : std::string(text.substr(comma + 1));
    // Both values are saved because the lookup below works on the members themselves; a failed
    // choice puts them back.
    const auto previousChoice = m_chosenDevice;
    const auto previous = m_current;
    m_chosenDevice = device;
    m_current = port.empty() ? std::nullopt : std::optional<Choice>(Choice{device, port});
    if (!loadDefaultPrinter()) {
        m_chosenDevice = previousChoice;
        m_current = previous;
        return false;
    }
    // The listener is called before the settings are fetched, and also when the same printer is
    // chosen again.
    if (m_listener != nullptr) m_listener->notifyPrinterChanged();
    if (loadSettings) (void)editPrinterSettings(SettingsMode::Driver, resetSettings);
    return true;
}

void Printers::resetPrinterChoice() {
    m_settings.reset();
    m_chosenDevice.reset();
    // Clearing the current printer before the lookup keeps its port from being carried over to the
    // default printer.
    m_current.reset();
    loadDefaultPrinter();
}

bool Printers::editPrinterSettings(SettingsMode mode, bool reset) {
    if (mode == SettingsMode::Dialog) return runSetupDialog();
    if (!hasPrinter()) return false;
    // After a reset the next step starts from defaultsFor; otherwise paper, orientation and the
    // other fields move to the current printer.
    if (reset) m_settings.reset();
    m_settings =
        m_settings ? m_settings->forPrinter(m_current->device) : PrinterSettingsBlock::defaultsFor(m_current->device);
    return true;
}

bool Printers::runSetupDialog() {
    // Without a visible display the answer comes from the dialog script, so the set-up can run
    // unattended.
    if (platform::desktop::Display::isOpen() && !platform::desktop::Display::isHeadless()) {
        if (m_setupDialog == nullptr) return false;
        const std::optional<PrinterSetup> chosen = m_setupDialog->run(currentSetup());
        return chosen && applySetup(*chosen);
    }
    const std::optional<std::string> line = nextScriptedDialogLine();
    // With no line left the call succeeds and leaves both printer and settings as they are.
    if (!line) return true;
    if (line->empty()) return false;
    return applySetup(scriptedSetup(*line));
}

PrinterSetup Printers::scriptedSetup(std::string_view line) {
    // Starts from the current set-up, so parts that the line leaves out keep their present values.
    PrinterSetup setup = currentSetup();
    std::vector<std::string_view> parts;
    // The bound includes line.size(), so at least one part is found and parts[0] exists. A line
    // with "PDF", "A5" and "landscape" between tabs gives three parts, and so paper 11 in
    // landscape.
    for (size_t at = 0; at <= line.size();) {
        const size_t tab = std::min(line.find(kScriptSeparator, at), line.size());
        parts.push_back(line.substr(at, tab - at));
        at = tab + 1;
    }
    setup.printer = parts[0];
    if (parts.size() > 1) {
        const auto papers = PrinterSettingsBlock::standardPapers();
        const auto named =
            std::ranges::find_if(papers, [&](const StandardPaper& paper) { return parts[1] == paper.name; });
        setup.paper = named != papers.end() ? named->number : int16_t{0};
    }
    // Any third part other than "landscape" means portrait.
    if (parts.size() > 2) setup.landscape = parts[2] == kScriptLandscape;
    return setup;
}

PrinterSetup Printers::currentSetup() {
    PrinterSetup setup{.printer = currentPrinterName()};
    if (setup.printer.empty()) return setup;
    // Paper and orientation are read from m_settings below, so settings are made first when there
    // are none.
    if (!m_settings) loadPrinterDefaults();
    setup.paper = m_settings->paperNumber();
    setup.landscape = m_settings->isLandscape();
    return setup;
}

bool Printers::applySetup(const PrinterSetup& setup) {
    // Loading the settings here fills m_settings, which the comparison below reads.
    if (!selectPrinter(setup.printer, true, false)) return false;
    // Settings that already say so stay as they are, byte for byte.
    if (setup.paper != m_settings->paperNumber() || setup.landscape != m_settings->isLandscape())
        m_settings = m_settings->withPage(setup.paper, setup.landscape);
    return true;
}

int16_t Printers::showPrintSetup() {
    const int16_t result = openPrinterDc(true);
    // The windows are redrawn whatever the result, also after a cancelled dialog.
    updateAllWindows();
    return result;
}

int16_t Printers::openPrinterDc(bool showDialog) {
    if (!hasPrinter()) return printer_error::kNoPrinter;
    if (showDialog && !editPrinterSettings(SettingsMode::Dialog, false)) return printer_error::kRefused;
    return 0;
}

// Settings.

int16_t Printers::checkPrinterSettingsBlock(std::span<const uint8_t> block) {
    return PrinterSettingsBlock::fromBytes(block) ? 0 : printer_error::kNoPrinter;
}

int16_t Printers::getPrinterSettings(std::vector<uint8_t>& block) {
    // Cleared first, so the caller holds an empty block when there is no printer.
    block.clear();
    if (!hasPrinter()) return printer_error::kNoPrinter;
    if (!m_settings) loadPrinterDefaults();
    block = m_settings->bytes();
    return 0;
}

int16_t Printers::setPrinterSettings(std::span<const uint8_t> block, bool select) {
    // The block is checked before anything changes: one that is refused leaves the settings held
    // so far.
    auto settings = PrinterSettingsBlock::fromBytes(block);
    if (!settings) return printer_error::kRefused;
    // The old settings go before the printer is looked up, so without a printer neither they nor
    // the new block are held.
    m_settings.reset();
    if (!hasPrinter()) return printer_error::kNoPrinter;
    // A printer that is not here leaves the one before, which takes the settings as its own.
    if (select) (void)selectPrinter(settings->deviceName(), false, false);
    m_settings = std::move(settings);
    // Puts the block under the current printer's name, which differs from the block's own when its
    // printer was not selected.
    return editPrinterSettings(SettingsMode::Driver, false) ? 0 : printer_error::kNoPrinter;
}

platform::desktop::PageOptions Printers::currentOptions() const {
    return m_settings ? m_settings->pageOptions() : platform::desktop::PageOptions{};
}

// Uses the same options as startDocument, so pages laid out by these metrics match the document
// opened later with unchanged settings.
std::optional<platform::desktop::PageMetrics> Printers::currentMetrics() {
    if (!hasPrinter()) return std::nullopt;
    if (isOwnPrinter()) return platform::desktop::PrintDocument::pdfMetrics(currentOptions());
    return m_queues.metrics(m_current->device, currentOptions());
}

// Documents.

std::filesystem::path Printers::printFolder() {
    const auto home = platform::homeFolder();
    const std::filesystem::path base = home ? *home : platform::userFolder(platform::UserFolder::Data) / "quelvane";
    std::error_code ignored;
    // A failure to make the folder is not reported here; the path is returned all the same.
    std::filesystem::create_directories(base / kPrintFolder, ignored);
    return base / kPrintFolder;
}

std::filesystem::path Printers::pdfPath(std::string_view title, int number) {
    return printFolder() / (fileNamePart(title) + "-" + timeStamp("%Y%m%d") + "-" + timeStamp("%H%M%S") + "-" +
                            std::to_string(number) + kPdfExtension);
}

std::unique_ptr<platform::desktop::PrintDocument> Printers::startDocument(std::string_view title) {
    if (!hasPrinter()) return nullptr;
    if (!isOwnPrinter()) return m_queues.open(m_current->device, title, currentOptions());
    std::error_code ignored;
    int number = 1;
    // Counts up past files that exist, so documents with one title in the same second get "-1",
    // "-2" and so on. An error from exists() counts as not there and ends the loop.
    for (; std::filesystem::exists(pdfPath(title, number), ignored); ++number) {
    }
    m_pdfTarget = pdfPath(title, number);
    m_pdfPath = m_pdfTarget;
    // The PDF is written as "name.pdf.part", so a file under the final name is one that was
    // finished.
    m_pdfPath += kPartExtension;
    return platform::desktop::PrintDocument::toPdf(m_pdfPath.string(), title, currentOptions());
}

bool Printers::endDocument(bool cancelled) {
    if (!m_document) return true;
    // finish() is skipped for a cancelled document, which is aborted instead.
    bool written = !cancelled && m_document->finish();
    if (cancelled) m_document->abort();
    // The document is destroyed before its file is renamed or removed.
    m_document.reset();
    if (!m_pdfPath.empty()) {
        std::error_code notRenamed;
        if (written) std::filesystem::rename(m_pdfPath, m_pdfTarget, notRenamed);
        // A failed rename counts as not finished, and the part file is then removed, as it is
        // after a cancel.
        written = written && !notRenamed;
        std::error_code ignored;
        if (!written) std::filesystem::remove(m_pdfPath, ignored);
        m_pdfPath.clear();
    }
    // Cancelling counts as success: false is kept for a document that should have been written and
    // was not.
    return cancelled || written;
}

int16_t Printers::startPrinterDocument(std::string_view title, platform::desktop::PrintDocument*& document) {
    // A document that is already open is handed out again and the new title is not used; this is
    // how jobs share the held one. The pointer is borrowed and ends with endDocument.
    if (!m_document) m_document = startDocument(title);
    document = m_document.get();
    return document ? 0 : printer_error::kNoPrinter;
}

bool Printers::endPrinterDocument(bool cancelled) {
    // While a document is held this does nothing and returns true, even for a cancelled job.
    return m_held || endDocument(cancelled);
}

void Printers::releasePrinter() {
    // The held document is finished first; a document still open after that belongs to no hold and
    // is aborted by the next call.
    if (m_held) (void)endHeldPrinterDocument();
    endDocument(true);
    m_settings.reset();
}

int16_t Printers::beginHeldPrinterDocument(std::string_view title) {
    if (m_held) return printer_error::kHeldDocumentOpen;
    if (m_document) return printer_error::kPrinterInUse;
    if (!hasPrinter()) return printer_error::kHeldNoPrinter;
    m_document = startDocument(title);
    if (!m_document) return printer_error::kHeldNotStarted;
    // Set only once the document exists, so a failed start leaves nothing held.
    m_held = true;
    return 0;
}

int16_t Printers::endHeldPrinterDocument() {
    if (!m_held) return printer_error::kHeldDocumentMissing;
    // The hold is dropped before the document ends, so a failed finish does not leave the printer
    // held.
    m_held = false;
    return endDocument(false) ? 0 : printer_error::kNotFinished;
}

}  // namespace pardo
