// Turns the resource text files into the C++ table that the runtime is built with; see data/resources/README.md.
//   embed_resources OUTPUT.cpp INPUT.txt...
//   embed_resources --images OUTPUT.cpp TABLE.txt      the pictures that the table lists, beside it
//   embed_resources --templates OUTPUT.cpp INPUT.txt... the dialog templates, as records

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Ascii.h"
#include "platform/File.h"
#include "runtime/foundation/text/Windows1252.h"
#include "runtime/widgets/templates/ControlStyles.h"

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

/// The words that template files name style bits with. A word may also be a number ("0x40").
const std::map<std::string, uint32_t, std::less<>>& styleWords() {
    using namespace pardo::styles;
    static const std::map<std::string, uint32_t, std::less<>> kWords = {
        {"popup", kPopup},
        {"child", kChild},
        {"visible", kVisible},
        {"disabled", kDisabled},
        {"caption", kCaption},
        {"border", kBorder},
        {"dialog-frame", kDialogFrame},
        {"vertical-scroll", kVerticalScroll},
        {"horizontal-scroll", kHorizontalScroll},
        {"system-menu", kWithSystemMenu},
        {"sizable", kThickFrame},
        {"group", kGroup},
        {"tab-stop", kTabStop},
        {"minimise-box", kWithMinimiseBox},
        {"maximise-box", kWithMaximiseBox},
        {"tool", kToolWindowBit},
        {"push", kPushButton},
        {"default-push", kDefaultPushButton},
        {"check-box", kCheckBox},
        {"auto-check-box", kAutoCheckBox},
        {"radio", kRadioButton},
        {"auto-radio", kAutoRadioButton},
        {"group-box", kGroupBox},
        {"bitmap", kBitmapButton},
        {"icon", kIconButton},
        {"left-text", kLeftText},
        {"centre", kEditCentre},
        {"right", kEditRight},
        {"multi-line", kEditMultiLine},
        {"auto-scroll", kEditAutoHorizontalScroll},
        {"keep-selection", kEditKeepSelection},
        {"left-no-wrap", kStaticLeftNoWrap},
        {"simple", kStaticSimple},
        {"size-box", kScrollSizeBox},
        {"no-integral-height", kComboNoIntegralHeight},
        {"across", kSplitterAcross},
    };
    return kWords;
}

/// Reads the words and a quoted text of one template line.
class TemplateLine {
public:
    TemplateLine(std::string_view text, std::string place) : m_rest(text), m_place(std::move(place)) {}

    std::runtime_error refuse(std::string_view why) const {
        return std::runtime_error(fmt::format("{}: {}", m_place, why));
    }
    bool atEnd() {
        skipBlanks();
        return m_rest.empty();
    }

    std::string_view word() {
        skipBlanks();
        const size_t end = std::min(m_rest.find(' '), m_rest.size());
        const std::string_view found = m_rest.substr(0, end);
        m_rest.remove_prefix(end);
        if (found.empty()) throw refuse("a word is missing");
        return found;
    }

    int16_t number() {
        const std::string_view text = word();
        int16_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            throw refuse(fmt::format("\"{}\" is no number", text));
        return value;
    }

    /// A text in double quotes, in Windows-1252.
    std::string quoted() {
        skipBlanks();
        const size_t close = m_rest.size() > 1 ? m_rest.find('"', 1) : std::string_view::npos;
        if (!m_rest.starts_with('"') || close == std::string_view::npos)
            throw refuse("expected a text in double quotes");
        const auto text = pardo::fromUtf8Exactly(m_rest.substr(1, close - 1));
        m_rest.remove_prefix(close + 1);
        if (!text) throw refuse("the text has a character that Windows-1252 lacks");
        if (text->size() > kMaxTextLength)
            throw refuse(fmt::format("the text is longer than {} bytes", kMaxTextLength));
        return *text;
    }

    /// The style words up to the end of the line, joined.
    uint32_t style() {
        uint32_t bits = 0;
        while (!atEnd()) {
            const std::string_view text = word();
            if (const auto found = styleWords().find(text); found != styleWords().end()) {
                bits |= found->second;
                continue;
            }
            uint32_t value = 0;
            const bool hex = text.starts_with("0x");
            const std::string_view digits = hex ? text.substr(2) : text;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
                throw refuse(fmt::format("no style \"{}\"", text));
            bits |= value;
        }
        return bits;
    }

    std::string rect() {
        const int16_t x = number(), y = number(), width = number(), height = number();
        if (width < 0 || height < 0) throw refuse("a rectangle has a negative size");
        return fmt::format("{{{}, {}, {}, {}}}", x, y, width, height);
    }

private:
    void skipBlanks() {
        while (!m_rest.empty() && (m_rest.front() == ' ' || m_rest.front() == '\t')) m_rest.remove_prefix(1);
    }

    std::string_view m_rest;
    std::string m_place;
};

/// One template as it is read: its fields as C++ initialisers.
struct TemplateSource {
    std::string place;
    std::string style = "0";
    std::string rect;
    std::string title;
    std::string font = "\"\", 0";
    std::vector<std::string> controls;
};

void addTemplateLine(TemplateLine& line, std::string_view keyword, TemplateSource& form) {
    if (keyword == "style") {
        form.style = fmt::format("{:#x}u", line.style());
    } else if (keyword == "rect") {
        form.rect = line.rect();
    } else if (keyword == "title") {
        form.title = line.quoted();
    } else if (keyword == "font") {
        const std::string face = line.quoted();
        form.font = fmt::format("\"{}\", {}", stringLiteral(face), line.number());
    } else if (keyword == "control") {
        const std::string className(line.word());
        const int16_t id = line.number();
        const std::string text = line.quoted();
        const std::string rect = line.rect();
        form.controls.push_back(fmt::format("{{\"{}\", {}, \"{}\", {}, {:#x}u}}", stringLiteral(className), id,
                                            stringLiteral(text), rect, line.style()));
        return;
    } else {
        throw line.refuse(fmt::format("no line \"{}\" in a template", keyword));
    }
    if (!line.atEnd()) throw line.refuse("the line goes on after its values");
}

using Templates = std::map<int32_t, TemplateSource>;

void addTemplateFile(const char* path, Templates& templates) {
    std::istringstream lines(platform::readFile(path));
    TemplateSource* current = nullptr;
    int lineNumber = 0;
    for (std::string text; std::getline(lines, text);) {
        ++lineNumber;
        const std::string_view content = platform::ascii::trim(text);
        if (content.empty() || content.starts_with('#')) continue;
        TemplateLine line(content, fmt::format("{}:{}", path, lineNumber));
        const std::string_view keyword = line.word();
        if (keyword == "template") {
            const int16_t number = line.number();
            if (number < 1) throw line.refuse("a template number is positive");
            const auto [entry, isNew] =
                templates.try_emplace(number, TemplateSource{.place = fmt::format("{}:{}", path, lineNumber)});
            if (!isNew)
                throw line.refuse(fmt::format("template {} is already defined at {}", number, entry->second.place));
            current = &entry->second;
            continue;
        }
        if (!current) throw line.refuse("a template line comes before its \"template\" line");
        addTemplateLine(line, keyword, *current);
    }
}

std::string templatesSourceOf(const Templates& templates) {
    std::string arrays;
    std::string entries;
    for (const auto& [number, form] : templates) {
        if (form.rect.empty())
            throw std::runtime_error(fmt::format("{}: the template has no \"rect\" line", form.place));
        std::string controls = "{}";
        if (!form.controls.empty()) {
            arrays += fmt::format("constexpr TemplateControl kControls{}[] = {{\n    {},\n}};\n", number,
                                  fmt::join(form.controls, ",\n    "));
            controls = fmt::format("kControls{}", number);
        }
        entries += fmt::format("        {{{}, {}, {}, \"{}\", {}, {}}},\n", number, form.style, form.rect,
                               stringLiteral(form.title), form.font, controls);
    }
    return fmt::format(R"(// Generated from data/resources/templates. Do not edit.
#include "runtime/widgets/templates/DialogTemplate.h"

namespace pardo {{
namespace {{
{}}}  // namespace

std::span<const DialogTemplate> allDialogTemplates() {{
    static constexpr DialogTemplate kTemplates[] = {{
{}    }};
    return kTemplates;
}}

}}  // namespace pardo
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
        if (arguments.size() >= 3 && std::string_view(arguments[1]) == "--templates") {
            Templates templates;
            for (const char* path : arguments.subspan(3)) addTemplateFile(path, templates);
            platform::replaceFile(arguments[2], templatesSourceOf(templates));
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
