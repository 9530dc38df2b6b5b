/*
 * Edits a text with the keyboard, the pointer and the Edit menu, and draws it in lines. The editor
 * holds the text, caret and selection being worked on, while the object's text block holds what
 * others read. An event goes first to the Edit menu handling, then to the editing keys, then to
 * the base class. When an edit alters the text, userEdited copies it to the text block and reports
 * it, with m_writingBack stopping that copy from reloading the editor. Painting, hit testing and
 * the drop bar all use placeLines, so they agree on where characters stand.
 */
#include "runtime/fieldkinds/TextField.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteOrder.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/menus/EditMenu.h"

namespace pardo {
namespace {

constexpr char kLineBreak = '\n';

/// The height of a line in the font. Measuring costs as much as drawing a line, and the fields of a window nearly
/// always share one font, so the last font measured is remembered for every field.
int lineHeight(NativeDrawing& record, const FontSpec& font) {
    static FontSpec measuredFont{};
    // The height of -1 means that nothing has been measured, so even a first font that equals the
    // zeroed one gets measured.
    static int measuredHeight = -1;
    if (measuredHeight < 0 || std::memcmp(&measuredFont, &font, sizeof font) != 0) {
        measuredFont = font;
        measuredHeight = record.fontHeight(font);
    }
    return measuredHeight;
}

}  // namespace

TextField::TextField(FieldDefinition&& definition) : FieldObject(kTextField, std::move(definition)) {
    setFrame(true);
}

TextField::TextField(const ControlFieldRequest& request) : FieldObject(kTextField, definitionOf(request)) {
    // Only a label without a border goes unframed; an editable field has a frame whatever the
    // request says.
    setFrame(request.border || !request.label);
    setText(request.text, false);
    m_editor.setText(request.text);
    m_editor.setMaxLength(kDefaultMaxLength);
    // The clamp keeps the cast within the enumerators: a request of 5 becomes 2, Centre.
    m_alignment = static_cast<Alignment>(std::clamp(request.alignment, 0, 2));
    m_multiLine = request.multiLine;
    m_readOnly = request.label;
}

void TextField::setAlignment(Alignment alignment) {
    m_alignment = alignment;
    if (isOpen() && isShown()) invalidate(true, false);
}

void TextField::setSelection(size_t start, size_t end) {
    // The first move drops any old selection and sets where the new one begins; the second extends
    // it. In the other order the selection would be lost.
    m_editor.moveCaret(start, false);
    m_editor.moveCaret(end, true);
    if (isOpen()) invalidate(true, false);
}

void TextField::caretToPoint(ScreenPoint point, bool extend) {
    const std::optional<int32_t> character = characterAt(point);
    if (!character) return;
    // characterAt counts from 1 and the editor's positions from 0, so the point before the first
    // character gives 1 and puts the caret at 0.
    m_editor.moveCaret(static_cast<size_t>(*character - 1), extend);
    if (isOpen()) invalidate(true, false);
}

bool TextField::editWithClipboard(int32_t uiCode) {
    // The selection is copied out first, because the commands below may delete it from the editor.
    const std::string selected =
        m_editor.text().substr(m_editor.selectionStart(), m_editor.selectionEnd() - m_editor.selectionStart());
    const auto copy = [&] {
        RuntimeClipboard clipboard;
        clipboard.openClipboardForWrite();
        if (clipboard.putOnClipboard(static_cast<int>(ClipboardKind::Text), platform::asBytes(selected)) != 0)
            return false;
        clipboard.closeClipboard();
        return true;
    };
    // Kept for comparison at the end: selecting all redraws the field but must not mark it as
    // modified.
    const std::string before = m_editor.text();
    switch (uiCode) {
        case kUiSelectAll: m_editor.selectAll(); break;
        // A masked text, such as a password, never leaves the field.
        case kUiCopy: return !selected.empty() && !m_masked && copy();
        case kUiCut:
            // The copy comes last in the test, so a refused cut leaves the clipboard alone, and
            // the text is deleted only once it has been copied.
            if (selected.empty() || m_readOnly || m_masked || !copy()) return false;
            m_editor.deleteBackward();
            break;
        case kUiClear:
            // A masked text may be cleared, unlike cut, since nothing of it leaves the field.
            if (selected.empty() || m_readOnly) return false;
            m_editor.deleteBackward();
            break;
        case kUiPaste: {
            const std::optional<std::vector<uint8_t>> pasted =
                RuntimeClipboard().getFromClipboard(static_cast<int>(ClipboardKind::Text));
            if (!pasted || m_readOnly) return false;
            // The runtime ends its lines with CR.
            std::string text(pasted->begin(), pasted->end());
            std::ranges::replace(text, '\r', kLineBreak);
            // typeText does its own change report and redraw, so this case returns directly
            // instead of reaching the code below.
            return typeText(text);
        }
        default: return false;
    }
    if (m_editor.text() != before) {
        setModified(true);
        userEdited();
    }
    invalidate(true, false);
    return true;
}

bool TextField::takeEditMenuEvent(const Event& event, EventSlot& slot) {
    const auto* ui = dynamic_cast<const UiEvent*>(&event);
    // An event whose slot is already filled has been answered, and one aimed at another object is
    // not for this field. An event without a target is accepted.
    if (!ui || !slot.isEmpty() || (ui->target() != nullptr && ui->target() != this)) return false;
    if (ui->code() == kUiMenuOpening) {
        offerEditCommands();
    } else if (ui->code() >= kUiCut && ui->code() <= kUiSelectAll) {
        (void)editWithClipboard(ui->code());
    } else {
        return false;
    }
    slot.setNull();
    return true;
}

// These conditions mirror the refusals in editWithClipboard, so a change to one usually calls for
// the same change in the other.
void TextField::offerEditCommands() const {
    constexpr int32_t kCut = 2, kCopy = 3, kPaste = 4, kDelete = 5, kSelectAll = 6;
    const bool selected = m_editor.selectionEnd() > m_editor.selectionStart();
    const bool changeable = !m_readOnly && !isDisabled();
    EditMenuState& state = editMenuState();
    // Everything is switched off first, so commands that the field does not name stay unavailable.
    state.setAll(false);
    state.setEnabled(kCut, selected && changeable && !m_masked);
    state.setEnabled(kCopy, selected && !m_masked);
    // The clipboard is read only if the field can change, as the test stops at the first false.
    state.setEnabled(kPaste, changeable && RuntimeClipboard().getFromClipboard(static_cast<int>(ClipboardKind::Text)));
    state.setEnabled(kDelete, selected && changeable);
    state.setEnabled(kSelectAll, !m_editor.text().empty());
    updateEditMenu(state);
}

bool TextField::typeText(std::string_view text) {
    if (m_readOnly) return false;
    // Without a line break find gives npos, and the minimum turns that into the whole length. In a
    // field of one line "ab\ncd" goes in as "ab".
    if (!m_multiLine) text = text.substr(0, std::min(text.find(kLineBreak), text.size()));
    const std::string before = m_editor.text();
    if (!m_editor.insert(text)) return false;
    // Typing over a selection with the same characters counts as taken and redraws, but does not
    // mark the field as modified.
    if (m_editor.text() != before) {
        setModified(true);
        userEdited();
    }
    invalidate(true, false);
    return true;
}

ColourValue TextField::inkColour() const {
    // A read-only field keeps black ink even when disabled; only an editable one turns grey.
    return isDisabled() && !m_readOnly ? kLightGreyColour : kBlackColour;
}

void TextField::open() {
    FieldObject::open();
    // Fields of another kind, or with an item as their value, are left to fill the editor
    // themselves.
    if (objectKind() == kTextField && definition().value.isEmpty()) showText(text());
}

void TextField::textChanged(bool redraw) {
    // While userEdited writes back, the editor is the source of this text and must not be loaded
    // from it again.
    if (!m_writingBack && definition().value.isEmpty()) showText(text());
    FieldObject::textChanged(redraw);
}

void TextField::showText(std::string_view shown) {
    m_editor.setText(shown);
    if (isOpen()) invalidate(true, false);
}

void TextField::userEdited() {
    if (!definition().value.isEmpty()) return;
    // The flag covers only the write. It is cleared before the report, so that a handler that sets
    // another text in answer still reaches the editor, and the report comes after the write so
    // that the handler reads the new text.
    m_writingBack = true;
    (void)setText(m_editor.text(), false);
    m_writingBack = false;
    reportUserEdit();
}

bool TextField::editWithKey(KeyCode key) {
    if (m_readOnly) return false;
    const std::string before = m_editor.text();
    // Enter breaks the line only in a field of several lines; otherwise it goes to the editor like
    // any other key. The insert's result is ignored, so Enter counts as handled even if nothing
    // went in.
    const bool newLine = m_multiLine && (key.virtualKey() == KeyNumber::Enter);
    if (newLine) {
        (void)m_editor.insert(std::string_view(&kLineBreak, 1));
    } else if (!m_editor.applyKey(key)) {
        return false;
    }
    if (m_editor.text() != before) {
        setModified(true);
        userEdited();
    }
    invalidate(true, false);
    return true;
}

void TextField::processEvent(Event& event, EventSlot& slot) {
    if (takeEditMenuEvent(event, slot)) return;
    const std::optional<KeyCode> key = keyOfEvent(event);
    // Tab is left out so that it reaches the base class instead of the editor.
    if (key && slot.isEmpty() && key->virtualKey() != KeyNumber::Tab && editWithKey(*key)) {
        slot.setNull();
        return;
    }
    FieldObject::processEvent(event, slot);
}

std::vector<TextField::TextLine> TextField::shownLines(NativeDrawing& /*record*/, int /*width*/,
                                                       std::string_view shown) const {
    std::vector<TextLine> lines;
    size_t start = 0;
    // "ab\ncd" gives "ab" at 0 and "cd" at 3. A text that ends in a break gets an empty last line,
    // where the caret can stand.
    while (m_multiLine) {
        const size_t end = shown.find(kLineBreak, start);
        if (end == std::string_view::npos) break;
        lines.push_back({shown.substr(start, end - start), start});
        start = end + 1;
    }
    // There is at least one line even for an empty text. characterAt takes the last line without
    // checking, so an override must keep to this.
    lines.push_back({shown.substr(start), start});
    return lines;
}

std::vector<TextField::PlacedLine> TextField::placeLines(NativeDrawing& record, const ScreenRect& inside,
                                                         std::string_view shown) const {
    const FontSpec& font = attributes().font;
    const uint8_t style = shownStyle();
    const int height = lineHeight(record, font);
    std::vector<PlacedLine> placed;
    const int inset = textInset();
    // Several lines start at the top inset, while a single line is centred in the height.
    int y = m_multiLine ? inside.top + inset : inside.top + std::max(0, (inside.height() - height) / 2);
    for (const TextLine& line : shownLines(record, inside.width() - 2 * inset, shown)) {
        int x = inside.left + inset;
        if (m_alignment != Alignment::Left) {
            const int room = inside.width() - 2 * inset - record.textWidth(line.text, font, style);
            // A line too wide for the field has negative room and starts at the inset. In 100
            // pixels with an inset of 2, a text of 36 leaves 60: Right moves it by 60, Centre by
            // 30.
            x += std::max(0, m_alignment == Alignment::Right ? room : room / 2);
        }
        // The placed lines are views into the shown text, so that text must outlive them.
        placed.push_back({line.text, line.start, x, y, height});
        y += height;
    }
    return placed;
}

std::string_view TextField::shownText(std::string& signs) const {
    constexpr char kMaskSign = '*';
    if (!m_masked) return m_editor.text();
    // One sign stands for each char of the text, so the editor's positions also fit the masked
    // text. The caller's string holds the signs and must live as long as the returned view.
    signs.assign(m_editor.text().size(), kMaskSign);
    return signs;
}

void TextField::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (!record) return;
    DrawingPass pass(*record, clip);
    const FontSpec& font = attributes().font;
    std::string signs;
    const std::string_view shown = shownText(signs);
    const bool focused = showsEditing();
    const ColourValue ink = inkColour();
    const uint8_t style = shownStyle();
    const ScreenRect inside = getContentRect().translated(view.offset);
    paintBackground(*record, inside);
    const std::vector<PlacedLine> lines = placeLines(*record, inside, shown);
    for (size_t n = 0; n < lines.size(); ++n) {
        const PlacedLine& line = lines[n];
        const auto offsetOf = [&](size_t position) {
            // Clamping to the line lets each line paint just its part of a selection: for a line
            // of two characters from 3, a selection from 1 to 4 covers its first character only.
            const size_t within = std::clamp(position, line.start, line.start + line.text.size()) - line.start;
            return line.x + record->textWidth(line.text.substr(0, within), font, style);
        };
        const size_t lineEnd = line.start + line.text.size();
        const int y = line.y;
        // The selection is filled before the text is drawn, or it would cover the letters.
        if (focused && m_editor.hasSelection() && m_editor.selectionStart() <= lineEnd &&
            m_editor.selectionEnd() >= line.start) {
            record->fillRect(
                Rect16::of(offsetOf(m_editor.selectionStart()), y, offsetOf(m_editor.selectionEnd()), y + line.height),
                kSelectionColour, kSelectionColour, 0, 0);
        }
        record->drawText(line.x, y, line.text, font, style, ink);
        // Where a line breaks inside a word, the caret between the two lines stands at the start of the next.
        const bool brokenHere = n + 1 < lines.size() && lines[n + 1].start == lineEnd;
        const size_t caret = m_editor.caret();
        if (focused && !m_readOnly && !m_editor.hasSelection() && caret >= line.start &&
            (caret < lineEnd || (caret == lineEnd && !brokenHere))) {
            const int at = offsetOf(caret);
            record->drawLine(at, y, at, y + line.height, ink, PenSpec{}, 0);
        }
    }
}

void TextField::dragOver(ScreenPoint point, const RectList& /*frames*/) {
    const std::optional<int32_t> character = characterAt(point);
    NativeDrawing* record = drawing();
    if (!character || !record) return;
    const ScreenPoint offset = panePathRect().offset;
    std::string signs;
    const std::string_view shown = shownText(signs);
    const size_t before = static_cast<size_t>(*character - 1);
    for (const PlacedLine& line : placeLines(*record, getContentRect().translated(offset), shown)) {
        // The end of the line is included, so a drop after its last character still finds a place.
        if (before < line.start || before > line.start + line.text.size()) continue;
        const int x =
            line.x + record->textWidth(line.text.substr(0, before - line.start), attributes().font, shownStyle());
        constexpr int kBarWidth = 2;
        // The bar straddles the boundary: at x = 10 it covers the pixels from 9 up to 11.
        const ScreenRect bar{x - kBarWidth / 2, line.y, x - kBarWidth / 2 + kBarWidth, line.y + line.height};
        DrawingPass pass(*record, visibleRect());
        pass->invertRect(rect16(bar));
        return;
    }
}

std::optional<int32_t> TextField::characterAt(ScreenPoint point) const {
    // Measuring the text draws nothing.
    NativeDrawing* record = const_cast<TextField*>(this)->drawing();
    if (!record) return std::nullopt;
    const ScreenPoint offset = panePathRect().offset;
    std::string signs;
    const std::string_view shown = shownText(signs);
    const std::vector<PlacedLine> lines = placeLines(*record, getContentRect().translated(offset), shown);
    // The line across the point, or the nearest of the first and the last.
    const auto line = std::ranges::find_if(lines, [&](const PlacedLine& l) { return point.y < l.y + l.height; });
    // A point below the text finds no line and falls to the last; one above it already matches the
    // first.
    const PlacedLine& on = line == lines.end() ? lines.back() : *line;
    // The character whose left half or whose right neighbour's left half lies before the point.
    size_t within = 0;
    int left = on.x;
    while (within < on.text.size()) {
        // The whole prefix is measured, as painting does, because widths of single characters need
        // not add up to the width of the run.
        const int right = on.x + record->textWidth(on.text.substr(0, within + 1), attributes().font, shownStyle());
        // With characters 8 wide from x = 10, the first middle is 14: a point at 13 gives
        // character 1, and one at 15 passes it, stops before the next middle at 22 and gives 2.
        if (point.x < (left + right) / 2) break;
        left = right;
        ++within;
    }
    return static_cast<int32_t>(on.start + within) + 1;
}

}  // namespace pardo
