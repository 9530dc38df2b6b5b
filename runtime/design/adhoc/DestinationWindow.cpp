/*
 * Lets the user choose where a prepared report request is to go and in which format, then queues
 * the request with that choice. The window owns the request from opening until handOver moves it
 * to the main event queue. A click leads through choose either straight to handOver, or first
 * through a file dialog or the port settings, after which kDestinationChosen triggers the
 * handover. A request still held when the window closes or is destroyed is run with no output
 * instead.
 */
#include "runtime/design/adhoc/DestinationWindow.h"

#include <algorithm>
#include <string>

#include "runtime/desktop/dialogs/FileDialogs.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/windows/DeviceWindows.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {
namespace {

constexpr BuiltInWindowRow kRow{.windowId = DestinationWindow::kWindowId,
                                .templateId = DestinationWindow::kTemplate,
                                .opener = OpenerRule::Fresh,
                                .owner = OwnerRule::ActiveWindow};

struct ButtonChoice {
    int32_t button;
    DestinationCode code;
};
constexpr ButtonChoice kButtons[] = {
    {DestinationWindow::kFile, DestinationCode::File},
    {DestinationWindow::kPort, DestinationCode::Port},
    {DestinationWindow::kClipboard, DestinationCode::Clipboard},
    {DestinationWindow::kFeatureTarget, DestinationCode::FeatureTarget},
};

/// Runs the request with no output, which releases what its runner prepared.
void release(std::unique_ptr<ReportPrintRequest> request) {
    // Null once the request was handed over or released, so closing and then destroying the window
    // runs it at most once.
    if (!request) return;
    request->setDestination(DestinationCode::NoOutput, ReportPrintRequest::kFirstFormat);
    Event::run(std::move(request));
}

}  // namespace

DestinationWindow::DestinationWindow(const BuiltInWindowRow& row, Library* library, OutputRuntime& output,
                                     std::unique_ptr<ReportPrintRequest> request)
    : BuiltInWindow(row, library), m_output(output), m_request(std::move(request)) {}

DestinationWindow::~DestinationWindow() {
    releaseRequest();
}

void DestinationWindow::build() {
    auto& formats = dynamic_cast<ListField&>(control(kFormats));
    formats.clear();
    // The format names are consecutive texts, and the first empty one ends the list, so a gap
    // would hide the formats after it. The text at kFirstFormatText + 2 is inserted with the value
    // kFirstFormat + 2.
    for (int32_t text = kFirstFormatText;; ++text) {
        const std::string_view name = resourceText(TextId{text});
        if (name.empty()) break;
        (void)formats.insertLine(0, name, text - kFirstFormatText + ReportPrintRequest::kFirstFormat);
    }
    if (formats.lineCount() > 0) formats.setCurrentLine(1);
    enableControl(kFeatureTarget, false);
}

bool DestinationWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Accept) ||
        (action.is(WindowAction::Kind::DoubleClick) && action.control == kFormats)) {
        choose(DestinationCode::File);
        return true;
    }
    if (action.is(WindowAction::Kind::Click))
        for (const ButtonChoice& button : kButtons)
            if (action.control == button.button) {
                choose(button.code);
                return true;
            }
    return false;
}

void DestinationWindow::choose(DestinationCode choice) {
    // Stored first because handOver reads it, which for a port happens only in a later notify.
    m_choice = choice;
    m_output.destinations().closeReportDestination(DestinationCode::File);
    m_output.destinations().closeReportDestination(DestinationCode::Port);
    switch (choice) {
        case DestinationCode::File: chooseFile(); return;
        // The window stays open here with its request. The handle keeps activationChanged from
        // closing it while the port settings are live.
        case DestinationCode::Port: m_portWindow = handleOf(openPortSettings(m_output, this)); return;
        default:
            handOver();
            closeWindow();
            return;
    }
}

void DestinationWindow::chooseFile() {
    std::string name;
    // Set around the dialog so that losing activation to it does not close this window in the
    // middle of the call.
    m_askingForFile = true;
    const std::optional<int> opened =
        runFileDialogUse(fileDialogSetup(FileDialogUse::OutputFile), name, [this](const std::string& chosen) {
            return static_cast<int>(m_output.destinations().openReportDestination(DestinationCode::File, chosen));
        });
    m_askingForFile = false;
    // An empty result differs from 0 just as an error code does; either way the window keeps its
    // request and another choice can be made.
    if (opened != 0) return;
    m_output.destinations().resetDestinationSettings(DestinationCode::File);
    notify(kDestinationChosen, 0, 0);
    closeWindow();
}

int DestinationWindow::format() const {
    const auto* formats = dynamic_cast<const ListField*>(findChild(kFormats));
    // A current line below kFirstFormat, such as when none is selected, falls back to the first
    // format.
    return formats ? std::max(formats->currentLine(), ReportPrintRequest::kFirstFormat)
                   : ReportPrintRequest::kFirstFormat;
}

void DestinationWindow::handOver() {
    if (!m_request) return;
    m_request->setDestination(m_choice, format());
    // The move leaves m_request null, so a second handover does nothing and the closing that
    // follows has nothing to release.
    mainEventQueue().postFront(std::move(m_request));
}

void DestinationWindow::notify(int32_t code, int32_t a, int32_t b) {
    if (code == kDestinationChosen) {
        handOver();
        return;
    }
    BuiltInWindow::notify(code, a, b);
}

void DestinationWindow::activationChanged(bool active) {
    if (active) {
        showSinglePopup(nullptr, nullptr);
        return;
    }
    if (!m_askingForFile && !isLiveObject(m_portWindow)) closeWindow();
}

void DestinationWindow::windowClosing() {
    releaseRequest();
}

void DestinationWindow::releaseRequest() {
    release(std::move(m_request));
}

void openDestinationWindow(std::unique_ptr<ReportPrintRequest> request) {
    if (auto* open = BuiltInWindow::find<DestinationWindow>(DestinationWindow::kWindowId)) {
        if (NativeWindow* native = open->nativeWindow()) native->closeWindow(true);
    }
    OutputRuntime* output = OutputRuntime::installed();
    // The request is released here too, since no window will exist to do it.
    if (!output || !fieldFactory().makesFields()) return release(std::move(request));
    (void)BuiltInWindow::openWindow<DestinationWindow>(kRow, nullptr, *output, std::move(request));
}

}  // namespace pardo
