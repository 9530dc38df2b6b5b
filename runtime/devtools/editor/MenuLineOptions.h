#pragma once

#include <cstdint>

#include "runtime/devtools/editor/EditorSmallWindow.h"

namespace pardo {

/// Window 220: the twelve options of a menu class's method 0 to 20, bits 1 to 12 of its flags word, one check box
/// each. OK gives the method exactly the checked bits; the editor stores the method when it next stores.
class MenuLineOptionsWindow final : public EditorSmallWindow {
public:
    static constexpr int32_t kWindowId = 220;
    static constexpr int kOptionCount = 12;

    using EditorSmallWindow::EditorSmallWindow;

    static const BuiltInWindowRow& windowRow();
    /// The flags word of the checked boxes: box n sets bit n.
    uint16_t checkedFlags() const;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
};

}  // namespace pardo
