#pragma once

#include "runtime/foundation/system/Desktop.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/listings/OutputListingFunctions.h"
#include "runtime/output/windows/PrintSetupWindow.h"
#include "runtime/output/windows/ReportWindow.h"
#include "runtime/windows/ReportOutput.h"

namespace pardo {

/// What the output destinations ask of the application: lines for the current print job, the clipboard, the current
/// library's DDE link, the user's break and the messages. The runtime has no feature target, which answers as absent.
class ProgramDestinationHost final : public DestinationHost {
public:
    OutputError printJobLine(std::string_view text) override;
    void queueClipboardText(std::string text) override;
    OutputError handToFeatureTarget(std::string_view text) override;
    /// The link has a conversation on its current channel.
    bool isDdeConnected() override;
    /// Asks the link's conversation once for the transfer item, as text; the reads after that find no more.
    bool receiveDdeData(std::string& data) override;
    /// The output's "item" is its export format, under whose number the transfer item name takes the text.
    bool sendDdeTransaction(std::string_view item, std::string_view data) override;
    void restartDdeReceive() override { m_ddeReceived = false; }
    bool checkUserBreak() override;
    void showError(OutputError error) override;

private:
    bool m_ddeReceived = false;
};

/// What the built-in destination and page settings windows choose, on the run's destinations and printer.
class ProgramReportOutput final : public ReportOutput {
public:
    explicit ProgramReportOutput(OutputRuntime& output) : m_output(output) {}

    int reportDestination() const override;
    void setReportDestination(int destination) override;
    uint32_t pageSettingsWord(int destination) const override;
    void setPageSettingsWord(int destination, uint32_t word) override;
    const std::string& outputFileName() const override;
    /// Opens the file as the print file, as the print file command does.
    int openOutputFile(const std::string& name) override;
    void closeReportDestination(int destination) override;
    int printerSetupDialog(WindowObject* window) override;
    /// The port is set up once it is open.
    int portSetupDialog(WindowObject* window) override;
    bool oemOption() const override { return m_output.oemText(); }
    void setOemOption(bool on) override { m_output.setOemText(on); }

private:
    OutputRuntime& m_output;
    mutable std::string m_fileName;
};

/// The desktop as the shell gives it, but for the name of the current printer, which the run's printers know.
class PrinterNamingDesktop final : public Desktop {
public:
    PrinterNamingDesktop(Desktop& desktop, Printers& printers) : m_desktop(desktop), m_printers(printers) {}

    std::string printerName() const override { return m_printers.currentPrinterDevice(); }
    Metrics metrics() const override { return m_desktop.metrics(); }
    void beep() override { m_desktop.beep(); }
    bool hasHostWindow() const override { return m_desktop.hasHostWindow(); }
    std::string hostWindowText() const override { return m_desktop.hostWindowText(); }
    void showCursor(CursorShape shape) override { m_desktop.showCursor(shape); }
    bool isHelpMode() const override { return m_desktop.isHelpMode(); }
    bool targetOwnsCursor() const override { return m_desktop.targetOwnsCursor(); }
    bool isKeyDown(VirtualKey key) const override { return m_desktop.isKeyDown(key); }
    VirtualKey keyOfCharacter(char character) const override { return m_desktop.keyOfCharacter(character); }

private:
    Desktop& m_desktop;
    Printers& m_printers;
};

/// The output side of the run, on the program's destination host.
class ProgramOutput {
public:
    ProgramOutput() {
        m_runtime.setScreenDevice(&m_screen);
        m_runtime.printers().setSetupDialog(&m_setupDialog);
    }
    ~ProgramOutput() {
        m_runtime.printers().setSetupDialog(nullptr);
        m_runtime.setScreenDevice(nullptr);
    }
    ProgramOutput(const ProgramOutput&) = delete;
    ProgramOutput& operator=(const ProgramOutput&) = delete;

    OutputRuntime& runtime() { return m_runtime; }

private:
    ProgramDestinationHost m_host;
    OutputRuntime m_runtime{m_host};
    ScreenDevice m_screen{m_runtime};
    WindowPrintSetupDialog m_setupDialog{m_runtime.printers()};
    OutputRuntime::Scope m_scope{m_runtime};
    ProgramReportOutput m_reportOutput{m_runtime};
    Service<ReportOutput>::Scope m_reportOutputScope{m_reportOutput};
    PrinterNamingDesktop m_desktop{Service<Desktop>::get(), m_runtime.printers()};
    Service<Desktop>::Scope m_desktopScope{m_desktop};
    OutputListingFunctions m_listingFunctions{m_runtime};
    Service<ListingFunctions>::Scope m_listingFunctionsScope{m_listingFunctions};
};

}  // namespace pardo
