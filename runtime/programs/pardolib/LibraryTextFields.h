#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/programs/pardolib/LibraryText.h"

/// The fields of file classes in a library's text: a line `field NAME (TYPE) FLAG...` a field, in field order, with
/// the type as a declaration writes it and the flags that its definition keeps.
namespace pardo::library_text {

inline constexpr std::string_view kFieldHeader = "field";

/// Nothing when the rest of the line is not a name, a type in round brackets and known flags.
std::optional<FieldEntry> parseFieldLine(std::string_view rest);
/// A line of a file class: a field, an index, the mode, the expected records, the class mask or a linked class. An
/// empty message for a line that it took; nothing for one that is none of these.
std::optional<std::string> readFileClassLine(ClassEntry& owner, std::string_view line);
/// Links the file classes of the entry to those that they name; run once every class is there.
Problem linkFileClasses(Library& library, const LibraryEntry& entry);
/// Defines the fields of the file class, with an index for each indexed field.
Problem buildFields(Library& library, ClassNumber number, const ClassEntry& entry);
/// The lines of the file class's fields, indented by `indent`.
void dumpFields(std::string& out, Library& library, ClassNumber number, int indent);

}  // namespace pardo::library_text
