#pragma once

#include <cstdint>
#include <string>

#include "runtime/devtools/editor/EditorSmallWindow.h"

namespace pardo {

/// Window 1946: the calculation of the parameter area (control 5) in a larger field of its own. Its text goes back
/// into control 5 when another window becomes current, and the window then closes.
class ParameterZoomWindow final : public EditorSmallWindow {
public:
    static constexpr int32_t kWindowId = 1946;
    static constexpr int32_t kZoomField = 1;

    ParameterZoomWindow(const BuiltInWindowRow& row, Library* library, MethodEditorWindow& editor, std::string title);

    static const BuiltInWindowRow& windowRow();
    std::string zoomedText() const { return controlText(kZoomField); }

protected:
    void build() override;
    void activationChanged(bool active) override;
    void handBack() override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    std::string m_title;
    bool m_closing = false;
};

}  // namespace pardo
