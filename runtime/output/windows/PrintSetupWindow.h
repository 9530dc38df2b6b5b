#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/output/printer/Printers.h"

namespace pardo {

class ListField;

/// The printer set-up as the user meets it: the printer among those there are (the print service's queues and the
/// own "PDF"), its paper and whether the pages lie upright or across. The window works on a copy: the choice reaches
/// the printers only when the user confirms it, and the next document prints on it.
class PrintSetupWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 18480;
    static constexpr int32_t kPrinterList = 3;
    static constexpr int32_t kPaperList = 4;
    static constexpr int32_t kPortrait = 10;
    static constexpr int32_t kLandscape = 11;

    enum class Outcome : uint8_t { Open, Confirmed, Cancelled };
    /// The set-up that the window starts from and, once confirmed, the user's choice.
    struct Answer {
        Outcome outcome = Outcome::Open;
        PrinterSetup setup;
    };

    /// The outcome stays Open while the window is; it becomes Confirmed, with the choice in the set-up, when the user
    /// confirms, else Cancelled however the window closes. The window shares the answer, since a deferred close may
    /// destroy the window after the caller has gone.
    PrintSetupWindow(const BuiltInWindowRow& row, Library* library, Printers& printers, std::shared_ptr<Answer> answer);
    ~PrintSetupWindow() override;
    PrintSetupWindow(const PrintSetupWindow&) = delete;
    PrintSetupWindow& operator=(const PrintSetupWindow&) = delete;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    ListField* list(int32_t id) const;
    void accept();
    void finish(Outcome outcome);

    Printers& m_printers;
    std::shared_ptr<Answer> m_answer;
};

/// The set-up dialog of the printers on a screen: the window, with the main loop run until the user closes it.
/// While one is open, asking for another brings it to the front and answers as cancelled.
class WindowPrintSetupDialog final : public PrintSetupDialog {
public:
    explicit WindowPrintSetupDialog(Printers& printers) : m_printers(printers) {}
    std::optional<PrinterSetup> run(const PrinterSetup& current) override;

private:
    Printers& m_printers;
};

/// The menu's printer set-up on the installed output: 0 once the user confirmed a printer, 1 when the set-up was
/// cancelled, 1113 when there is no printer to set up.
int16_t showPrinterSetup();

}  // namespace pardo
