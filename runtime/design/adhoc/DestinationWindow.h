#pragma once

#include <cstdint>
#include <memory>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/design/adhoc/ReportPrintRequest.h"

namespace pardo {

class OutputRuntime;

/// Window 7192: where a document's report goes when the print asks for its destination: a file, a port or the
/// clipboard, in one of the output formats. The choice is handed to the print request, which is posted to run
/// first; closed without a choice, the window runs the request with no output, so that the runner releases what it
/// prepared. Like a pop-up, the window closes when another window comes to the front, but not while the port window
/// or the file dialog that it opened for the choice is up: they answer it.
class DestinationWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 7192;
    static constexpr int32_t kTemplate = 2270;
    enum Control : int32_t { kFile = 3, kPort = 4, kClipboard = 5, kFeatureTarget = 6, kFormats = 10 };
    /// The notification through which the choice is made: the port window sends it once its port is open.
    static constexpr int32_t kDestinationChosen = 22;
    /// The first of the texts that name the output formats; the list ends at the first empty one.
    static constexpr int32_t kFirstFormatText = 10001;

    DestinationWindow(const BuiltInWindowRow& row, Library* library, OutputRuntime& output,
                      std::unique_ptr<ReportPrintRequest> request);
    ~DestinationWindow() override;

    DestinationCode choice() const { return m_choice; }
    /// Whether the request is still waiting here.
    bool holdsRequest() const { return m_request != nullptr; }

    void notify(int32_t code, int32_t a, int32_t b) override;
    void windowClosing() override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

private:
    void choose(DestinationCode choice);
    void chooseFile();
    /// Gives the request its destination and format and posts it to run before anything else.
    void handOver();
    void releaseRequest();
    int format() const;

    OutputRuntime& m_output;
    std::unique_ptr<ReportPrintRequest> m_request;
    DestinationCode m_choice = DestinationCode::File;
    /// The port window opened for the choice; the file dialog is up while m_askingForFile is set.
    Handle<ScreenObject> m_portWindow;
    bool m_askingForFile = false;
};

/// Asks where the request's report goes: a window 7192 that is open already closes first, which releases its own
/// request. Without a field framework or an output layer the request runs at once with no output.
void openDestinationWindow(std::unique_ptr<ReportPrintRequest> request);

}  // namespace pardo
