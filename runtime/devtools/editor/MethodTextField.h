#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fieldkinds/TextField.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

/// The text view of the method editor: the current method as text, one text line for each method line, which the
/// user edits freely. After every event that changed the text or moved the caret the field tells its owner the text
/// and caret line from before, so that the method follows.
class MethodTextField final : public TextField {
public:
    /// Told the text before the event and the caret's line then; the field holds the new state.
    using EditListener = std::function<void(const std::string& before, size_t caretLineBefore)>;

    /// Told of every press, in the window's coordinates; true when it was taken.
    using PressHandler = std::function<bool(ScreenPoint)>;

    /// Runs a command of the field's menu 20700: the find and replace commands 3401 to 3405.
    using CommandRunner = std::function<void(int32_t)>;

    /// Undoes the editor's changes: the text is the method's, so the field keeps no undo of its own.
    using UndoRequest = std::function<void()>;

    MethodTextField(const ControlFieldRequest& request, EditListener listener, PressHandler press,
                    CommandRunner commands, UndoRequest undo);

    static constexpr int32_t kMenuNumber = 20700;
    // The commands of menu 20700.
    static constexpr int32_t kShowFind = 3401;
    static constexpr int32_t kFindNext = 3402;
    static constexpr int32_t kFindSelection = 3403;
    static constexpr int32_t kShowReplace = 3404;
    static constexpr int32_t kReplaceNext = 3405;

    /// Lines are separated by this.
    static constexpr char kLineBreak = '\n';
    static std::vector<std::string_view> linesOf(std::string_view text);
    /// The line of a character position, from 0.
    static size_t lineAt(std::string_view text, size_t position);
    /// The position where a line begins; the text's end for a line behind it.
    static size_t lineStart(std::string_view text, size_t line);

    size_t caretLine() const { return lineAt(editor().text(), editor().caret()); }
    /// Puts the caret at the start of the line.
    void moveToLine(size_t line);

    /// Menu 20700 as it is offered now: "find the selection" names the selected text and needs one.
    void buildMenu(MenuRef& menu) const;

    void processEvent(Event& event, EventSlot& slot) override;
    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override;

private:
    /// The caret keys that the text engine leaves to its field: a line up or down, in the same column.
    bool moveVertically(KeyCode key);
    /// The command of menu 20700 whose shortcut the key is; 0 for none.
    int32_t shortcutCommand(KeyCode key) const;
    void showMenu(ScreenPoint point);

    EditListener m_listener;
    PressHandler m_press;
    CommandRunner m_commands;
    UndoRequest m_undo;
};

}  // namespace pardo
