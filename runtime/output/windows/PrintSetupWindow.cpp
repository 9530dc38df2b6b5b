/*
 * Shows the printer set-up in a window and waits for the user's choice by running the main loop.
 * The window and the waiting caller share one answer object, which carries the starting set-up in
 * and the outcome and choice out. The caller loops while the outcome is Open, and both a button
 * and the window's destruction end that state. Nothing in the answer's set-up is changed before
 * the user confirms with a printer selected.
 */
#include "runtime/output/windows/PrintSetupWindow.h"

#include <array>
#include <string>

#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/printer/PrinterSettingsBlock.h"
#include "runtime/output/windows/DeviceWindows.h"
#include "runtime/shell/ShellServices.h"
#include "runtime/shell/app/ModalState.h"

namespace pardo {
namespace {

constexpr TextId kPrintersOwnPaper{18481};
/// The first line of the paper list leaves the paper to the printer; the standard papers follow.
constexpr int32_t kOwnPaperLine = 1;

constexpr std::array<int32_t, 2> kOrientationButtons = {PrintSetupWindow::kPortrait, PrintSetupWindow::kLandscape};

const BuiltInWindowRow kSetupRow{.windowId = PrintSetupWindow::kWindowId,
                                 .templateId = PrintSetupWindow::kWindowId,
                                 .opener = OpenerRule::Fresh,
                                 .owner = OwnerRule::ActiveWindow};

int32_t lineOfPaper(int16_t paper) {
    const auto papers = PrinterSettingsBlock::standardPapers();
    for (size_t n = 0; n < papers.size(); ++n)
        if (papers[n].number == paper) return kOwnPaperLine + 1 + static_cast<int32_t>(n);
    return kOwnPaperLine;
}

/// The paper of a line of the paper list: 0 for the first, which leaves the paper to the printer.
int16_t paperOfLine(int32_t line) {
    const auto papers = PrinterSettingsBlock::standardPapers();
    const int32_t index = line - kOwnPaperLine - 1;
    return index >= 0 && index < static_cast<int32_t>(papers.size()) ? papers[static_cast<size_t>(index)].number
                                                                     : int16_t{0};
}

}  // namespace

PrintSetupWindow::PrintSetupWindow(const BuiltInWindowRow& row, Library* library, Printers& printers,
                                   std::shared_ptr<Answer> answer)
    : BuiltInWindow(row, library), m_printers(printers), m_answer(std::move(answer)) {}

PrintSetupWindow::~PrintSetupWindow() {
    // Covers the ways of closing that do not pass through finish. Without it the loop in run would
    // go on waiting for a window that no longer exists; an outcome that is already set is kept.
    if (m_answer->outcome == Outcome::Open) m_answer->outcome = Outcome::Cancelled;
}

ListField* PrintSetupWindow::list(int32_t id) const {
    return dynamic_cast<ListField*>(&control(id));
}

void PrintSetupWindow::build() {
    if (ListField* printers = list(kPrinterList)) {
        printers->clear();
        for (const std::string& line : PrinterChoiceWindow::printerLines(m_printers))
            (void)printers->insertLine(0, line);
        // A printer that is no longer among the lines leaves the list without a selection from
        // here, and accept insists on one.
        if (const int32_t current = printers->findLineByText(m_answer->setup.printer); current > 0)
            printers->setCurrentLine(current);
    }
    if (ListField* papers = list(kPaperList)) {
        papers->clear();
        (void)papers->insertLine(0, resourceText(kPrintersOwnPaper));
        for (const StandardPaper& paper : PrinterSettingsBlock::standardPapers())
            (void)papers->insertLine(0, paper.name);
        papers->setCurrentLine(lineOfPaper(m_answer->setup.paper));
    }
    checkButton(kOrientationButtons, m_answer->setup.landscape ? kLandscape : kPortrait);
}

// Takes the choice into the shared answer. The checks come before the first change, so a refused
// confirmation leaves the answer as it was and the window open.
void PrintSetupWindow::accept() {
    ListField* printers = list(kPrinterList);
    ListField* papers = list(kPaperList);
    const int32_t printer = printers != nullptr ? printers->currentLine() : 0;
    if (printer <= 0) {
        beep();
        return;
    }
    m_answer->setup.printer = printers->lineText(printer);
    // Without a paper list there was nothing to choose from, and the paper of the starting set-up
    // stays.
    m_answer->setup.paper = papers != nullptr ? paperOfLine(papers->currentLine()) : m_answer->setup.paper;
    m_answer->setup.landscape = checkedButton(kOrientationButtons) == kLandscape;
    finish(Outcome::Confirmed);
}

void PrintSetupWindow::finish(Outcome outcome) {
    // The outcome is set before the close, because closing may destroy the window and its
    // destructor would turn an outcome still Open into Cancelled.
    m_answer->outcome = outcome;
    closeWindow();
}

bool PrintSetupWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    if (action.is(WindowAction::Kind::Cancel)) {
        finish(Outcome::Cancelled);
        return true;
    }
    // A double click on a list only chooses its line: a quick second click on a list's arrows would end the set-up.
    if (action.is(WindowAction::Kind::Accept)) {
        accept();
        return true;
    }
    if (takeButtonClick(action, kOrientationButtons)) return true;
    // Clicks on the two lists are reported as handled; their selected lines are read when the user
    // confirms.
    return action.isClickOn(kPrinterList) || action.isClickOn(kPaperList);
}

std::optional<PrinterSetup> WindowPrintSetupDialog::run(const PrinterSetup& current) {
    // A second request must not start a second loop over the same window, so it only raises the
    // window and returns without a choice.
    if (auto* shown = BuiltInWindow::find<PrintSetupWindow>(PrintSetupWindow::kWindowId)) {
        if (NativeWindow* native = shown->nativeWindow()) native->bringToFront(true);
        return std::nullopt;
    }
    using Outcome = PrintSetupWindow::Outcome;
    // Lives until the function returns, so the program counts as modal for the whole wait.
    const ModalDialogScope modal;
    // The answer belongs to both sides: it outlasts the window when the window goes first, and the
    // caller when the window is destroyed later.
    const auto answer = std::make_shared<PrintSetupWindow::Answer>(PrintSetupWindow::Answer{.setup = current});
    PrintSetupWindow* window = BuiltInWindow::openWindow<PrintSetupWindow>(kSetupRow, nullptr, m_printers, answer);
    if (!window) return std::nullopt;
    // The outcome also tells whether the raw window pointer can be used: while it is Open the
    // destructor has not run. That is why it is tested again after a pass of the main loop, which
    // may have closed the window, before closeWindow is called.
    while (answer->outcome == Outcome::Open)
        if (!runMainLoopPass(true)) {
            // The program is ending: the window goes, and with it the user's choice.
            if (answer->outcome == Outcome::Open) window->closeWindow();
            break;
        }
    // A confirmation made in the very last pass still counts, since only the outcome is looked at
    // here.
    if (answer->outcome != Outcome::Confirmed) return std::nullopt;
    return answer->setup;
}

int16_t showPrinterSetup() {
    OutputRuntime* output = OutputRuntime::installed();
    return output != nullptr ? output->printers().showPrintSetup() : printer_error::kNoPrinter;
}

}  // namespace pardo
