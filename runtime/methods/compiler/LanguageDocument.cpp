/*
 * Makes a Markdown page in one walk through the command order list, with a heading for each group
 * title and a bullet for each language command. The command's template supplies the syntax, whose
 * style marks become asterisks.
 */
#include "runtime/methods/compiler/LanguageDocument.h"

#include <fmt/format.h>

#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/compiler/CommandTemplates.h"
#include "runtime/methods/compiler/CommandText.h"

namespace pardo {
namespace {

/// What a placeholder becomes on the page.
constexpr std::string_view kEmphasis = "*";

constexpr std::string_view kIntroduction =
    "# The method language\n"
    "\n"
    "A method is a list of lines, each one command. This page lists every command as the command list groups them:\n"
    "its number, and how a line of it is written, with the parts that the programmer fills in *in italics*. Options\n"
    "stand in round brackets, separated by commas; where one of several choices is taken they are separated by\n"
    "\"|\". A line may end in a comment, \";;\" and any text. A line that ends in \"&\" goes on in the next one.\n"
    "\n"
    "This page is made from the export of the commands' syntax and changes with it.\n";

// Start and end marks both become "*", so a marked name comes out as "*name*". The search goes on
// from the replaced place.
std::string emphasised(std::string text) {
    for (const std::string_view mark : {kStyleStart, kStyleEnd}) {
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
            text.replace(at, mark.size(), kEmphasis);
        }
    }
    return text;
}

}  // namespace

std::string languageDocument() {
    std::string page(kIntroduction);
    const auto order = commandOrderList();
    for (size_t n = 1; n < order.size(); ++n) {
        const int16_t entry = order[n];
        // A title is recognised by the entry behind it, which opens a group; the entry itself is
        // then an offset from kFirstTitle, not a command number.
        if (n + 1 < order.size() && order[n + 1] == command_order::kOpenGroup) {
            page += fmt::format("\n## {}\n\n", stripAmpersands(resourceText(TextId{kFirstTitle + entry})));
        } else if (isLanguageCommand(entry)) {
            std::string line = formatCommandTemplate(static_cast<CommandNumber>(entry), false);
            // The syntax starts behind the second "!": "a!b!c" gives 4 and thus "c". With fewer
            // than two marks npos + 1 wraps to 0 and the whole template is used.
            const size_t syntax = line.find('!', line.find('!') + 1) + 1;
            page += fmt::format("- {}: {}\n", entry, emphasised(line.substr(syntax)));
        }
    }
    return page;
}

}  // namespace pardo
