#include "runtime/sql/window/SelectTextWindow.h"

#include <utility>

#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

const BuiltInWindowRow kSelectTextRow{
    .windowId = SelectTextWindow::kWindowId, .templateId = SelectTextWindow::kTemplateId, .owner = OwnerRule::None};

constexpr TextId kTitle{22070};
/// The row of the runtime's default fonts that is of fixed pitch.
constexpr int kFixedPitchFontRow = 17;

/// The statement's lines end in CR LF; the field breaks its lines at LF alone.
std::string withFieldLineBreaks(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace

SelectTextWindow::SelectTextWindow(const BuiltInWindowRow& row, Library* library, std::string text)
    : BuiltInWindow(row, library), m_text(withFieldLineBreaks(std::move(text))) {}

SelectTextWindow* SelectTextWindow::show(std::string text) {
    if (auto* shown = find<SelectTextWindow>(kWindowId)) shown->closeWindow();
    return openWindow<SelectTextWindow>(kSelectTextRow, nullptr, std::move(text));
}

TextField* SelectTextWindow::textField() const {
    return dynamic_cast<TextField*>(findChild(kTextField, false));
}

void SelectTextWindow::build() {
    if (NativeWindow* native = nativeWindow()) native->setTitle(resourceText(kTitle));
    TextField* field = textField();
    if (!field) return;
    field->setMultiLine(true);
    field->setReadOnly(true);
    field->setFont(defaultFont(kFixedPitchFontRow), kPlainStyle);
    field->setTextBlock(std::exchange(m_text, {}), false);
}

}  // namespace pardo
