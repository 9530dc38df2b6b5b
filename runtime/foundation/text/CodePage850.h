#pragma once

#include <span>
#include <string>
#include <string_view>

/// The OEM character set of text that goes to files and ports for other systems is code page 850. Codes below 128
/// are the same in both sets; a character that the other set lacks becomes "?".
namespace pardo {

/// In place.
void ansiToOemBuffer(std::span<char> text);
void oemToAnsiBuffer(std::span<char> text);
/// A converted copy.
std::string ansiToOemText(std::string_view text);
std::string oemToAnsiText(std::string_view text);

}  // namespace pardo
