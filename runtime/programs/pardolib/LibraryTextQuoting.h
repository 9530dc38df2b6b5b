#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The free texts of a library's text (descriptions, notes, titles, tooltips, search texts), which the text keeps
/// on one line each. A text that would break its line or read back otherwise (a line feed, a carriage return or
/// another control character, blanks at either end, a quote at its front, a separator of the line it stands in) is
/// written in double quotes, with `\n`, `\r`, `\t`, `\"`, `\\` and `\xHH` standing for what they name; any other
/// text is written as it stands, as older texts have it.
namespace pardo::library_text {

/// The text as a line of the library's text carries it. `separator`, when not 0, is a character that ends the text
/// in its line, which the written text then keeps in quotes.
std::string writtenText(std::string_view text, char separator = 0);

/// The text that a written text stands for: the text in quotes, its escapes read, when it is quoted and well formed;
/// otherwise the text as it stands, as older texts wrote it.
std::string readText(std::string_view written);

/// Where the library kept a shorter text than the text wrote, the message that refuses it, as "A note has at most 255
/// characters."; none where it kept the whole text. `what` names the text, as "A note".
std::optional<std::string> cutShort(std::string_view kept, std::string_view written, std::string_view what);

/// A character that no line holds as it stands: one below the blank, and the delete character.
bool isControlCharacter(char c);

/// The words of a line, split at blanks; a quoted text (which `writtenText` with the blank as its separator gives a
/// text that holds one) is one word, its blanks and escapes included. A quote that is never closed starts a plain
/// word. The words are not read yet.
std::vector<std::string_view> splitWords(std::string_view line);

/// The written texts of a line, split at each separator that stands outside a quoted text, with the blanks around
/// each taken off; at most `most` texts, the last taking the rest of the line. The texts are not read yet.
std::vector<std::string_view> splitTexts(std::string_view line, char separator, size_t most);

}  // namespace pardo::library_text
