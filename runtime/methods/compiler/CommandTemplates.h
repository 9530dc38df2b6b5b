#pragma once

#include <string>
#include <string_view>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/io/Folder.h"
#include "runtime/methods/code/LineFormat.h"

namespace pardo {

/// The export of every command's syntax: one line per named command, in the order of the command list, with its
/// number, its title and its name followed by readable placeholders of its parameters. `plain` leaves out the number,
/// the title and the style marks around the placeholders.
std::string formatCommandTemplate(CommandNumber command, bool plain);

/// A command's title is this text plus its number; so is a group's.
inline constexpr int32_t kFirstTitle = 2000;
/// What stands around each placeholder of the export.
inline constexpr std::string_view kStyleStart = "\x0E\x02";
inline constexpr std::string_view kStyleEnd = "\x0E\x04";

/// The name of the export file.
inline constexpr std::string_view kCommandTemplateFile = "CMDTMPL.TXT";

/// Writes the export file in the folder, with carriage return and line feed ending each line. While Shift is held the
/// lines are plain.
DataFileError exportCommandTemplates(const Folder& folder = {});

}  // namespace pardo
