#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/text/Resources.h"

namespace pardo {

/// The pattern that an entry field's text must follow, written in the entry-mask language:
///
///   9  a digit            #  a digit, or nothing
///   A  a letter           ?  a letter, or nothing
///   X  any character      *  any character, or nothing
///   >  letters from here on become upper case, <  lower case again
///   \  the next character stands for itself
///
/// Any other character is a literal: the text holds it at that place, and where the user left it out, checking puts
/// it in. An empty text always passes, so that a field can be left empty.
class EntryMask {
public:
    EntryMask() = default;
    explicit EntryMask(std::string_view mask);

    bool isEmpty() const { return m_positions.empty(); }

    struct Outcome {
        bool valid = true;
        std::string text;     ///< the text as the mask makes it: literals put in, letters in their case
        TextId message{0};    ///< why it failed
        size_t position = 0;  ///< where in the text, from 0
    };
    Outcome check(std::string_view text) const;

    /// Why a mask text cannot serve as a mask; nothing for one that can (the empty mask among them).
    static std::optional<TextId> problemOf(std::string_view mask);

    static constexpr size_t kMaxLength = 80;
    static constexpr TextId kMaskTooLong{16133};
    static constexpr TextId kDanglingEscape{16134};
    static constexpr TextId kNothingToType{16135};
    static constexpr TextId kDigitNeeded{16120};
    static constexpr TextId kLetterNeeded{16121};
    static constexpr TextId kCharacterNeeded{16122};
    static constexpr TextId kTextTooLong{16123};

private:
    enum class Accepts : uint8_t { Digit, Letter, Any, Literal };
    enum class Case : uint8_t { Keep, Upper, Lower };
    struct Position {
        Accepts accepts = Accepts::Any;
        bool optional = false;
        Case letterCase = Case::Keep;
        char literal = 0;
    };
    static bool fits(const Position& position, char c);
    static char cased(const Position& position, char c);
    static TextId neededText(Accepts accepts);
    /// Fits the text from `at` to the positions from `first` on, each optional position taking a character or none
    /// as the rest of the text needs, and appends what the mask makes of it. `failed` marks the pairs of position
    /// and place in the text that were tried in vain.
    bool fitFrom(size_t first, size_t at, std::string_view text, std::vector<bool>& failed, std::string& made) const;
    /// A text that does not fit: where and why, as a walk that takes every character it can tells it.
    Outcome refusal(std::string_view text) const;

    std::vector<Position> m_positions;
};

/// Whether the text can be stored as an entry mask: nothing when it can, else the message that says why not.
std::optional<std::string> validateMaskText(std::string_view mask);

}  // namespace pardo
