// The command line as a source of CKesOptions.

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "kesbase/foundation/app/CKesVersionInfo.h"
#include "kesbase/foundation/options/CKesOptions.h"

namespace {

constexpr int kUsageErrorStatus = 2;

// The match is exact, so "--port=80" does not spell "port". A null name matches nothing, which
// lets a table entry leave out one of its two forms.
bool spells(std::string_view element, std::string_view dashes, const char* name) {
    return name && element.starts_with(dashes) && element.substr(dashes.size()) == name;
}

// Returns a pointer into the caller's table, or null. When two entries share a spelling, the first
// one wins.
const CmdLineOption* findOption(CmdLineOptions table, std::string_view element) {
    const auto option = std::find_if(table.begin(), table.end(), [&](const CmdLineOption& one) {
        return spells(element, "--", one.longName) || spells(element, "-", one.shortName);
    });
    return option == table.end() ? nullptr : &*option;
}

std::string usageForm(const CmdLineOption& option) {
    const char* argument = option.hasArgument ? " <args>" : "";
    if (!option.shortName) return fmt::format("--{}{}\t\t\t", option.longName, argument);
    const std::string longForm = option.longName ? fmt::format("--{},", option.longName) : "\t";
    return fmt::format("{}\t-{}{}", longForm, option.shortName, option.hasArgument ? " <args>\t\t" : "\t\t\t");
}

/// These count wherever they stand, even as another option's argument.
void answerBuiltInOptions(CmdLineOptions table, std::span<const char* const> elements) {
    for (const std::string_view element : elements) {
        if (element == "-h" || element == "--help") {
            CKesOptions::showCmdLineUsage(table);
            std::exit(EXIT_SUCCESS);
        }
        if (element == "-V" || element == "--version") {
            const CKesVersionInfo library;
            fmt::print("{} V {}\n", library.getDesc(), library.getFileVersion());
            std::exit(EXIT_SUCCESS);
        }
    }
}

[[noreturn]] void refuseMissingArgument(CmdLineOptions table, std::string_view option) {
    fmt::print(stderr, "The option {} needs an argument.\n", option);
    CKesOptions::showCmdLineUsage(table);
    std::exit(kUsageErrorStatus);
}

}  // namespace

// Stores options from m_cmdLinePosition onwards and stops at the first element that is not in the
// table, which stays unconsumed. With "port" taking an argument, "prog --port 80 file" read from
// position 1 stores port as "80" and leaves the position at 3, on "file".
bool CKesOptions::addCmdLine(CmdLineOptions table, int argc, const char* const* argv) {
    if (m_cmdLinePosition >= argc) return true;
    // Scans the whole line before this call stores anything, so even a "-h" at the very end exits
    // with no value set.
    answerBuiltInOptions(table, {argv + 1, argv + argc});

    while (m_cmdLinePosition < argc) {
        const char* element = argv[m_cmdLinePosition];
        const CmdLineOption* option = findOption(table, element);
        if (!option) break;
        ++m_cmdLinePosition;
        // An element that spells an option of the table is never taken as an argument: "--host
        // --port" is refused when both are listed and host needs one. Other text with a dash, such
        // as "-5", is accepted if the table has no such option.
        if (option->hasArgument && (m_cmdLinePosition == argc || findOption(table, argv[m_cmdLinePosition])))
            refuseMissingArgument(table, element);
        setValue(option->longName ? option->longName : option->shortName,
                 KesString::fromUtf8(option->hasArgument ? argv[m_cmdLinePosition++] : "1"));
    }
    return true;
}

void CKesOptions::showCmdLineUsage(CmdLineOptions table) {
    fmt::print(
        "Options: \n\n"
        "  --help,\t-h\t\t\tDisplays this information\n"
        "  --version,\t-V\t\t\tDisplays version information\n");
    for (const CmdLineOption& option : table) fmt::print("  {}{}\n", usageForm(option), option.description);
}
