#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/methods/code/CommandLine.h"

namespace pardo {

class DefinitionList;

/// The messages of reading method text, each also the number of its resource text.
namespace compile_error {
inline constexpr int16_t kTooManyLines = 24055;
inline constexpr int16_t kUnknownCommand = 24060;
inline constexpr int16_t kNothingMayFollow = 24061;
inline constexpr int16_t kPatternMismatch = 24062;
inline constexpr int16_t kOutOfMemory = 1109;
}  // namespace compile_error

/// How a layout has its value fields written, beyond an item's name or a number.
namespace value_kind {
/// A calculation stands in square brackets.
inline constexpr int16_t kInBrackets = 3;
/// The value is a name text.
inline constexpr int16_t kNameText = 4;
}  // namespace value_kind

/// The commands of the language in the order in which names are tried and the chooser lists them: each group is
/// its number (501 to 595), -1, its members and -2; the last group holds the externals' commands; 0 ends it.
namespace command_order {
inline constexpr int16_t kOpenGroup = -1;
inline constexpr int16_t kCloseGroup = -2;
inline constexpr int16_t kEnd = 0;
/// External command k of the registry is listed as kFirstExternal + k.
inline constexpr int16_t kFirstExternal = 2001;
}  // namespace command_order

std::span<const int16_t> commandOrderList();
/// Built-in commands only: 1 to 499 and 1800 to 1999.
bool isLanguageCommand(int32_t entry);

/// Where the lines of method text are read: the scope names resolve in, and the variable lists that declarations
/// add to (the method's own locals live in its MethodScope). The lists may be null: such a declaration fails.
struct CompileContext {
    ItemScope scope;
    DefinitionList* localVariables = nullptr;
    DefinitionList* classVariables = nullptr;
    DefinitionList* libraryVariables = nullptr;
    /// A line that cannot be read is kept as a comment holding its text, not as an error line.
    bool keepBadLines = false;
    /// Told of the group (127, 126 or 125) of each variable that a line declared, once the line is read.
    std::function<void(int32_t)> declared;
};

/// What reading one line gave: 0, or the number of its message and that message.
struct LineError {
    int16_t number = 0;
    std::string message;

    explicit operator bool() const { return number != 0; }
};

/// Reads one line of method text into `line`: the command whose name the line starts with, its parameters matched
/// against the command's syntax pattern, or an external command's call. A line that cannot be read becomes an error
/// line (or, to be kept, a comment line) and the error is given.
LineError parseCommandText(CompileContext& context, std::string_view text, EditableCommandLine& line);

/// Parameter 1 of a line is its comment, in plain text.
inline constexpr int kCommentParameter = 1;

std::string upperText(std::string_view text);
/// The message of an error number: its resource text.
std::string errorMessage(int16_t number);
/// The text without the bytes of 32 or less at its ends.
std::string_view trimmed(std::string_view text);

/// The word that puts the variable receiving an external command's result behind its arguments.
inline constexpr int32_t kResultWordText = 25002;
/// The command that calls an external command.
inline constexpr CommandNumber kExternalCallLine = 510;

/// Words are separated by bytes of 32 or less; a ";" ends a word after itself. Empty at the end of the text.
std::string_view nextWord(std::string_view text, size_t& position);
/// Whether both texts hold the same words in the same order, compared without case.
bool sameWords(std::string_view first, std::string_view second);
/// The text without its "&" marks.
std::string stripAmpersands(std::string_view text);
/// A quick check before a text is tokenised: brackets and quotes closed, names of name characters.
bool checkParameterText(uint8_t kind, std::string_view text);

}  // namespace pardo
