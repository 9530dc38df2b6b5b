#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/foundation/core/Handle.h"

namespace pardo {

/// Window 4010: the icons of the icon file, a line each with its number and name, from which the user chooses the
/// icon number of a button. The window that opened it is told the chosen number with notification 37; a cancel tells
/// it nothing.
class NumberChooserWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 4010;
    static constexpr int32_t kChosenNumber = 37;
    enum Control : int32_t { kIcons = 10 };

    NumberChooserWindow(const BuiltInWindowRow& row, Library* library, ScreenObject& owner, int32_t current);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    Handle<ScreenObject> m_owner;
    int32_t m_current;
};

/// Opens window 4010 over `owner` with the line of `current` chosen. Without icons to choose from it shows why and
/// opens nothing: false.
bool openNumberChooser(ScreenObject& owner, Library* library, int32_t current);

}  // namespace pardo
