#include "externals/taskdeck/WakeLines.h"

namespace taskdeck {

std::string shellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string crontabLine(std::string_view program) {
    std::string line = "* * * * * ";
    for (const char c : shellQuoted(program)) {
        if (c == '%') line += '\\';
        line += c;
    }
    return line;
}

std::string crontabInstallCommand(std::string_view line) {
    const std::string word = shellQuoted(line);
    return "(crontab -l 2>/dev/null | grep -vxF -- " + word + "; printf '%s\\n' " + word + ") | crontab -";
}

std::string unitQuoted(std::string_view text, UnitValue kind) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        if (c == '%') quoted += '%';
        if (c == '$' && kind == UnitValue::command) quoted += '$';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace taskdeck
