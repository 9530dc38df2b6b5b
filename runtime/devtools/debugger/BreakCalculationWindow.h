#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

/// Window 1950: the break calculation of one watched item, entered as text. Closing it with OK, or any way but
/// Cancel, stores the calculation in the item's record: a calculation turns the break on, an empty entry off. One is
/// open at a time; opening it for another item closes the open one first.
class BreakCalculationWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1950;
    static constexpr int32_t kCalculation = 1;

    BreakCalculationWindow(const BuiltInWindowRow& row, Library* library, ItemRef item);

    static BreakCalculationWindow* openFor(const ItemRef& item);

    void windowClosing() override;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    ItemRef m_item;
    bool m_save = true;
};

}  // namespace pardo
