/*
 * Takes a report document's report to a destination, at once or after the destination window has
 * answered. Two kinds of request carry the document across that wait: one refers to an open frame
 * by handle, the other owns a document that no frame shows. Both end in printDocument, which
 * renews the document's file classes, runs the report and shows its error.
 */
#include "runtime/design/adhoc/DocumentPrint.h"

#include <memory>

#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/DestinationWindow.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/commands/CommandServices.h"

namespace pardo {
namespace {

constexpr int16_t kFirstReportedError = 100;

/// The frame's report, printed once its destination is known. The frame may have closed by then: the request
/// holds it by a handle and prints nothing without it.
class DocumentPrintRequest final : public ReportPrintRequest {
public:
    explicit DocumentPrintRequest(ClassEditorFrame& frame) : m_frame(handleOf(&frame)) {}

protected:
    void print(DestinationCode code, int /*format*/) override {
        auto* frame = dynamic_cast<ClassEditorFrame*>(m_frame.get());
        if (code == DestinationCode::NoOutput || frame == nullptr) return;
        // The state is noted before the run and cleared afterwards only if it was clear: printing
        // alone leaves no unsaved mark, and earlier edits keep theirs.
        const bool wasChanged = frame->isChanged();
        (void)printDocument(frame->document(), code);
        if (!wasChanged) frame->setChanged(false);
    }

private:
    Handle<ScreenObject> m_frame;
};

class OwnedDocumentPrintRequest final : public ReportPrintRequest {
public:
    explicit OwnedDocumentPrintRequest(std::unique_ptr<TempLibraryFile> document) : m_document(std::move(document)) {}
    // The document must not be null: this destructor and print use it without a test.
    ~OwnedDocumentPrintRequest() override { (void)m_document->close(); }

protected:
    void print(DestinationCode code, int /*format*/) override {
        if (code != DestinationCode::NoOutput) (void)printDocument(*m_document, code);
    }

private:
    std::unique_ptr<TempLibraryFile> m_document;
};

}  // namespace

void refreshDataContext(TempLibraryFile& document) {
    if (!document.isSqlMode()) registerFileClasses(document);
}

DestinationCode currentReportDestination() {
    return static_cast<DestinationCode>(commandServices().reportDestination());
}

int16_t printDocument(TempLibraryFile& document, DestinationCode destination) {
    OutputRuntime* output = OutputRuntime::installed();
    // Without an output layer nothing runs, and the 0 returned looks the same as success.
    if (output == nullptr) return 0;
    refreshDataContext(document);
    const int16_t result = document.runReport(*output, {.destination = destination});
    // A result of 1 to 99 goes back to the caller without an alert; 100 is the first one shown.
    if (result >= kFirstReportedError) alertMessage(result);
    return result;
}

void askDocumentDestination(ClassEditorFrame& frame) {
    openDestinationWindow(std::make_unique<DocumentPrintRequest>(frame));
}

void askDocumentDestination(std::unique_ptr<TempLibraryFile> document) {
    openDestinationWindow(std::make_unique<OwnedDocumentPrintRequest>(std::move(document)));
}

}  // namespace pardo
