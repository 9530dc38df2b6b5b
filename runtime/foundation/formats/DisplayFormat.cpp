/*
 * Parses the text of a display format once, at construction, into sections of pattern pieces, and
 * answers the queries through which the derived formats reach them. A local reader consumes the
 * text from the front, one section per call, and accepts as symbols only the characters that the
 * format's kind passes in. Errors are kept in the section where they arose, so validity is worked
 * out from the sections rather than stored, and a derived constructor can add errors of its own.
 */
#include "runtime/foundation/formats/DisplayFormat.h"

#include <algorithm>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/values/Constants.h"

namespace pardo {
namespace {

constexpr TextId kUnknownColour{5091};
constexpr TextId kUnexpectedCharacter{5092};
constexpr TextId kTooLong{5097};
constexpr ConstantRange kColours{430, 446};

/// Reads sections off the front of a format text.
class SectionReader {
public:
    SectionReader(std::string_view text, std::string_view symbols) : m_text(text), m_symbols(symbols) {}

    bool atEnd() const { return m_text.empty(); }

    /// Stops at the first error, leaving the pattern as far as it was read.
    FormatSection next() {
        FormatSection section;
        while (!atEnd() && !section.error) {
            const char character = take();
            // Only a semicolon met here separates sections. One that is quoted, escaped, in
            // brackets or right after the padding mark has already been consumed by read().
            if (character == ';') break;
            read(character, section);
        }
        return section;
    }

private:
    void read(char character, FormatSection& section) {
        switch (character) {
            case ' ': return addLiterals(" ", section);
            case '"':
            // Either quote character ends the literal, and an unclosed one runs to the end of the
            // text.
            case '\'': return addLiterals(takeUpTo("\"'"), section);
            case '[': return readColour(takeUpTo("]"), section);
            case '\\':
                if (!atEnd()) section.pattern.push_back({take(), true});
                return;
            case 'P':
            case 'p':
                section.pattern.push_back({FormatSection::kPaddingMark, false});
                if (!atEnd()) section.padding = take();
                return;
            default: break;
        }
        if (m_symbols.find(character) == std::string_view::npos) {
            section.error = {kUnexpectedCharacter, character};
        } else {
            section.pattern.push_back({character, false});
        }
    }

    static void addLiterals(std::string_view text, FormatSection& section) {
        for (const char character : text) section.pattern.push_back({character, true});
    }

    static void readColour(std::string_view name, FormatSection& section) {
        std::optional<int> constant = findConstantByName(kColours, name);
        // The whole name is tried first, so a constant whose own name begins with K is found
        // before the K is taken for a prefix.
        if (!constant && !name.empty() && upperChar(name.front()) == 'K')
            constant = findConstantByName(kColours, name.substr(1));
        if (constant) {
            section.colour = constantValueOf(*constant);
        } else {
            section.error = {kUnknownColour};
        }
    }

    char take() {
        const char character = m_text.front();
        m_text.remove_prefix(1);
        return character;
    }

    /// Also drops the character that ends it.
    std::string_view takeUpTo(std::string_view ends) {
        const std::string_view taken = m_text.substr(0, m_text.find_first_of(ends));
        // When no ending character is found, the taken part is the whole text, and one more would
        // remove more than there is.
        m_text.remove_prefix(std::min(taken.size() + 1, m_text.size()));
        return taken;
    }

    std::string_view m_text;
    std::string_view m_symbols;
};

bool hasError(const FormatSection& section) {
    return section.error.has_value();
}

}  // namespace

size_t FormatSection::count(std::string_view symbols) const {
    return std::ranges::count_if(pattern, [&](const Piece& piece) { return piece.isOneOf(symbols); });
}

DisplayFormat::DisplayFormat(std::string_view text, size_t sectionCount, std::string_view symbols) {
    // This extra section makes isValid() false, which keeps the loop below from reading anything.
    // The length is measured before the cut at a null character.
    if (text.size() > kMaxLength) m_sections.emplace_back().error = {kTooLong};
    SectionReader reader(text.substr(0, text.find('\0')), symbols);
    while (!reader.atEnd() && m_sections.size() < sectionCount && isValid()) m_sections.push_back(reader.next());
}

bool DisplayFormat::isValid() const {
    return std::ranges::none_of(m_sections, hasError);
}

CountedString DisplayFormat::formatError() const {
    const auto failed = std::ranges::find_if(m_sections, hasError);
    if (failed == m_sections.end()) return {};
    const FormatSection::Error& error = *failed->error;
    // Zero can mean "no argument" because the text is cut at the first null character, so none is
    // ever reported as unexpected.
    return error.argument ? fillText(error.text, {&error.argument, 1}) : CountedString(resourceText(error.text));
}

bool DisplayFormat::canShape() const {
    return isValid() && std::ranges::any_of(m_sections, [](const FormatSection& one) { return !one.pattern.empty(); });
}

const FormatSection* DisplayFormat::section(size_t index) const {
    // A section that only names a colour has no pattern and counts as missing, so callers use
    // their fallback.
    return index < m_sections.size() && !m_sections[index].pattern.empty() ? &m_sections[index] : nullptr;
}

}  // namespace pardo
