#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/programs/pardolib/LibraryText.h"

/// The two kinds of class that the text writes as tables: a search class (kind 4), its settings, listed file classes
/// and lines, and a system table (kind 13), its block in hexadecimal.
namespace pardo::library_text {

inline constexpr std::string_view kSearchLineHeader = "line";
inline constexpr std::string_view kTableBlockHeader = "block";

/// Reads a line of a search class into the entry. Nothing for a line of another form; else an empty text, or what is
/// wrong with it. A search line's content follows it in a block.
std::optional<std::string> readSearchClassLine(ClassEntry& owner, std::string_view header);
Problem buildSearchClass(Library& library, ClassNumber number, const ClassEntry& entry);
void dumpSearchClass(std::string& out, Library& library, ClassNumber number, int indent);

Problem buildSystemTable(Library& library, ClassNumber number, const ClassEntry& entry);
void dumpSystemTable(std::string& out, Library& library, ClassNumber number, int indent);

}  // namespace pardo::library_text
