/*
 * Turns an entry into a line by replacing placeholders in a pattern, and keeps the options of an
 * output. The table kFields pairs each placeholder with a function that gets its value for the
 * entry; format() walks the pattern once and looks up each '$' it meets there.
 */
#include "kesbase/foundation/log/CKesLogOutput.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>

namespace {

using Entry = CKesLogMessage;

std::string levelName(const Entry& entry) {
    static constexpr std::array kNames = {"FATAL", "ERROR", "WARN ", "INFO ", "PROF ",
                                          "TRC 1", "TRC 2", "TRC 3", "TRC 4", "TRC 5"};
    const auto level = static_cast<size_t>(entry.type);
    // The number of the type is the index, so "TRC 1" is 5. A negative number becomes a huge
    // size_t and, like 10 and above, gives the question marks.
    return level < kNames.size() ? kNames[level] : "???  ";
}

std::string noText(const Entry& /*entry*/) {
    return {};
}

struct Field {
    std::string_view placeholder;
    std::string (*value)(const Entry&);
};

// A placeholder ends in '$', so none is the beginning of another and the order of the rows does
// not decide a match.
constexpr Field kFields[] = {
    {"$timestamp$", [](const Entry& entry) { return entry.timestamp; }},
    {"$counter$", [](const Entry& entry) { return std::to_string(entry.counter); }},
    {"$type$", levelName},
    {"$module$", [](const Entry& entry) { return entry.module; }},
    {"$file$", [](const Entry& entry) { return entry.file; }},
    {"$function$", [](const Entry& entry) { return entry.function; }},
    {"$line$", [](const Entry& entry) { return std::to_string(entry.line); }},
    {"$message$", [](const Entry& entry) { return entry.filledText(); }},
    {"$code$", [](const Entry& entry) { return std::to_string(entry.code); }},
    {"$group$", [](const Entry& entry) { return entry.group; }},
    {"$app$", [](const Entry& entry) { return entry.application; }},
    {"$thread$", [](const Entry&) { return std::string("unknown"); }},
    {"$host$", noText},
    {"$IP$", noText},
    {"$user$", noText},
    {"$build$", noText},
};

}  // namespace

CKesLogOutput::CKesLogOutput() {
    setOption("format", "[$timestamp$]:[$counter$] $type$ $module$ ($file$:$function$:$line$): $message$");
}

std::string CKesLogOutput::getOption(const std::string& key, const std::string& defaultValue) const {
    const auto option = m_options.find(key);
    return option == m_options.end() || option->second.empty() ? defaultValue : option->second;
}

void CKesLogOutput::format(std::string_view pattern, std::string& line, const CKesLogMessage& entry) {
    std::bitset<std::size(kFields)> filled;
    for (size_t mark = pattern.find('$'); mark != pattern.npos; mark = pattern.find('$')) {
        line.append(pattern.substr(0, mark));
        pattern.remove_prefix(mark);
        const auto* field = std::find_if(std::begin(kFields), std::end(kFields),
                                         [&](const Field& one) { return pattern.starts_with(one.placeholder); });
        if (field == std::end(kFields) || filled[field - kFields]) {
            line += pattern.front();
            pattern.remove_prefix(1);
            continue;
        }
        filled.set(field - kFields);
        // The value goes straight to the line and is not searched, so a '$' in a message stays as
        // it is.
        line += field->value(entry);
        pattern.remove_prefix(field->placeholder.size());
    }
    line.append(pattern);
}

void CKesLogOutput::printError(std::string_view text) {
    std::printf("LOG ERROR: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stdout);
}
