#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/foundation/formats/FormatKind.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {

/// One of the parts of a display format that semicolons separate.
struct FormatSection {
    /// A character of the pattern: literal text, or a symbol that means something to the format's kind.
    struct Piece {
        char character;
        bool literal;

        bool isOneOf(std::string_view symbols) const { return !literal && symbols.find(character) != symbols.npos; }
    };
    struct Error {
        TextId text;
        char argument = 0;
    };

    /// The symbol that marks where padding goes.
    static constexpr char kPaddingMark = 'p';

    std::vector<Piece> pattern;
    int32_t colour = 0;
    char padding = 0;
    std::optional<Error> error;

    size_t count(std::string_view symbols) const;
    bool has(char symbol) const { return count({&symbol, 1}) != 0; }
};

/// The syntax that number, character and boolean formats share: sections, quoted and escaped literals, a padding
/// character and a colour; see docs/display-formats.md. An invalid format shapes nothing.
class DisplayFormat {
public:
    static constexpr size_t kMaxLength = 80;

    bool isValid() const;
    /// What is wrong with the first section that has an error; empty for a valid format.
    CountedString formatError() const;

protected:
    /// Sections beyond `sectionCount` are ignored. `symbols` are the characters that this kind of format accepts.
    DisplayFormat(std::string_view text, size_t sectionCount, std::string_view symbols);
    ~DisplayFormat() = default;

    /// Whether it is valid and has any section.
    bool canShape() const;
    /// Null for one that is missing or has no pattern.
    const FormatSection* section(size_t index) const;
    std::vector<FormatSection>& sections() { return m_sections; }

private:
    std::vector<FormatSection> m_sections;
};

}  // namespace pardo
