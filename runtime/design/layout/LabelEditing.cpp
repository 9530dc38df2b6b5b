// Labels typed in place: the editor of a label's text, making the label current and giving it the text.

#include <algorithm>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/design/layout/LayoutView.h"
#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/library/windows/ItemDrawing.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/systemtables/LibraryAppearance.h"
#include "runtime/widgets/fieldpainting/WrappedText.h"

namespace pardo {
namespace {

/// A new label is this wide until it has text, and one text line high.
constexpr int kNewLabelWidth = 8;
constexpr int kLabelInset = 2;
/// A label keeps its text as text with calculations in square brackets.
constexpr auto kLabelTextKind = static_cast<CalculationKind>(parameter_kind::kKind14);

}  // namespace

using layout_view::kTextLineHeight;

const FontSpec& layoutTextFont() {
    static const FontSpec plain = [] {
        FontSpec spec;
        constexpr std::string_view kFace = "Liberation Sans";
        kFace.copy(spec.face.data(), FontSpec::kMaxFaceLength);
        constexpr uint8_t kPoints = 9;
        spec.size = kPoints;
        return spec;
    }();
    return plain;
}

bool LayoutView::setCurrentItem(int item, bool edit, bool reportErrors) {
    if (m_inPlaceEditor) {
        const bool taken = takeEditedText(reportErrors);
        if (!taken && reportErrors) return false;
        if (m_inPlaceEditor->item() != item) closeEditor(taken);
    }
    const bool changed = item != m_currentItem;
    m_currentItem = item;
    if (changed || item != 0) showCurrentInProperties();
    if (item == 0 || !edit || m_inPlaceEditor) return true;
    ItemList list = items();
    if (list.selectItem(item) && list.isKind16()) openEditor(list);
    return true;
}

void LayoutView::cancelEditing() {
    if (m_inPlaceEditor) closeEditor(false);
}

void LayoutView::keepLabelText() {
    if (m_inPlaceEditor) (void)takeEditedText(false);
}

bool LayoutView::takeEditedText(bool reportErrors) {
    ItemList list = items();
    const std::string text = m_inPlaceEditor->text();
    if (text.empty() || !list.selectItem(m_inPlaceEditor->item())) return true;
    const std::optional<Notation::TextError> refused = storeLabelText(list, text, m_inPlaceEditor->isMultiLine());
    if (!refused) {
        m_inPlaceEditor->retype(labelText(list));
        followEditedLabel();
        return true;
    }
    if (reportErrors) {
        m_inPlaceEditor->selectPart(refused->start, refused->end);
        alertMessage(static_cast<int32_t>(refused->code));
    }
    return false;
}

void LayoutView::closeEditor(bool kept) {
    const std::unique_ptr<LabelEditor> editor = std::move(m_inPlaceEditor);
    editor->invalidate(true, false);
    ItemList list = items();
    if (!list.selectItem(editor->item())) return;
    invalidateItemOf(list);
    if (!list.getItemText().empty() && !(kept && editor->text().empty())) return;
    list.deleteItem();
    if (m_currentItem == editor->item()) m_currentItem = 0;
    itemsChanged();
    notifyClassWindows();
}

void LayoutView::openEditor(ItemList& label) {
    const std::string text = labelText(label);
    // Undo gives the label the text that it had; a new label's undo takes the label away, as its making noted.
    if (!text.empty()) beginChange();
    m_inPlaceEditor = std::make_unique<LabelEditor>(*this, label.currentItem(), layout::normalised(itemViewRect(label)),
                                                    LabelLook::of(label), text);
    invalidateItemOf(label);
}

void LayoutView::followEditedLabel() {
    ItemList list = items();
    if (m_inPlaceEditor && list.selectItem(m_inPlaceEditor->item()))
        m_inPlaceEditor->follow(layout::normalised(itemViewRect(list)), LabelLook::of(list));
}

std::string LayoutView::labelText(ItemList& label) const {
    const ItemList::ItemData data = label.getItemData();
    if (data.kind != parameter_kind::kKind14 || data.bytes.empty()) return std::string(label.getItemText().view());
    return std::string(calculationText().detokenizeText(scope(), {kLabelTextKind, data.bytes}).text());
}

ItemFont LayoutView::viewFont() {
    ItemFont font{defaultFont(1), 0};
    const AttrValue whole = AttrValue::ofFont(appearance(layout_view::kFontAttribute).fontIndex(),
                                              appearance(layout_view::kSizeAttribute).fontSize());
    const FontRecord record =
        whole.fontRecord(LibraryAppearance(library()), m_report ? FontTableChoice::Second : FontTableChoice::First);
    if (record.name.empty() || record.size == 0) return font;
    font.spec = fontSpecOf(record);
    font.style = record.style;
    return font;
}

int LayoutView::viewLineHeight() {
    NativeDrawing* measure = drawing();
    return measure != nullptr ? measure->fontHeight(viewFont().spec) : kTextLineHeight;
}

std::optional<Notation::TextError> LayoutView::storeLabelText(ItemList& list, std::string_view text, bool multiLine) {
    MemHandle tokens;
    const Notation::TextError error = calculationText().tokenizeText(scope(), kLabelTextKind, text, tokens);
    if (error.code != ErrorCode::None) return error;
    invalidateItemOf(list);
    list.setItemData(parameter_kind::kKind14, tokens.bytes());
    fitLabel(list, text, multiLine);
    itemsChanged();
    return std::nullopt;
}

void LayoutView::fitLabelToText(ItemList& list) {
    // A grid's headings stay as wide as their columns; a text of several lines keeps the size it was given.
    if (!list.isKind16() || list.itemOrder() != 0) return;
    const std::string text(list.getItemText().view());
    if (!text.empty() && text.find_first_of("\r\n") == std::string::npos) fitLabel(list, text);
}

void LayoutView::fitLabel(ItemList& list, std::string_view text, bool multiLine) {
    NativeDrawing* measure = drawing();
    const ItemFont font = itemFont(list);
    Rect16 r = layout::normalised(itemViewRect(list));
    if (multiLine) {
        if (measure == nullptr) return;
        // As many lines as the text takes, broken between words as the label draws it.
        const int lines = wrappedLineCount(*measure, r.width(), text, font);
        r.bottom = static_cast<int16_t>(r.top + lines * measure->fontHeight(font.spec));
        (void)setItemRect(list, r);
        return;
    }
    const int width = measure != nullptr ? measure->textWidth(text, font.spec, font.style) : 0;
    // A window's label is one line of its font high; a report's line gives its labels their height.
    if (!m_report && measure != nullptr) r.bottom = static_cast<int16_t>(r.top + measure->fontHeight(font.spec));
    const int unneeded = r.width() - std::max(kNewLabelWidth, width + 2 * kLabelInset);
    switch (itemAlignment(list)) {
        case text_alignment::kRight: r.left = static_cast<int16_t>(r.left + unneeded); break;
        case text_alignment::kCentred:
            r.left = static_cast<int16_t>(r.left + unneeded / 2);
            r.right = static_cast<int16_t>(r.right - (unneeded - unneeded / 2));
            break;
        default: r.right = static_cast<int16_t>(r.right - unneeded); break;
    }
    (void)setItemRect(list, r);
}

void LayoutView::startLabel(Point16 point) {
    setAllSelected(false);
    beginChange();
    const int lineHeight = viewLineHeight();
    const int top = point.y - (lineHeight / 2 - 4);
    const int item =
        createItem(DesignTool::Label, Rect16::of(point.x, top, point.x + kNewLabelWidth, top + lineHeight));
    if (item != 0) setCurrentItem(item, true);
    if (!m_keepTool) setTool(DesignTool::Pointer);
}

}  // namespace pardo
