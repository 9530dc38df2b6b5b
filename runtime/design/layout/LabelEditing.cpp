// Labels typed in place: the editor of a label's text, making the label current and giving it the text.

#include "platform/ByteOrder.h"
#include "runtime/design/layout/LayoutView.h"
#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/library/views/ItemFonts.h"
#include "runtime/systemtables/LibraryAppearance.h"

namespace pardo {
namespace {

/// A new label is this wide until it has text, and one text line high.
constexpr int kNewLabelWidth = 8;
constexpr int kLabelInset = 2;
constexpr size_t kLongestLabel = 255;
/// The alignments of appearance attribute 9 other than on the left.
constexpr int32_t kAlignedRight = 1, kCentred = 2;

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

bool LabelEditor::key(KeyCode key) {
    if (key.virtualKey() == KeyNumber::Backspace) {
        if (m_text.empty()) return false;
        m_text.pop_back();
        return true;
    }
    const char typed = key.character();
    if (static_cast<unsigned char>(typed) < ' ' || m_text.size() >= kLongestLabel) return false;
    m_text += typed;
    return true;
}

void LabelEditor::insert(std::string_view text) {
    m_text.append(text.substr(0, kLongestLabel - std::min(m_text.size(), kLongestLabel)));
}

void LayoutView::setCurrentItem(int item, bool edit) {
    if (m_inPlaceEditor && m_inPlaceEditor->item() != item) commitLabel();
    const bool changed = item != m_currentItem;
    m_currentItem = item;
    if (changed || item != 0) showCurrentInProperties();
    if (item == 0 || !edit || (m_inPlaceEditor && m_inPlaceEditor->item() == item)) return;
    ItemList list = items();
    if (!list.selectItem(item) || !list.isKind16()) return;
    m_inPlaceEditor.emplace(item, std::string(list.getItemText().view()));
    invalidateItemOf(list);
}

void LayoutView::commitLabel() {
    const LabelEditor editor = *m_inPlaceEditor;
    m_inPlaceEditor.reset();
    ItemList list = items();
    if (!list.selectItem(editor.item())) return;
    invalidateItemOf(list);
    if (editor.text().empty()) {
        list.deleteItem();
        if (m_currentItem == editor.item()) m_currentItem = 0;
        itemsChanged();
        return;
    }
    storeLabelText(list, editor.text());
}

ItemFont LayoutView::viewFont() {
    ItemFont font{defaultFont(1), 0};
    const AttrValue whole = AttrValue::ofFont(appearance(layout_view::kFontAttribute).fontIndex(),
                                              appearance(layout_view::kSizeAttribute).fontSize());
    const FontRecord record =
        whole.fontRecord(LibraryAppearance(library()), m_report ? FontTableChoice::Second : FontTableChoice::First);
    if (record.name.empty() || record.size == 0) return font;
    setFontSpec(font.spec, record.name, record.size, kVariableSwiss, 0, 0);
    font.style = record.style;
    return font;
}

int LayoutView::viewLineHeight() {
    NativeDrawing* measure = drawing();
    return measure != nullptr ? measure->fontHeight(viewFont().spec) : kTextLineHeight;
}

void LayoutView::storeLabelText(ItemList& list, const std::string& text) {
    bool shownChanged = false;
    (void)list.setItemText(list.defaultParameterKind(), platform::asBytes(text), shownChanged);
    fitLabel(list, text);
    itemsChanged();
}

void LayoutView::fitLabelToText(ItemList& list) {
    // A grid's headings stay as wide as their columns; a text of several lines keeps the size it was given.
    if (!list.isKind16() || list.itemOrder() != 0) return;
    const std::string text(list.getItemText().view());
    if (!text.empty() && text.find_first_of("\r\n") == std::string::npos) fitLabel(list, text);
}

void LayoutView::fitLabel(ItemList& list, const std::string& text) {
    NativeDrawing* measure = drawing();
    const ItemFont font = itemFont(list);
    const int width = measure != nullptr ? measure->textWidth(text, font.spec, font.style) : 0;
    Rect16 r = layout::normalised(itemViewRect(list));
    // A window's label is one line of its font high; a report's line gives its labels their height.
    if (!m_report && measure != nullptr) r.bottom = static_cast<int16_t>(r.top + measure->fontHeight(font.spec));
    const int unneeded = r.width() - std::max(kNewLabelWidth, width + 2 * kLabelInset);
    switch (list.getStyleAttribute(layout_view::kAlignmentAttribute).kind9Number()) {
        case kAlignedRight: r.left = static_cast<int16_t>(r.left + unneeded); break;
        case kCentred:
            r.left = static_cast<int16_t>(r.left + unneeded / 2);
            r.right = static_cast<int16_t>(r.right - (unneeded - unneeded / 2));
            break;
        default: r.right = static_cast<int16_t>(r.right - unneeded); break;
    }
    (void)setItemRect(list, r);
}

void LayoutView::keepLabelText() {
    ItemList list = items();
    if (!m_inPlaceEditor || m_inPlaceEditor->text().empty() || !list.selectItem(m_inPlaceEditor->item())) return;
    storeLabelText(list, m_inPlaceEditor->text());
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

void LayoutView::paintEditor(NativeDrawing& drawing, ScreenPoint origin) {
    ItemList list = items();
    if (!m_inPlaceEditor || !list.selectItem(m_inPlaceEditor->item())) return;
    Rect16 r = layout::normalised(itemViewRect(list));
    const ItemFont font = itemFont(list);
    const int width = drawing.textWidth(m_inPlaceEditor->text(), font.spec, font.style);
    r.right = static_cast<int16_t>(std::max<int>(r.right, r.left + width + 2 * kLabelInset + 1));
    r.offset(origin.x, origin.y);
    drawing.fillRect(r, kWhiteColour, kWhiteColour, 0, kCopyMode);
    drawing.drawText(r.left + kLabelInset, r.top + kLabelInset, m_inPlaceEditor->text(), font.spec, font.style,
                     kBlackColour);
    const int caret = r.left + kLabelInset + width;
    drawing.drawLine(caret, r.top + 1, caret, r.bottom - 1, kBlackColour, PenSpec{}, kCopyMode);
}

}  // namespace pardo
