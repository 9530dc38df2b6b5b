/*
 * Builds the collation table for national text by starting from the default collation and pulling
 * the characters of each configured line together. The lines come from the settings or, if there
 * are none, from the text resources, and are applied in turn, so a later line can move characters
 * that an earlier one has placed.
 */
#include "runtime/datafiles/file/NationalOrdering.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr TextId kProductName{1};
constexpr TextId kFirstDefaultLine{760};
constexpr size_t kLongestLine = 79;

std::string keyOfLine(size_t index) {
    return "NATORD" + std::to_string(index + 1);
}

std::vector<std::string> orderingLines() {
    const std::string section = std::string(resourceText(kProductName)) + " National Ordering";
    std::vector<std::string> lines;
    // The first empty setting ends the list, so lines after a gap in the numbers are not read.
    for (std::string line; !(line = dataFileHost().readSetting(section, keyOfLine(lines.size()))).empty();) {
        lines.push_back(line.substr(0, kLongestLine));
    }
    if (!lines.empty()) return lines;

    for (TextId text = kFirstDefaultLine; !resourceText(text).empty(); text = text + 1) {
        lines.emplace_back(resourceText(text));
    }
    // Backwards, so that a process that starts at the same time never finds a first line without the others.
    for (size_t index = lines.size(); index-- > 0;)
        dataFileHost().writeSetting(section, keyOfLine(index), lines[index]);
    return lines;
}

// With order "abcd" the line "ac" gives "acbd". Characters that are not in the order, or come
// twice in the line, are skipped, so the length never changes.
void groupTogether(std::string& order, std::string_view line) {
    std::string group;
    size_t place = 0;
    for (const char character : line) {
        const size_t found = order.find(character);
        if (found == std::string::npos) continue;
        if (group.empty()) place = found;
        order.erase(found, 1);
        group += character;
    }
    order.insert(std::min(place, order.size()), group);
}

}  // namespace

SortOrder::Table buildNationalOrdering() {
    SortOrder::Table table = SortOrder().collation();
    // The first entry takes no part in the regrouping, but the conversion at the end covers it
    // too.
    const MutableBytes characters = MutableBytes(table).subspan(1);
    std::string order(asText(characters));
    for (const std::string& line : orderingLines()) groupTogether(order, line);
    copyBytes(asBytes(order), characters);
    inboundMap().convertBuffer(table);
    return table;
}

}  // namespace pardo
