#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/output/destinations/PortSettings.h"
#include "runtime/output/printer/Printers.h"

namespace pardo {

class ListField;
class OutputRuntime;
class Printers;

/// Window 93: the port of the port destination, its serial parameters (lines 1 to 4 of the port list are serial
/// ports) and the characters and lines per inch of text destinations. OK stores the settings for the run, opens the
/// port as the port destination, configures it and makes it the current destination; the window that opened the
/// dialog is told (notification 22) and closes. A port that cannot be opened keeps the dialog open.
class PortSettingsWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 93;
    enum Control : int32_t {
        kPortList = 100,
        kBaud = 110,
        kSevenBits = 114,
        kEightBits = 115,
        kOneStopBit = 116,
        kTwoStopBits = 117,
        kNoParity = 118,
        kOddParity = 119,
        kEvenParity = 120,
        kNoHandshake = 121,
        kHardwareHandshake = 122,
        kXonXoff = 123,
        kCharactersPerInch = 124,
        kLinesPerInch = 125,
    };

    PortSettingsWindow(const BuiltInWindowRow& row, Library* library, OutputRuntime& output, ScreenObject* owner);

    /// The baud combo's choice for a rate: 11 (9600) for a rate that the combo lacks.
    static int32_t baudChoice(uint32_t baudRate);
    /// The serial parameters and metrics as the window holds them now.
    const PortSettings& settings() const { return m_settings; }

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

private:
    static bool isSerialLine(int32_t line);
    ListField* portList() const;
    /// Reads back what the controls of the line shown hold, then shows `line`.
    void showLine(int32_t line);
    void readSerialControls();
    void readMetrics();
    void showSerialControls();
    void accept();
    void finish(bool confirmed);

    OutputRuntime& m_output;
    Handle<ScreenObject> m_owner;
    PortSettings m_settings;
    int32_t m_line = 0;
};

/// Window 95: the current printer, chosen among one line "device,port" per port of each printer entry. OK (or a
/// double click) makes the line the current printer and the printer the current destination; 1252 when it cannot.
class PrinterChoiceWindow final : public BuiltInWindow, public PrinterChangeListener {
public:
    static constexpr int32_t kWindowId = 95;
    static constexpr int32_t kPrinterList = 3;

    /// While it is open, the window shows the printer that is made current elsewhere.
    PrinterChoiceWindow(const BuiltInWindowRow& row, Library* library, OutputRuntime& output, ScreenObject* owner);
    ~PrinterChoiceWindow() override;
    PrinterChoiceWindow(const PrinterChoiceWindow&) = delete;
    PrinterChoiceWindow& operator=(const PrinterChoiceWindow&) = delete;

    /// The list is read again, its current line the current printer.
    void notifyPrinterChanged() override { build(); }

    /// The lines of the list: for every printer entry "driver,port,timeout,...", one line per port.
    static std::vector<std::string> choiceLines(std::string_view device, std::string_view entry);
    /// The lines of the printer list: each printer with each of its ports.
    static std::vector<std::string> printerLines(Printers& printers);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

private:
    ListField* printerList() const;
    void accept();
    void finish(bool confirmed);

    OutputRuntime& m_output;
    Handle<ScreenObject> m_owner;
};

/// Window 650: a point size for a font. Every face is scalable, so the list holds the standard sizes; OK hands the
/// size, 1 to 500, to the object that asked as its notification 5.
class FontSizeWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 650;
    static constexpr int32_t kSizeList = 3;
    static constexpr int32_t kSizeEntry = 10;
    static constexpr int32_t kLabel = 11;
    static constexpr int32_t kSizeNotification = 5;

    FontSizeWindow(const BuiltInWindowRow& row, Library* library, ScreenObject* target, std::string faceName,
                   int32_t points);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    ListField* sizeList() const;
    /// The typed size, or 0 after message 5065 for one outside 1 to 500.
    int32_t checkedSize();
    void accept();

    Handle<ScreenObject> m_target;
    std::string m_faceName;
    int32_t m_points;
};

/// Clears the list and adds consecutive resource texts from `first` as lines until an empty one; line 1 is current.
void fillListFromTexts(ListField& list, TextId first);

/// The port settings window for the port destination; `owner` is told when the port is chosen. Null when no window
/// can be made.
PortSettingsWindow* openPortSettings(OutputRuntime& output, ScreenObject* owner);
/// The printer choice window; `owner` closes with it when a printer is chosen.
PrinterChoiceWindow* openPrinterChoice(OutputRuntime& output, ScreenObject* owner);
/// The font size window for `target`, in place of one that is open.
FontSizeWindow* openFontSize(ScreenObject* target, std::string_view faceName, int32_t points);

}  // namespace pardo
