#pragma once

#include <span>
#include <string>
#include <string_view>

/// The OEM character set of text that goes to files and ports for other systems is code page 850. Codes below 128
/// are the same in both sets; a character that the other set lacks becomes "?".
namespace pardo {

void ansiToOem(std::span<char> text);
void oemToAnsi(std::span<char> text);
std::string ansiToOem(std::string_view text);
std::string oemToAnsi(std::string_view text);

}  // namespace pardo
