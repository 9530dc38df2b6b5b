#pragma once

#include <cstdint>

#include "runtime/design/layout/DesignPropertiesWindow.h"

namespace pardo {

class ReportLayoutView;

/// Window 501: the properties of a report view's current item. The item pane follows the item's kind (field,
/// picture field, section marker, text); the detail panes show its format, its place and size, and its print
/// options. Places and sizes are shown and typed in inches, or centimetres under the metric setting, and kept in
/// thousandths of an inch; lines and text-line heights stay inside the layout's 240 lines.
class ReportPropertiesWindow final : public DesignPropertiesWindow {
public:
    static constexpr int32_t kWindowId = 501;
    /// The item panes.
    enum ItemPane : int16_t { kFieldPane = 1, kPicturePane = 2, kSectionPane = 3, kTextPane = 4 };

    ReportPropertiesWindow(const BuiltInWindowRow& row, Library* library, ReportLayoutView& view);

    /// Makes the window for a view; null where no window can be made.
    static ReportPropertiesWindow* openFor(ReportLayoutView& view);

    void showItem(bool store) override;
    void loadItem() override;

protected:
    void build() override;
    void buildItemPane(int16_t itemKind) override;
    void buildDetailPane(int16_t detail) override;
    void fillKinds() override;
    void refreshControl(int32_t id) override;
    bool applyControl(const WindowAction& action) override;
    int32_t lastControl() const override { return kLastReportControl; }
    bool chooseFromKindList(int line) override;
    /// The kind list's line of a section marker's pane names the marker's section type.
    void chooseSectionType(int line);

private:
    static constexpr int32_t kLastReportControl = 86;

    /// The pane for the item's kind, chosen and shown.
    void choosePane();
    /// Reads a typed measurement control: false, with the message shown, when it is empty.
    bool readMeasure(int32_t id, int16_t& thousandths);
    bool applyText(int32_t id);
    bool applyClick(int32_t id);
    void refreshSectionEnabling();
    void refreshNumber(int32_t id);
    void refreshOption(int32_t id);
    bool isField() const;
};

}  // namespace pardo
