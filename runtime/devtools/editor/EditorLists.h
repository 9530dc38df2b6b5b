#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"

namespace pardo {

/// Takes an edit event (cut, copy, paste, clear, undo) aimed at a list; false leaves it to the list.
using EditEventHandler = std::function<bool(int32_t event)>;

/// Takes a key typed into a list that picks a command by its name; false leaves it to the list.
using CommandKeyHandler = std::function<bool(KeyCode key)>;

/// The key of an event that types into a name that a list picks its line by: a character or Backspace, without
/// Control or Alt.
std::optional<KeyCode> nameKeyOf(Event& event);

/// Looks for the line of a name typed so far, and shows it; false when no line has that name.
using NamePicker = std::function<bool(std::string_view name)>;

/// Types a key into a list's name: a character is added, Backspace takes the last one off, and `pick` looks for the
/// name again. A character that leaves the name picking nothing, or blank, beeps and is left out. False, with the name
/// as it was, for Backspace on an empty name, which the list may take for itself.
bool typeIntoName(std::string& name, KeyCode key, const NamePicker& pick);

/// The command list (control 4): typing picks a command by its name. A line inside open groups begins with a tab
/// byte for each level, which draws as an indent of its own, not as a jump to a tab stop.
class CommandListField final : public ListField {
public:
    static constexpr char kLevelCode = '\t';
    /// Each level indents a line by this many digits.
    static constexpr int kColumnsPerLevel = 2;

    CommandListField(const ControlFieldRequest& request, CommandKeyHandler keys)
        : ListField(request), m_keys(std::move(keys)) {}
    void processEvent(Event& event, EventSlot& slot) override;

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;

private:
    CommandKeyHandler m_keys;
};

/// The method list: a line for each method number 0 to 500, whose text is asked for only when the line shows.
class MethodNameList final : public ListField {
public:
    /// Gives the text of a method by its number.
    using LineText = std::function<std::string(int)>;

    MethodNameList(const ControlFieldRequest& request, LineText text, EditEventHandler edits);
    void processEvent(Event& event, EventSlot& slot) override;
    /// A press that chose a line is told to the editor as a click (or double click) once it is released.
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;

    /// The text of line n, the method n - 1.
    std::string methodLineText(int32_t line) const;
    /// Grows the list to `count` lines and draws lines first to last again.
    void redrawRange(int32_t first, int32_t last, int32_t count);

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;

private:
    LineText m_text;
    EditEventHandler m_edits;
};

/// The line list: the current method's lines, each a text that may begin with a column code (a tab byte and the
/// column) for its indentation.
class MethodLineList final : public ListField {
public:
    /// Told of every press, in the window's coordinates; true when it was taken.
    using PressHandler = std::function<bool(ScreenPoint)>;
    /// Told of a press in the margin at a line (from 1), with the Shift state; true when it was taken.
    using MarginHandler = std::function<bool(int32_t line, ScreenPoint, bool shift)>;
    /// The margin is as wide as this many digits.
    static constexpr int kMarginDigits = 3;

    /// Keys typed into the line list pick the line's command, as in the command list.
    MethodLineList(const ControlFieldRequest& request, PressHandler press, MarginHandler margin, EditEventHandler edits,
                   CommandKeyHandler keys)
        : ListField(request),
          m_press(std::move(press)),
          m_margin(std::move(margin)),
          m_edits(std::move(edits)),
          m_keys(std::move(keys)) {}
    void processEvent(Event& event, EventSlot& slot) override;

    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;

    /// The column code and the text behind it.
    static constexpr char kColumnCode = '\t';
    static std::string withColumn(int column, std::string_view text);
    /// The column a line's text starts at, and its text without the code.
    static int columnOf(std::string_view line);
    static std::string_view textOf(std::string_view line);

protected:
    void paintRow(NativeDrawing& record, ListValue& list, int32_t row, const ScreenRect& line,
                  ColourValue ink) override;

private:
    bool inMargin(ScreenPoint point);

    PressHandler m_press;
    MarginHandler m_margin;
    EditEventHandler m_edits;
    CommandKeyHandler m_keys;
};

/// Control 5, the calculation. In key-capture mode (buttons 27 and 28) every key pressed is written into it by its
/// name, after a blank, in place of what it would type.
class ParameterCalcField final : public TextField {
public:
    static constexpr size_t kMaxLength = 32000;

    explicit ParameterCalcField(const ControlFieldRequest& request) : TextField(request) { setMaxLength(kMaxLength); }

    bool captureMode() const { return m_captureMode; }
    void setCaptureMode(bool on) { m_captureMode = on; }

    void processEvent(Event& event, EventSlot& slot) override;

private:
    bool m_captureMode = false;
};

}  // namespace pardo
