#include "runtime/design/adhoc/DocumentPrint.h"

#include <memory>

#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/DestinationWindow.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/app/Alerts.h"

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
        OutputRuntime* output = OutputRuntime::installed();
        if (code == DestinationCode::NoOutput || frame == nullptr || output == nullptr) return;
        const bool wasChanged = frame->isChanged();
        if (const int16_t result = frame->document().runReport(*output, {.destination = code});
            result >= kFirstReportedError)
            alertMessage(result);
        if (!wasChanged) frame->setChanged(false);
    }

private:
    Handle<ScreenObject> m_frame;
};

}  // namespace

void askDocumentDestination(ClassEditorFrame& frame) {
    openDestinationWindow(std::make_unique<DocumentPrintRequest>(frame));
}

}  // namespace pardo
