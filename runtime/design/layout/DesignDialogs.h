#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/foundation/core/Handle.h"

namespace pardo {

class LayoutView;

/// Windows 406 (window views) and 508 (report views): the grid of a layout view, its spacing and its three options.
/// The view takes the settings when the window closes with OK; a spacing that cannot be taken keeps the window open.
class GridSettingsWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowGridId = 406;
    static constexpr int32_t kReportGridId = 508;
    enum Control : int32_t {
        kAcross = 1,
        kDown = 2,
        kShowGrid = 108,
        kSnapPositions = 109,
        kSnapSizes = 110,
        kAcrossLabel = 901,
        kDownLabel = 902,
    };

    GridSettingsWindow(const BuiltInWindowRow& row, Library* library, LayoutView& view);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    /// The spacings the fields hold, or nothing after the alert that says what is wrong.
    std::optional<std::pair<int16_t, int16_t>> checkedSpacings();
    void accept();

    Handle<ScreenObject> m_view;
};

/// Window 407: lines the view's selection up with its bounds, across and down.
class AlignWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 407;
    enum Control : int32_t {
        kTop = 102,
        kMiddle = 103,
        kBottom = 104,
        kNotDown = 105,
        kLeft = 107,
        kCentre = 108,
        kRight = 109,
        kNotAcross = 110,
    };

    AlignWindow(const BuiltInWindowRow& row, Library* library, LayoutView& view);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    Handle<ScreenObject> m_view;
};

/// Opens the grid window or the align window over a view. Null where no window can be made.
GridSettingsWindow* openGridSettings(LayoutView& view);
AlignWindow* openAlignWindow(LayoutView& view);

}  // namespace pardo
