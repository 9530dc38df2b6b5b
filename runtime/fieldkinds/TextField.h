#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/fields/TextEngine.h"

namespace pardo {

class NativeDrawing;

struct ControlFieldRequest;

/// The text field (object kind 1025): a block of text that the user edits in place, drawn in one or more lines with
/// an alignment. Made for the edit and static controls of dialog templates, it keeps its text in the object's text
/// block, so that whoever sets or reads the text of the field sees what the user typed; the entry field of a window
/// builds on it and shows its item instead.
class TextField : public FieldObject {
public:
    enum class Alignment : uint8_t { Left = 0, Right = 1, Centre = 2 };

    explicit TextField(FieldDefinition&& definition);
    /// The field of a template control.
    explicit TextField(const ControlFieldRequest& request);

    const TextEngine& editor() const { return m_editor; }
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);
    bool isMultiLine() const { return m_multiLine; }
    void setMultiLine(bool on) { m_multiLine = on; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    void setMaxLength(size_t length) { m_editor.setMaxLength(length); }
    void setUpperCase(bool on) { m_editor.setUpperCase(on); }
    /// A masked field, such as a password's, draws one sign for each character and never its text.
    void setMasked(bool on) { m_masked = on; }
    bool isMasked() const { return m_masked; }
    /// Selects from `start` to `end` (character positions, clamped); the caret goes to `end`.
    void setSelection(size_t start, size_t end);
    /// Puts the caret before the character under a point of the native window's client area; with `extend` the
    /// selection runs from where it began to there, as a press with Shift or a drag of the pointer gives it.
    void caretToPoint(ScreenPoint point, bool extend);
    /// An event of the Edit menu on the selection: cut, copy, paste (the clipboard's text in place of the
    /// selection), clear and select all. False for any other event, and for one that the field cannot take now:
    /// nothing on the clipboard to paste, nothing selected to copy.
    bool editWithClipboard(int32_t uiCode);
    /// The Edit menu's events for the field with the focus: the menu about to open offers what the field can do now,
    /// and a command chosen from it works as `editWithClipboard`. False for any other event.
    bool takeEditMenuEvent(const Event& event, EventSlot& slot);
    /// Replaces the selection by the text as typing would, as much of it as the field takes; a field of one line
    /// takes the first line. False when nothing went in.
    bool typeText(std::string_view text);

    bool canEnter() const override { return !m_readOnly && FieldObject::canEnter(); }
    void open() override;
    void textChanged(bool redraw) override;
    void processEvent(Event& event, EventSlot& slot) override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;
    /// The character before which text would go at the point, from 1; past the end of a line, after its last.
    std::optional<int32_t> characterAt(ScreenPoint point) const override;
    /// Data dropped here goes in at the character under the point: an inverted bar shows where.
    void dragOver(ScreenPoint point, const RectList& frames) override;

    /// A text field is as long as this unless a caller limits it.
    static constexpr size_t kDefaultMaxLength = 10'000'000;
    static constexpr int kTextInset = 2;
    static constexpr ColourValue kSelectionColour = 0xD77800;

protected:
    /// Replaces what the field shows, leaving the object's text block alone.
    void showText(std::string_view text);
    /// Applies an editing key; false for a key that does not edit, which the caller handles.
    bool editWithKey(KeyCode key);
    /// The Edit menu's commands as the text and its selection allow them now.
    void offerEditCommands() const;
    /// The user changed the text: a field that shows no item keeps its text block in step and tells its window.
    virtual void userEdited();
    // How the text is drawn. A field draws black text without style on what its frame painted, and its caret and
    // selection only while it has the focus.
    virtual uint8_t shownStyle() const { return 0; }
    virtual ColourValue inkColour() const;
    virtual void paintBackground(NativeDrawing& /*record*/, const ScreenRect& /*inside*/) {}
    virtual bool showsEditing() const { return hasFocus(); }
    /// How far the text stands inside the field's edges.
    virtual int textInset() const { return kTextInset; }

    /// A line of the text as the field shows it, and the position of its first character.
    struct TextLine {
        std::string_view text;
        size_t start = 0;
    };
    /// The lines that the field shows its text in, `width` pixels wide: a field of several lines breaks it at each
    /// line break, and the next line starts after the break.
    virtual std::vector<TextLine> shownLines(NativeDrawing& record, int width, std::string_view shown) const;

private:
    /// A line of the text as the field shows it: its characters, the position of its first, and where it stands.
    struct PlacedLine {
        std::string_view text;
        size_t start = 0;
        int x = 0;
        int y = 0;
        int height = 0;
    };
    std::vector<PlacedLine> placeLines(NativeDrawing& record, const ScreenRect& inside, std::string_view shown) const;
    /// The text as drawn: a masked field's as signs, which `signs` holds.
    std::string_view shownText(std::string& signs) const;

    TextEngine m_editor;
    Alignment m_alignment = Alignment::Left;
    bool m_multiLine = false;
    bool m_readOnly = false;
    bool m_masked = false;
    bool m_writingBack = false;
};

}  // namespace pardo
