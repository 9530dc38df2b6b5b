#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"

namespace pardo {

/// Window 1710: lists the library's file classes or its reports. The one chosen gives the interactive description of
/// the exchange its file class and all its columns; the window that opened the chooser then shows them, and the
/// chooser closes.
class ClassChooserWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1710;
    static constexpr int32_t kClasses = 1;
    /// What the owner hears once the columns have been chosen.
    static constexpr int32_t kColumnsChosen = 11;

    ClassChooserWindow(const BuiltInWindowRow& row, Library* library, int32_t ownerId, bool reports);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    /// False when the selected name is no class of the kind listed.
    bool choose();

    const int32_t m_ownerId;
    const bool m_reports;
};

/// Opens the chooser for the window of `ownerId`, titled for file classes or for reports.
int16_t openClassChooser(int32_t ownerId, Library* library, bool reports);

}  // namespace pardo
