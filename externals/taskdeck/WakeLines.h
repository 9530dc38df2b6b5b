#pragma once

#include <string>
#include <string_view>

/// The lines that wake the job runner, quoted so that no character of the installation's path takes effect.
namespace taskdeck {

/// `text` as one word of the POSIX shell: in single quotes, each single quote written as '\''.
std::string shellQuoted(std::string_view text);

/// The crontab line that starts `program` each minute; a percent sign, which cron reads as a line break, is escaped.
std::string crontabLine(std::string_view program);

/// The shell command that adds `line` to the user's crontab, dropping an equal line that is there already.
std::string crontabInstallCommand(std::string_view line);

/// How a value of the service manager's units reads `text` back: in double quotes, backslashes and double quotes
/// escaped, percent signs doubled; in a command line also each dollar sign, so that no variable is substituted.
enum class UnitValue { plain, command };
std::string unitQuoted(std::string_view text, UnitValue kind);

}  // namespace taskdeck
