#pragma once

#include <cstdint>

#include "runtime/design/classes/settings/ReportSettingsEditors.h"

namespace pardo {

class ClassEditorFrame;

/// Window 7106: the page and label values of a document's report class that matter for a generated report (the
/// margins, the record spacing, whether records repeat, the labels across with their width and height), in inches or
/// centimetres. Whether the report prints labels is the document's layout class's; what the window shows follows the
/// layout's items. Accepted, it replaces only its own fields of the settings as they are stored by then.
class DocumentSettingsWindow final : public ReportClassWindow {
public:
    static constexpr int32_t kWindowId = 7106;
    static constexpr int32_t kTemplate = 2260;
    enum Control : int32_t {
        kLabelsAcross = 10,
        kLabelWidth = 11,
        kLabelHeight = 12,
        kSpacing = 13,
        kRepeat = 14,
        kLeftMargin = 15,
        kTopMargin = 16,
        kBottomMargin = 17,
        kInches = 50,
        kCentimetres = 51,
    };
    /// The label height of labels that have none stored, in thousandths of an inch.
    static constexpr int16_t kPlainLabelHeight = 1500;

    DocumentSettingsWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number, ClassEditorFrame& frame);

    int16_t labelHeight() const { return m_labelHeight; }

protected:
    void build() override;
    bool handleEditorAction(const WindowAction& action) override;
    void replaceOwnFields(ReportSettings& stored) const override;
    void closed(bool accepted) override;

private:
    void readLayout();
    void showLengths(bool withSpacing);
    /// Checks and keeps the field left; false keeps the focus in it.
    bool takeField(int32_t control);

    ClassEditorFrame& m_frame;
    int16_t m_labelHeight = 0;
    bool m_labels = false;
    bool m_hasSpacedItems = false;
    bool m_hasDetailItems = false;
};

/// Opens window 7106 on the frame's report class.
void openDocumentSettings(ClassEditorFrame& frame);

}  // namespace pardo
