#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/datafiles/context/ListLineText.h"
#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/fields/TextEngine.h"
#include "runtime/widgets/scrolling/ScrollBar.h"

namespace pardo {

class ListValue;
class NativeDrawing;
class WindowObject;
struct ControlFieldRequest;

/// The base of the fields that show one choice of several and drop their choices below them (above them where the
/// window has room only there) to pick another: a press on the field, or Alt and the down arrow, drops the list; a
/// press on a line, or Return, picks it; Escape or a press on the field again folds it. The arrows pick the choice
/// before or after, dropped or folded, so that the choice shown lit is the field's however the list folds. A list of
/// more choices than its lines has a scroll bar at its right, whose arrows, track and thumb move the lines without
/// picking. Choices count from 1; 0 means none.
class DropDownField : public FieldObject, private BarOwner {
public:
    DropDownField(int32_t objectKind, FieldDefinition definition);

    virtual int32_t choiceCount() const = 0;
    virtual std::string choiceText(int32_t choice) const = 0;
    virtual int32_t currentChoice() const = 0;
    bool isDropped() const { return m_dropped; }
    /// The choice on the dropped list's first line.
    int32_t firstShownChoice() const { return m_firstShown; }
    void drop(bool on);
    /// Whether a choice that the user picks, with the mouse or the keys, is told to the field's window as a click;
    /// its window then lets it take presses first.
    virtual bool reportsPicks() const { return false; }

    bool canEnter() const override { return FieldObject::canEnter(); }
    void processEvent(Event& event, EventSlot& slot) override;
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;
    void lostFocus() override;
    void paintPane(const PaneView& view, const ScreenRect& clip) override;

    /// The most lines that the dropped list shows.
    static constexpr int32_t kDroppedLines = 8;
    static constexpr int kTextInset = 2;
    /// The space above and below the text of a dropped line.
    static constexpr int kLineGap = 1;
    /// The height of each dropped line: a line of the field's font and its gaps.
    int lineHeight() const;
    static constexpr ColourValue kSelectionColour = 0xD77800;

protected:
    /// The user picked a choice; the kind stores it.
    virtual void pick(int32_t choice) = 0;
    /// The text in the folded field; the current choice's unless a kind edits its own.
    virtual std::string shownText() const { return choiceText(currentChoice()); }
    /// Draws the folded field's face in `face`.
    virtual void paintFace(NativeDrawing& record, const ScreenRect& face);
    /// The folded field's height, which the dropped list lies below.
    int faceHeight() const { return m_faceHeight; }

private:
    int32_t droppedLineCount() const;
    bool hasScrollBar() const { return choiceCount() > kDroppedLines; }
    /// Where the face lies, given where the field's inside lies: at its top, or at its bottom below lines dropped up.
    ScreenRect faceArea(const ScreenRect& inside) const;
    /// Where the dropped lines lie, below the face or above it, given where the field's inside lies: drawing and
    /// presses both place the lines by it.
    ScreenRect droppedLinesArea(const ScreenRect& inside) const;
    /// Line n of the dropped lines, from 0, each `height` high.
    ScreenRect droppedLine(const ScreenRect& lines, int32_t n, int height) const;
    /// Places the scroll bar at the right of the dropped lines, given in the window's coordinates.
    void placeScrollBar(const ScreenRect& lines);
    void paintDroppedLines(NativeDrawing& record, const ScreenRect& lines);
    /// Draws the drop button at the right of the face as a pop-up list's box shows it; gives where it lies.
    Rect16 paintDropButton(NativeDrawing& record, const ScreenRect& face) const;
    /// Shows the lines from `first` on, kept within the choices.
    void scrollTo(int32_t first);
    /// Scrolls as little as shows the choice.
    void scrollIntoView(int32_t choice);
    void onScroll(ScrollBar& bar, BarCode code, int32_t position) override;
    void step(int32_t by, EventSlot& reply);
    void pickByUser(int32_t choice, EventSlot& reply);

    int m_faceHeight = 0;
    int32_t m_highlighted = 0;
    int32_t m_firstShown = 1;
    ScrollBar m_scrollBar{true, BarRecord{.owner = this, .shown = true}};
    bool m_dropped = false;
    /// The lines lie above the face, for want of room below it.
    bool m_droppedUp = false;
};

/// The combo field (object kind 1030; 1034 the drop-down-list variant that takes only its choices): an entry part
/// that the user types into and a list part of choices below it. Made for a template combo control its choices are
/// its own, set from a text; as a window's field (item kinds 8 and 11) the data parameter gives the choices and the
/// field stores the chosen or typed text in its item when it is left.
class ComboField : public DropDownField {
public:
    ComboField(FieldDefinition definition, bool dropDownList);
    explicit ComboField(const ControlFieldRequest& request);
    ~ComboField() override;
    static std::unique_ptr<FieldObject> make(FieldDefinition&& definition, WindowObject& window);

    /// Takes new choices from a text that separates them with "+".
    void setChoices(std::string_view choices);
    /// Takes new choices one to a text, for choices that may hold a "+" themselves.
    void setChoiceList(const std::vector<std::string>& choices);
    /// Picks choice n (from 1) as the user does; false for one that the field lacks.
    bool selectChoice(int32_t choice);
    /// The current choice's number (-1 when none) and the field's text.
    int32_t getChoice(std::string& text) const;

    int32_t choiceCount() const override;
    std::string choiceText(int32_t choice) const override;
    int32_t currentChoice() const override { return m_choice; }

    void redisplayValue() override;
    FieldCommit commit() override;
    void processEvent(Event& event, EventSlot& slot) override;
    /// A combo without an item (a template control) keeps its entry part's text as its own text, both ways.
    void open() override;
    void textChanged(bool redraw) override;
    /// Other choices, another item or another entry mask show at once.
    bool handleAttribute(int16_t property, const FieldDefinition& changed) override;
    /// A template control keeps its choices to itself: its window hears of each one picked.
    bool reportsPicks() const override { return definition().value.isEmpty(); }

    static constexpr int32_t kComboKind = 1030;
    static constexpr int32_t kDropDownListKind = 1034;
    static constexpr char kChoiceSeparator = '+';

protected:
    void pick(int32_t choice) override;
    std::string shownText() const override { return m_editor.text(); }

private:
    void showText(std::string_view shown);
    void userEdited();

    std::unique_ptr<ListValue> m_choices;
    TextEngine m_editor;
    int32_t m_choice = 0;
    bool m_dropDownList = false;
    bool m_writingBack = false;
};

/// The pop-up list field (object kind 1033, item kind 9): shows the current line of the list that its item names
/// and drops the list's lines to pick another, which becomes the list's current and only selected line.
class PopupListField : public DropDownField {
public:
    explicit PopupListField(FieldDefinition definition);
    static std::unique_ptr<FieldObject> make(FieldDefinition&& definition, WindowObject& window);

    ListValue* list() const;
    ListValue* shownList() const override { return list(); }
    int32_t choiceCount() const override;
    /// The text that the line shows, worked out by the field's text as a list field's lines are.
    std::string choiceText(int32_t choice) const override;
    int32_t currentChoice() const override;
    void redisplayValue() override;
    /// Works out what its lines show from its text.
    void open() override;

    static constexpr int32_t kObjectKind = 1033;

protected:
    void pick(int32_t choice) override;

private:
    ListLineText m_lineText;
};

/// The pop-up menu field (object kind 1031, item kind 7): a button that drops a menu of lines, given by its data
/// parameter separated by "+"; the number of the line picked is stored in its item, and the button shows that
/// line.
class PopupMenuField : public DropDownField {
public:
    explicit PopupMenuField(FieldDefinition definition);
    static std::unique_ptr<FieldObject> make(FieldDefinition&& definition, WindowObject& window);

    int32_t choiceCount() const override { return static_cast<int32_t>(m_lines.size()); }
    std::string choiceText(int32_t choice) const override;
    int32_t currentChoice() const override { return m_choice; }
    void redisplayValue() override;

    static constexpr int32_t kObjectKind = 1031;

protected:
    void pick(int32_t choice) override;
    void paintFace(NativeDrawing& record, const ScreenRect& face) override;

private:
    std::vector<std::string> m_lines;
    int32_t m_choice = 0;
};

/// The texts between the separators; an empty text gives none.
std::vector<std::string> splitChoices(std::string_view text, char separator);

}  // namespace pardo
