// Turns the resource text files into the C++ table that the runtime is built with; see data/resources/README.md.
//   embed_resources OUTPUT.cpp INPUT.txt...
//   embed_resources --images OUTPUT.cpp TABLE.txt      the pictures that the table lists, beside it

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/Ascii.h"
#include "platform/File.h"
#include "runtime/foundation/text/Windows1252.h"

namespace {

constexpr size_t kMaxTextLength = 255;

struct Entry {
    std::string text;
    std::string place;
};
using Table = std::map<int32_t, Entry>;

void addLine(std::string_view line, const std::string& place, Table& table) {
    const auto refuse = [&](std::string_view why) { return std::runtime_error(fmt::format("{}: {}", place, why)); };

    int32_t number = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
    const std::string_view quoted = platform::ascii::trim(line.substr(end - line.data()));
    if (error != std::errc() || number < 1 || quoted.size() < 2 || !quoted.starts_with('"') || !quoted.ends_with('"'))
        throw refuse("expected a positive number and a text in double quotes");

    const auto text = pardo::fromUtf8Exactly(quoted.substr(1, quoted.size() - 2));
    if (!text) throw refuse("the text has a character that Windows-1252 lacks");
    if (text->size() > kMaxTextLength) throw refuse(fmt::format("the text is longer than {} bytes", kMaxTextLength));

    const auto [entry, isNew] = table.try_emplace(number, Entry{*text, place});
    if (!isNew) throw refuse(fmt::format("text {} is already defined at {}", number, entry->second.place));
}

void addFile(const char* path, Table& table) {
    std::istringstream lines(platform::readFile(path));
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string_view content = platform::ascii::trim(line);
        ++lineNumber;
        if (!content.empty() && !content.starts_with('#'))
            addLine(content, fmt::format("{}:{}", path, lineNumber), table);
    }
}

std::string stringLiteral(std::string_view text) {
    std::string literal;
    for (const char character : text) {
        const bool plain = platform::ascii::isLetterOrDigit(character) || character == ' ';
        literal += plain ? std::string(1, character) : fmt::format("\\{:03o}", static_cast<uint8_t>(character));
    }
    return literal;
}

std::string sourceOf(const Table& table) {
    std::string entries;
    for (const auto& [number, entry] : table)
        entries += fmt::format("        {{TextId{{{}}}, \"{}\"}},\n", number, stringLiteral(entry.text));
    return fmt::format(R"(// Generated from data/resources. Do not edit.
#include "runtime/foundation/text/Resources.h"

std::span<const pardo::ResourceText> pardo::allResourceTexts() {{
    static constexpr ResourceText kTexts[] = {{
{}    }};
    return kTexts;
}}
)",
                       entries);
}

/// One line of the picture table: its kind, number, file and, for cursors, the hot spot.
struct ImageLine {
    std::string kind;
    int32_t number = 0;
    std::string file;
    int hotX = 0;
    int hotY = 0;
};

std::string imageKindOf(const std::string& kind, const std::string& place) {
    static const std::map<std::string, std::string> kKinds = {
        {"bitmap", "Bitmap"}, {"icon", "Icon"}, {"cursor", "Cursor"}};
    const auto found = kKinds.find(kind);
    if (found == kKinds.end()) throw std::runtime_error(fmt::format("{}: no picture kind \"{}\"", place, kind));
    return found->second;
}

std::string imagesSourceOf(const std::filesystem::path& table) {
    std::istringstream lines(platform::readFile(table));
    std::map<std::pair<std::string, int32_t>, ImageLine> images;
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        const std::string_view content = platform::ascii::trim(line);
        if (content.empty() || content.starts_with('#')) continue;
        const std::string place = fmt::format("{}:{}", table.native(), lineNumber);
        std::istringstream fields{std::string(content)};
        ImageLine image;
        if (!(fields >> image.kind >> image.number >> image.file))
            throw std::runtime_error(place + ": expected a kind, a number and a file");
        fields >> image.hotX >> image.hotY;
        const auto key = std::pair(imageKindOf(image.kind, place), image.number);
        if (!images.try_emplace(key, image).second)
            throw std::runtime_error(fmt::format("{}: {} {} is listed twice", place, image.kind, image.number));
    }
    std::string arrays;
    std::string entries;
    int index = 0;
    for (const auto& [key, image] : images) {
        const std::string bytes = platform::readFile(table.parent_path() / image.file);
        std::string numbers;
        for (const char byte : bytes) numbers += fmt::format("{},", static_cast<uint8_t>(byte));
        arrays += fmt::format("constexpr uint8_t kImage{}[] = {{{}}};\n", index, numbers);
        entries += fmt::format("        {{ResourceImageKind::{}, {}, kImage{}, {}, {}}},\n", key.first, image.number,
                               index, image.hotX, image.hotY);
        ++index;
    }
    return fmt::format(R"(// Generated from data/resources/images. Do not edit.
#include "runtime/desktop/pictures/ResourceImages.h"

namespace {{
{}}}  // namespace

std::span<const pardo::ResourceImage> pardo::allResourceImages() {{
    static constexpr ResourceImage kImages[] = {{
{}    }};
    return kImages;
}}
)",
                       arrays, entries);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::span arguments(argv, argc);
        if (arguments.size() == 4 && std::string_view(arguments[1]) == "--images") {
            platform::replaceFile(arguments[2], imagesSourceOf(arguments[3]));
            return 0;
        }
        if (arguments.size() < 3) throw std::runtime_error("usage: embed_resources OUTPUT.cpp INPUT.txt...");
        Table table;
        for (const char* path : arguments.subspan(2)) addFile(path, table);
        platform::replaceFile(arguments[1], sourceOf(table));
        return 0;
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}
