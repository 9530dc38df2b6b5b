#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/desktop/Printing.h"
#include "runtime/output/destinations/OutputError.h"
#include "runtime/output/printer/PrinterSettingsBlock.h"

namespace pardo {

/// The queues of the system's print service, and their documents.
class PrintQueues {
public:
    virtual ~PrintQueues() = default;
    virtual std::vector<std::string> queues() { return platform::desktop::printQueues(); }
    virtual std::string defaultQueue() { return platform::desktop::defaultPrintQueue(); }
    virtual std::optional<platform::desktop::PageMetrics> metrics(const std::string& queue,
                                                                  const platform::desktop::PageOptions& options) {
        return platform::desktop::PrintDocument::queueMetrics(queue, options);
    }
    virtual std::unique_ptr<platform::desktop::PrintDocument> open(const std::string& queue, std::string_view title,
                                                                   const platform::desktop::PageOptions& options) {
        return platform::desktop::PrintDocument::onQueue(queue, title, options);
    }
};

/// Errors of the printer layer.
namespace printer_error {
constexpr int16_t kNoPrinter = 1113;
constexpr int16_t kHeldDocumentMissing = 1288;
constexpr int16_t kHeldDocumentOpen = 1289;
constexpr int16_t kPrinterInUse = 1290;
constexpr int16_t kHeldNoPrinter = 1291;
constexpr int16_t kHeldNotStarted = 1292;
constexpr int16_t kAnotherJobPrints = 9117;
constexpr auto kNotFinished = static_cast<int16_t>(OutputError::DocumentNotFinished);
constexpr int16_t kRefused = 1;
}  // namespace printer_error

/// What the printer set-up shows and the user chooses: the printer ("device,port"), its paper (a standard paper's
/// number, 0 for the printer's own) and how the pages lie on it.
struct PrinterSetup {
    std::string printer;
    int16_t paper = 0;
    bool landscape = false;

    bool operator==(const PrinterSetup&) const = default;
};

/// The printer set-up dialog on a screen, given by the layer of the runtime's windows.
class PrintSetupDialog {
public:
    virtual ~PrintSetupDialog() = default;
    /// The user's choice, starting from `current`; nothing when the user cancels.
    virtual std::optional<PrinterSetup> run(const PrinterSetup& current) = 0;
};

/// Told when another printer becomes current: the window that shows the current printer.
class PrinterChangeListener {
public:
    virtual ~PrinterChangeListener() = default;
    virtual void notifyPrinterChanged() = 0;
};

/// The printer that the runtime prints on, chosen among the queues of the print service and the runtime's own
/// printer "PDF", which writes each document to a PDF file in the home's print/ folder. Printers are named as
/// "device,port" texts; the printer entries that the older programs read from their profile are made from the list
/// when asked. One document is open at a time; a held document takes the pages of every job until it ends.
class Printers {
public:
    static constexpr std::string_view kOwnPrinter = "PDF";
    static constexpr std::string_view kQueueDriver = "CUPS";
    static constexpr std::string_view kQueuePort = "CUPS:";
    static constexpr std::string_view kOwnPort = "PDF:";

    /// `showOwnPrinter` off hides "PDF", so that a machine without queues has no printer.
    explicit Printers(PrintQueues& queues, bool showOwnPrinter = true)
        : m_queues(queues), m_showOwnPrinter(showOwnPrinter) {}

    /// The runtime's setting: off hides "PDF" from then on.
    void setShowOwnPrinter(bool show) { m_showOwnPrinter = show; }

    // The printer entries: one per printer, "driver,port,timeout,timeout", and the default "device,driver,port".
    std::vector<std::string> readPrinterPorts();
    std::string printerPortsEntry(std::string_view device);
    std::string defaultDeviceEntry();

    /// The chosen printer, else the print service's default, else "PDF"; false when there is none of them.
    bool loadDefaultPrinter();
    bool hasPrinter() { return loadDefaultPrinter(); }
    /// "device,port"; empty without a printer.
    std::string currentPrinterName();
    std::string currentPrinterDevice();
    /// Chooses the printer of a "device,port" text (or a bare device); false for one that is not there. The
    /// listener is told of a printer chosen; `loadSettings` then fetches its settings (`editPrinterSettings`).
    bool selectPrinter(std::string_view text, bool loadSettings, bool resetSettings);
    /// Forgets the choice and the settings.
    void resetPrinterChoice();
    /// The set-up dialog on a screen; null removes it, and the dialog then cannot be shown there.
    void setSetupDialog(PrintSetupDialog* dialog) { m_setupDialog = dialog; }
    /// The current printer with its paper and orientation; an empty printer without one.
    PrinterSetup currentSetup();
    /// Makes the set-up's printer current, with its settings, and gives them its paper and orientation; false, and
    /// nothing changed, when the printer is not there.
    bool applySetup(const PrinterSetup& setup);

    /// At most one listener; null removes it.
    void setChangeListener(PrinterChangeListener* listener) { m_listener = listener; }
    PrinterChangeListener* changeListener() const { return m_listener; }

    enum class SettingsMode { Dialog, Driver };
    /// `Dialog` runs the set-up dialog, or on a display without a screen the next line of the dialog script, which
    /// names the printer and may go on, after tabs, with a standard paper's name and "landscape" or "portrait"
    /// ("PDF\tA5\tlandscape"); none left confirms the current printer, an empty one cancels. `Driver` gives the current
    /// printer settings of its own that keep what the settings held so far say of the pages, unless `reset` drops them
    /// first. True when settings are held afterwards: after the dialog, when a printer was confirmed and made current.
    bool editPrinterSettings(SettingsMode mode, bool reset);
    /// The current printer's settings, at start-up.
    void loadPrinterDefaults() { (void)editPrinterSettings(SettingsMode::Driver, false); }
    /// The step before a document: 1113 without a printer; with `showDialog` the set-up dialog, 1 when it is
    /// cancelled or the choice is not a printer; else 0.
    int16_t openPrinterDc(bool showDialog);
    /// The set-up dialog: `openPrinterDc` with the dialog, after which every window shows again at once, also where
    /// the dialog covered it.
    int16_t showPrintSetup();

    /// A copy of the current settings: 1113 without a printer.
    int16_t getPrinterSettings(std::vector<uint8_t>& block);
    /// 1 for a block too short to be settings; 1113 without a printer. With `select`, the block's printer becomes the
    /// current one, or the one before stays when it is not there.
    int16_t setPrinterSettings(std::span<const uint8_t> block, bool select);
    static int16_t checkPrinterSettingsBlock(std::span<const uint8_t> block);

    /// The metrics that a document on the current printer takes; nothing without a printer.
    std::optional<platform::desktop::PageMetrics> currentMetrics();

    /// Opens a document on the current printer; the held one when a document is held. 1113 when none starts.
    int16_t startPrinterDocument(std::string_view title, platform::desktop::PrintDocument*& document);
    /// Ends a document that is not held; a cancelled one prints nothing. False when the document could not be
    /// finished, on a full disk say: nothing of it is kept.
    [[nodiscard]] bool endPrinterDocument(bool cancelled);
    bool isDocumentOpen() const { return m_document != nullptr; }

    /// Ends a held document, so that its pages print, and forgets the settings: at the end of the run.
    void releasePrinter();

    int16_t beginHeldPrinterDocument(std::string_view title);
    int16_t endHeldPrinterDocument();
    bool isPrinterDocumentHeld() const { return m_held; }

    /// The folder of the own printer's files: the home's print/, made when missing.
    static std::filesystem::path printFolder();
    /// The file of the nth document begun at this time: print/<title>-<date>-<time>-<n>.pdf.
    static std::filesystem::path pdfPath(std::string_view title, int number);

private:
    struct Choice {
        std::string device;
        std::string port;
    };
    std::vector<std::string> printerNames();
    bool isOwnPrinter() const { return m_current && m_current->device == kOwnPrinter; }
    platform::desktop::PageOptions currentOptions() const;
    std::unique_ptr<platform::desktop::PrintDocument> startDocument(std::string_view title);
    /// False when a document that was not cancelled could not be finished.
    bool endDocument(bool cancelled);

    bool runSetupDialog();
    /// The set-up that a line of the dialog script gives, from the current one.
    PrinterSetup scriptedSetup(std::string_view line);

    PrintQueues& m_queues;
    PrinterChangeListener* m_listener = nullptr;
    PrintSetupDialog* m_setupDialog = nullptr;
    bool m_showOwnPrinter;
    std::optional<std::string> m_chosenDevice;
    std::optional<Choice> m_current;
    std::optional<PrinterSettingsBlock> m_settings;

    std::unique_ptr<platform::desktop::PrintDocument> m_document;
    std::filesystem::path m_pdfPath;  ///< the own printer's document, under its name while it is written
    std::filesystem::path m_pdfTarget;
    bool m_held = false;
};

}  // namespace pardo
