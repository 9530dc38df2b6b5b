#include "runtime/design/layout/LabelEditor.h"

#include <algorithm>
#include <cctype>

#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/drawing/Patterns.h"
#include "runtime/library/views/ItemBits.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/windows/ItemDrawing.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/fieldpainting/WrappedText.h"

namespace pardo {
namespace {

constexpr char kRuntimeLineEnd = '\r';
constexpr char kFieldLineEnd = '\n';
/// A label is at most this long.
constexpr size_t kLongestLabelText = 255;
/// Beyond its text the field keeps room for the caret.
constexpr int kLabelCaretRoom = 1;

std::string withLineEnds(std::string_view text, char from, char to) {
    std::string converted(text);
    std::ranges::replace(converted, from, to);
    return converted;
}

/// What a label can hold of a text from elsewhere: its line breaks, whichever way they end, as the field's, and no
/// other control character.
std::string labelCharacters(std::string_view text) {
    constexpr unsigned char kFirstShown = 0x20, kDelete = 0x7F;
    std::string kept;
    kept.reserve(text.size());
    for (size_t n = 0; n < text.size(); ++n) {
        const char c = text[n];
        const auto byte = static_cast<unsigned char>(c);
        if (c == kRuntimeLineEnd || c == kFieldLineEnd) {
            if (c == kRuntimeLineEnd && n + 1 < text.size() && text[n + 1] == kFieldLineEnd) ++n;
            kept += kFieldLineEnd;
        } else if (byte >= kFirstShown && byte != kDelete) {
            kept += c;
        }
    }
    return kept;
}

/// What a double click selects together: letters and digits, spaces, or other signs; a line end stands alone.
enum class SignKind : uint8_t { Word, Space, LineEnd, Other };

SignKind signKind(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == kFieldLineEnd) return SignKind::LineEnd;
    if (c == ' ' || c == '\t') return SignKind::Space;
    // Bytes past ASCII are the letters of the runtime's character set.
    constexpr unsigned char kFirstNonAscii = 0x80;
    return std::isalnum(byte) != 0 || c == '_' || byte >= kFirstNonAscii ? SignKind::Word : SignKind::Other;
}

ScreenRect screenRect(const Rect16& r) {
    return {r.left, r.top, r.right, r.bottom};
}

/// A label in the current colour scheme colours its pattern with attribute 1.
bool hasConvertedColours(ItemList& label) {
    return (label.getItemOptions()[1] & item_bits::kShows18Bit) != 0;
}

/// The field places its lines as the label draws them, so the text stays where it stood when typing starts.
TextField::Alignment alignmentOf(ItemList& label) {
    switch (itemAlignment(label)) {
        case text_alignment::kRight: return TextField::Alignment::Right;
        case text_alignment::kCentred: return TextField::Alignment::Centre;
        default: return TextField::Alignment::Left;
    }
}

}  // namespace

LabelLook LabelLook::of(ItemList& label) {
    const ItemColours colours = itemColours(label);
    LabelLook look;
    look.ink = textObjectInk(label, colours);
    look.background = colours.background;
    // Only a label in the current colour scheme shows its pattern, in its attribute 1 colour, while it is typed. The
    // others, and a pattern of none, show the background alone: the field is never see-through where its label has
    // a colour behind it.
    const bool patterned = hasConvertedColours(label) && colours.pattern != static_cast<int>(BrushPattern::None);
    look.fill = hasConvertedColours(label) ? colours.foreground : kDefaultColour;
    look.pattern = patterned ? colours.pattern : static_cast<int>(BrushPattern::Background);
    look.font = itemFont(label);
    look.alignment = alignmentOf(label);
    return look;
}

LabelEditor::LabelEditor(ScreenObject& view, int item, const Rect16& place, const LabelLook& look,
                         std::string_view text)
    : TextField(FieldDefinition{.itemKind = item_kind::kText, .rect = screenRect(place)}),
      m_item(item),
      m_label(place) {
    setParent(&view);
    setFrame(false);
    setMaxLength(kLongestLabelText);
    open();
    takeLook(look);
    const std::string shown = withLineEnds(text, kRuntimeLineEnd, kFieldLineEnd);
    NativeDrawing* measure = drawing();
    const int lineHeight = measure != nullptr ? measure->fontHeight(look.font.spec) : place.height();
    setMultiLine(place.height() > lineHeight || shown.find(kFieldLineEnd) != std::string::npos);
    showText(shown);
    growToText();
}

std::string LabelEditor::text() const {
    return withLineEnds(editor().text(), kFieldLineEnd, kRuntimeLineEnd);
}

Rect16 LabelEditor::place() const {
    return rect16(rect());
}

void LabelEditor::retype(std::string_view text) {
    const std::string shown = withLineEnds(text, kRuntimeLineEnd, kFieldLineEnd);
    if (shown == editor().text()) return;
    showText(shown);
    growToText();
}

void LabelEditor::takeLook(const LabelLook& look) {
    m_look = look;
    setFont(look.font.spec, look.font.style);
    setAlignment(look.alignment);
}

void LabelEditor::follow(const Rect16& place, const LabelLook& look) {
    invalidate(true, false);
    m_label = place;
    takeLook(look);
    growToText();
    invalidate(true, false);
}

bool LabelEditor::key(KeyCode key) {
    if (key.hasControl() && key.isCharacterKey()) {
        constexpr std::pair<char, int32_t> kShortcuts[] = {
            {'x', kUiCut}, {'c', kUiCopy}, {'v', kUiPaste}, {'a', kUiSelectAll}};
        const char letter = static_cast<char>(key.character() | ' ');
        for (const auto& [shortcut, code] : kShortcuts)
            if (letter == shortcut) {
                (void)edit(code);
                return true;
            }
        return false;
    }
    const KeyNumber number = key.virtualKey();
    if (number == KeyNumber::Escape || number == KeyNumber::Tab) return false;
    if ((number == KeyNumber::Enter || number == KeyNumber::KeypadEnter) && !isMultiLine()) return false;
    return editWithKey(key);
}

void LabelEditor::insert(std::string_view text) {
    (void)typeText(labelCharacters(text));
}

bool LabelEditor::edit(int32_t uiCode) {
    if (uiCode != kUiPaste) return editWithClipboard(uiCode);
    const std::optional<std::vector<uint8_t>> pasted =
        RuntimeClipboard().getFromClipboard(static_cast<int>(ClipboardKind::Text));
    if (!pasted) return false;
    insert(std::string_view(reinterpret_cast<const char*>(pasted->data()), pasted->size()));
    return true;
}

void LabelEditor::press(ScreenPoint point, bool extend, bool doubleClick) {
    caretToPoint(point, extend);
    if (doubleClick && !extend) selectWordAtCaret();
}

void LabelEditor::selectWordAtCaret() {
    const std::string& text = editor().text();
    size_t at = editor().caret();
    // The caret stands between two signs: the one after it is the one pressed, unless the line ends there.
    if (at == text.size() || (at > 0 && signKind(text[at]) == SignKind::LineEnd)) {
        if (at == 0) return;
        --at;
    }
    const SignKind kind = signKind(text[at]);
    if (kind == SignKind::LineEnd) return;
    size_t start = at, end = at + 1;
    while (start > 0 && signKind(text[start - 1]) == kind) --start;
    while (end < text.size() && signKind(text[end]) == kind) ++end;
    setSelection(start, end);
}

void LabelEditor::paintIn(const ScreenRect& clip) {
    paintPane(panePathRect(), clip);
}

void LabelEditor::paintBackground(NativeDrawing& record, const ScreenRect& inside) {
    if (m_look.background == kDefaultColour) return;
    record.fillRect(rect16(inside), m_look.fill, m_look.background, m_look.pattern, 0);
}

std::vector<TextField::TextLine> LabelEditor::shownLines(NativeDrawing& record, int width,
                                                         std::string_view shown) const {
    if (!isMultiLine()) return TextField::shownLines(record, width, shown);
    std::vector<TextLine> lines;
    for (const std::string_view line : wrappedLines(record, width, shown, m_look.font))
        lines.push_back({line, static_cast<size_t>(line.data() - shown.data())});
    // After a line break or a blank that ends the text at a break, the caret stands on a line of its own.
    const size_t reached = lines.empty() ? 0 : lines.back().start + lines.back().text.size();
    if (lines.empty() || reached < shown.size()) lines.push_back({shown.substr(shown.size()), shown.size()});
    return lines;
}

void LabelEditor::growToText() {
    NativeDrawing* measure = drawing();
    if (measure == nullptr) return;
    const std::string& shown = editor().text();
    const FontSpec& font = m_look.font.spec;
    Rect16 wanted = m_label;
    if (isMultiLine()) {
        const int lines = static_cast<int>(shownLines(*measure, m_label.width() - 2 * textInset(), shown).size());
        const int height = lines * measure->fontHeight(font) + 2 * textInset();
        wanted.bottom = static_cast<int16_t>(std::max<int>(wanted.bottom, wanted.top + height));
    } else {
        const int width = measure->textWidth(shown, font, m_look.font.style) + 2 * textInset() + kLabelCaretRoom;
        const int beyond = std::max(0, width - m_label.width());
        switch (m_look.alignment) {
            case Alignment::Left: wanted.right = static_cast<int16_t>(wanted.right + beyond); break;
            case Alignment::Right: wanted.left = static_cast<int16_t>(wanted.left - beyond); break;
            case Alignment::Centre:
                wanted.left = static_cast<int16_t>(wanted.left - beyond / 2);
                wanted.right = static_cast<int16_t>(wanted.right + (beyond - beyond / 2));
                break;
        }
    }
    if (screenRect(wanted) != rect()) setRect(screenRect(wanted));
}

}  // namespace pardo
