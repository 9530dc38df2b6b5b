#pragma once

#include <string>
#include <string_view>

#include "runtime/programs/pardolib/LibraryText.h"

/// The toolbar that a menu or window class describes, in a library's text: a line
/// `toolbar DOCK FLOATABLE TOOLTIPS TITLE` and below it one line a control,
/// `KIND ICON FLAGS WIDTH NAME | TEXT | LIST | ACTION | TOOLTIP`, where the flags are 1 disabled, 2 checked and
/// 4 selected, LIST is the data name of a combo box's list and ACTION a method as CLASS/NUMBER or a command number
/// above 11000.
namespace pardo::library_text {

inline constexpr std::string_view kToolbarHeader = "toolbar";

/// False when the rest of the header line is not three numbers and a title.
bool parseToolbarHeader(std::string_view rest, ToolbarEntry& entry);
/// Stores the class's toolbar description.
Problem buildToolbar(Library& library, ClassNumber number, const ToolbarEntry& entry);
/// The lines of the class's toolbar description, indented by `indent`; nothing without one.
void dumpToolbar(std::string& out, Library& library, ClassNumber number, int indent);

}  // namespace pardo::library_text
