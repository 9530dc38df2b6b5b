#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/foundation/core/Handle.h"

namespace pardo {

class WindowLayoutView;

/// Window 404: gives the selected fields of a window class the numbers from a start on, in reading order by rows
/// or by columns. A field's number is its place in the class's item order, which is also the order in which the
/// user moves between fields at run time; the fields not chosen keep their order around the block.
class RenumberFieldsWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 404;
    enum Control : int32_t { kStart = 10, kByRows = 30, kByColumns = 31, kNote = 910 };

    RenumberFieldsWindow(const BuiltInWindowRow& row, Library* library, WindowLayoutView& view);

    int highestStart() const { return m_highestStart; }

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    /// The typed start, or 0 after message 4071 when it is no whole number from 1 to the highest start.
    int checkedStart();
    void renumber(int start);

    Handle<ScreenObject> m_view;
    int m_highestStart = 1;
};

/// Opens window 404 over the view: 0, or error 4074 when no field is selected.
int16_t openRenumberFields(WindowLayoutView& view);

}  // namespace pardo
