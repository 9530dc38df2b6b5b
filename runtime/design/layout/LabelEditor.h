#pragma once

#include <string>
#include <string_view>

#include "runtime/fieldkinds/TextField.h"
#include "runtime/library/views/ItemFonts.h"

namespace pardo {

class ItemList;

/// How a label being typed in place shows its text: the label's colours, fill, font and alignment.
struct LabelLook {
    ColourValue ink = kBlackColour;
    /// kDefaultColour: nothing is painted behind the text, and the layout shows through.
    ColourValue background = kDefaultColour;
    /// The colour of the pattern's dots; kDefaultColour takes the background's.
    ColourValue fill = kDefaultColour;
    int pattern = 0;
    ItemFont font;
    TextField::Alignment alignment = TextField::Alignment::Left;

    /// The look of the current item of the list, a label.
    static LabelLook of(ItemList& label);
};

/// The text field that types a label's text in place, over the label in its layout view: its caret, selection,
/// keys and clipboard are the text field's. It belongs to the view, which hands it the presses, keys and Edit-menu
/// events meant for it and paints it over the items; its rectangle is in the view's coordinates. While the text
/// grows past the label the field grows with it (to the right, to the left or both ways by its alignment; a field
/// of several lines downwards), never smaller than the label; presses inside that grown area are the field's.
/// Text goes in and out with the runtime's CR line ends.
class LabelEditor final : public TextField {
public:
    /// Opens over `place`, the label's rectangle in the view, as a child of the view, showing `text`; the caret at
    /// its end. A label taller than a line of its font, or one whose text has several lines, types several lines.
    LabelEditor(ScreenObject& view, int item, const Rect16& place, const LabelLook& look, std::string_view text);

    int item() const { return m_item; }
    std::string text() const;
    /// What the field covers in the view: the label's rectangle grown with the text.
    Rect16 place() const;
    /// Shows the text as the label now stores it, when that differs from what was typed.
    void retype(std::string_view text);
    /// The label moved or changed its look: the field lies over it again and shows it so.
    void follow(const Rect16& place, const LabelLook& look);

    /// An editing key; false for a key that the field does not edit with (Return in a field of one line, Escape,
    /// Tab, Control with a letter other than these), which the view handles. Control with X, C, V and A cuts,
    /// copies, pastes and selects all.
    bool key(KeyCode key);
    /// Replaces the selection by what a label can hold of the text, as typing would.
    void insert(std::string_view text);
    /// An event of the Edit menu: see `TextField::editWithClipboard`. A paste takes what a label can hold of the
    /// clipboard's text, and is the field's whenever the clipboard holds text.
    bool edit(int32_t uiCode);
    /// A press at a point of the native window's client area puts the caret there; with Shift, and for each move
    /// of the pointer while the button is held, the selection follows. The second press of a double click selects
    /// the word there (or the run of spaces or of other signs).
    void press(ScreenPoint point, bool extend, bool doubleClick);
    void dragTo(ScreenPoint point) { caretToPoint(point, true); }
    /// Selects a part of the text, by character positions of the runtime's text.
    void selectPart(size_t start, size_t end) { setSelection(start, end); }
    void paintIn(const ScreenRect& clip);

protected:
    uint8_t shownStyle() const override { return m_look.font.style; }
    ColourValue inkColour() const override { return m_look.ink; }
    void paintBackground(NativeDrawing& record, const ScreenRect& inside) override;
    /// The view keeps the focus and hands the field its keys: caret and selection show while the view has it.
    bool showsEditing() const override { return parent() != nullptr && parent()->hasFocus(); }
    /// The text stands where the label draws it, on the rectangle's edges.
    int textInset() const override { return 0; }
    void userEdited() override { growToText(); }
    /// Several lines break as the label breaks them, between words as well as at line breaks; a line break that
    /// ends the text starts a line of its own, where the caret goes.
    std::vector<TextLine> shownLines(NativeDrawing& record, int width, std::string_view shown) const override;

private:
    void takeLook(const LabelLook& look);
    void selectWordAtCaret();
    /// The field covers the label and what its text needs beyond it.
    void growToText();

    int m_item;
    Rect16 m_label;
    LabelLook m_look;
};

}  // namespace pardo
