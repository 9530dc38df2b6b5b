#include "runtime/devtools/editor/ZoomWindow.h"

#include "runtime/devtools/editor/MethodEditorWindow.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/shell/events/Event.h"

namespace pardo {
namespace {

/// The zoom field: a text of several lines in which the line-break key does nothing, so that a calculation keeps
/// to one line.
class ZoomTextField final : public TextField {
public:
    explicit ZoomTextField(const ControlFieldRequest& request) : TextField(request) { setMultiLine(true); }

    void processEvent(Event& event, EventSlot& slot) override {
        const std::optional<KeyCode> key = keyOfEvent(event);
        const bool lineBreak = key && (key->virtualKey() == KeyNumber::Enter ||
                                       key->virtualKey() == KeyNumber::KeypadEnter || key->character() == '\r');
        if (lineBreak && slot.isEmpty()) {
            slot.setNull();
            return;
        }
        TextField::processEvent(event, slot);
    }
};

const PlaceholderRow kZoomPlaceholders[] = {{ParameterZoomWindow::kZoomField, ControlFieldKind::Text}};

const BuiltInWindowRow kZoomRow{.windowId = ParameterZoomWindow::kWindowId,
                                .templateId = ParameterZoomWindow::kWindowId,
                                .opener = OpenerRule::Fresh,
                                .placeholders = kZoomPlaceholders};

}  // namespace

ParameterZoomWindow::ParameterZoomWindow(const BuiltInWindowRow& row, Library* library, MethodEditorWindow& editor,
                                         std::string title)
    : EditorSmallWindow(row, library, editor), m_title(std::move(title)) {}

const BuiltInWindowRow& ParameterZoomWindow::windowRow() {
    return kZoomRow;
}

std::unique_ptr<ScreenObject> ParameterZoomWindow::makePlaceholderField(const PlaceholderRow& placeholder,
                                                                        const ScreenRect& rect) {
    ControlFieldRequest request = placeholderRequest(placeholder, rect, PlaceholderFrame::BorderAndScroll);
    request.multiLine = true;
    request.horizontalScroll = true;
    return std::make_unique<ZoomTextField>(request);
}

void ParameterZoomWindow::build() {
    if (NativeWindow* native = nativeWindow()) native->setTitle(m_title);
    setControlText(kZoomField, m_editor.calculationText());
}

void ParameterZoomWindow::activationChanged(bool active) {
    if (active || m_closing || closesWithEditor()) return;
    handBack();
    closeWindow();
}

void ParameterZoomWindow::handBack() {
    if (std::exchange(m_closing, true)) return;
    m_editor.takeZoomedText(zoomedText());
}

}  // namespace pardo
