#pragma once

#include "runtime/output/OutputRuntime.h"

namespace pardo {

/// What the output destinations ask of the application: lines for the current print job, the clipboard, the user's
/// break and the messages. The runtime has no feature target and no DDE link, so those answer as absent.
class ProgramDestinationHost final : public DestinationHost {
public:
    OutputError printJobLine(std::string_view text) override;
    void queueClipboardText(std::string text) override;
    OutputError handToFeatureTarget(std::string_view text) override;
    bool isDdeConnected() override { return false; }
    bool receiveDdeData(std::string& /*data*/) override { return false; }
    bool sendDdeTransaction(std::string_view /*item*/, std::string_view /*data*/) override { return false; }
    bool checkUserBreak() override;
    void showError(OutputError error) override;
};

/// The output side of the run, on the program's destination host.
class ProgramOutput {
public:
    OutputRuntime& runtime() { return m_runtime; }

private:
    ProgramDestinationHost m_host;
    OutputRuntime m_runtime{m_host};
    OutputRuntime::Scope m_scope{m_runtime};
};

}  // namespace pardo
