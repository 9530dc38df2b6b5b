#include "runtime/programs/pardolib/LibraryTextToolbars.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <utility>
#include <vector>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/programs/pardolib/LibraryTextQuoting.h"
#include "runtime/shell/toolbars/ToolbarDescription.h"

namespace pardo::library_text {
namespace {

constexpr char kControlLineEnd = '\r';
constexpr char kFieldSeparator = '|';
constexpr size_t kFieldCount = 5;
constexpr std::string_view kNumberEnds = " |";
constexpr size_t kHeaderNumbers = 3;
constexpr size_t kControlNumbers = 4;

std::optional<int32_t> toolbarNumber(std::string_view word) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
    return value;
}

std::string_view trimmedField(std::string_view text) {
    return withoutSpaces(text, true, true);
}

/// The numbers at the front of the text, which is then what follows them.
bool takeNumbers(std::string_view& text, std::span<int32_t> numbers) {
    for (int32_t& number : numbers) {
        text = withoutSpaces(text, true, false);
        // A control's last number may stand right before its first separator.
        const size_t end = std::min(text.find_first_of(kNumberEnds), text.size());
        const auto value = toolbarNumber(text.substr(0, end));
        if (!value) return false;
        number = *value;
        text.remove_prefix(end);
    }
    text = trimmedField(text);
    return true;
}

/// Whether the number fits the type that the control keeps it in.
template <typename Kept>
bool fits(int32_t number) {
    return number >= std::numeric_limits<Kept>::min() && number <= std::numeric_limits<Kept>::max();
}

/// The control of a line. None where the line is no control's, and then `problem` tells what the control could not
/// keep whole, when that was the reason.
std::optional<ToolbarItem> parseControl(std::string_view line, std::string& problem) {
    std::array<int32_t, kControlNumbers> numbers{};
    if (!takeNumbers(line, numbers)) return std::nullopt;
    if (!fits<int16_t>(numbers[1]) || !fits<uint8_t>(numbers[2]) || !fits<int16_t>(numbers[3])) {
        problem = "A control's icon and width lie between -32768 and 32767, its flags between 0 and 255.";
        return std::nullopt;
    }
    const std::vector<std::string_view> written = splitTexts(line, kFieldSeparator, kFieldCount);
    if (written.size() != kFieldCount) return std::nullopt;
    std::vector<std::string> fields;
    for (const std::string_view field : written) fields.push_back(readText(field));
    ToolbarItem item(static_cast<ToolbarItemKind>(numbers[0]), static_cast<int16_t>(numbers[1]));
    item.flags = static_cast<uint8_t>(numbers[2]);
    item.width = static_cast<int16_t>(numbers[3]);
    item.name = fields[0];
    item.text = fields[1];
    item.listName = fields[2];
    item.action = fields[3];
    item.tooltip = fields[4];
    const std::pair<const CountedString&, std::string_view> kept[] = {
        {item.name, "A control's name"},          {item.text, "A control's text"},
        {item.listName, "A control's list name"}, {item.action, "A control's action"},
        {item.tooltip, "A control's tooltip"},
    };
    for (size_t n = 0; n < kFieldCount && problem.empty(); ++n)
        problem = cutShort(kept[n].first.view(), fields[n], kept[n].second).value_or("");
    return problem.empty() ? std::optional<ToolbarItem>(std::move(item)) : std::nullopt;
}

/// A field of a control's line, which a separator would end.
std::string control(const CountedString& field) {
    return writtenText(field.view(), kFieldSeparator);
}

}  // namespace

bool parseToolbarHeader(std::string_view rest, ToolbarEntry& entry) {
    std::array<int32_t, kHeaderNumbers> numbers{};
    if (!takeNumbers(rest, numbers) || rest.empty()) return false;
    entry.dock = numbers[0];
    entry.floatable = numbers[1] != 0;
    entry.tooltips = numbers[2] != 0;
    entry.title = readText(rest);
    return true;
}

Problem buildToolbar(Library& library, ClassNumber number, const ToolbarEntry& entry) {
    ToolbarDescription description;
    description.dock = static_cast<ToolbarPosition>(entry.dock);
    description.title = entry.title;
    description.floatable = entry.floatable;
    description.tooltips = entry.tooltips;
    std::string_view text = entry.controls.text;
    for (int line = entry.controls.firstLine; !text.empty(); ++line) {
        const size_t end = std::min(text.find(kControlLineEnd), text.size());
        const std::string_view control = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (trimmedField(control).empty()) continue;
        std::string problem;
        auto item = parseControl(control, problem);
        if (!item && !problem.empty()) return {line, entry.controls.indent + 1, problem};
        if (!item)
            return {line, entry.controls.indent + 1,
                    "Expected \"KIND ICON FLAGS WIDTH NAME | TEXT | LIST | ACTION | TOOLTIP\"."};
        description.controls.push_back(std::move(*item));
    }
    if (writeToolbarDescription(library, number, description) != DataFileError::None)
        return {entry.line, 1, "The toolbar cannot be stored."};
    return {};
}

void dumpToolbar(std::string& out, Library& library, ClassNumber number, int indent) {
    const auto description = readToolbarDescription(library, number);
    if (!description) return;
    out += fmt::format("{:{}}{} {} {} {} {}\n", "", indent, kToolbarHeader, static_cast<int>(description->dock),
                       description->floatable ? 1 : 0, description->tooltips ? 1 : 0, writtenText(description->title));
    for (const ToolbarItem& item : description->controls) {
        out += fmt::format("{:{}}{} {} {} {} {} | {} | {} | {} | {}\n", "", 2 * indent, static_cast<int>(item.kind),
                           item.icon, item.flags, item.width, control(item.name), control(item.text),
                           control(item.listName), control(item.action), writtenText(item.tooltip.view()));
    }
}

}  // namespace pardo::library_text
