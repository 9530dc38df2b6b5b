#pragma once

#include <cstdint>
#include <string>

namespace pardo {

/// The kinds of help context: dialog pairs ("D"), help numbers ("H"), commands ("M"), list pairs ("L"), the value of
/// a field and a resource text. Only the first four are codes; the others name their key directly.
enum class HelpKind : uint8_t { None = 0, Dialog = 1, Help = 2, Command = 3, List = 4, FieldValue = 5, Text = 6 };

/// The two flags of help numbers and commands, written "/D" and "C" after the key.
enum HelpFlags : uint8_t { kHelpFlagD = 1, kHelpFlagC = 2 };

/// A help-context code: 32 bits whose top bits say the kind, and the kind's numbers below them. It is what the
/// platform's help is asked for and what keys of the help data file are made from.
class HelpCode {
public:
    constexpr HelpCode() = default;
    constexpr explicit HelpCode(uint32_t bits) : m_bits(bits) {}

    /// The code of the standard help command 29051, which stands for any code that does not fit its kind.
    static constexpr uint32_t kDefault = 0xDE2F6000;
    /// The help command whose topics lie in the design help.
    static constexpr uint32_t kDesignHelpCommand = 29057;

    /// Kinds 1 to 4 by the table of kinds; any other kind gives the default code. The flags count for kinds 2 and 3;
    /// for kind 3 `b` is the variant (0 to 3).
    static HelpCode make(HelpKind kind, uint32_t a, uint32_t b = 0, uint8_t flags = 0);
    /// The code that names a command, as the standard codes of the help commands do.
    static HelpCode ofCommand(uint32_t command, uint32_t variant = 0) {
        return make(HelpKind::Command, command, variant);
    }

    constexpr uint32_t bits() const { return m_bits; }
    /// None for bits that fit no kind.
    HelpKind kind() const;
    uint32_t a() const;
    uint32_t b() const;
    uint8_t flags() const;
    /// The same code without its flags.
    HelpCode withoutFlags() const;

    bool operator==(const HelpCode&) const = default;

private:
    uint32_t m_bits = kDefault;
};

/// The key text of a help context: the kind's letter and numbers ("D5/7", "H23200", "M10", "L1/5"), then "/D", "C"
/// or "/DC" for the flags.
std::string renderKey(HelpKind kind, uint32_t a, uint32_t b, uint8_t flags);
/// The code in decimal, a comma and the code in hexadecimal ("163847,0x028007").
std::string renderNumber(HelpCode code);

/// Which of the runtime's help files shows a topic.
enum class HelpFileChoice : uint8_t { Runtime = 0, Design = 1, Named = 2 };

/// The topic that the platform's help shows for a code, and in which file: commands are grouped into topics that
/// stand for them, and a code that no topic stands for gives the default one.
struct HelpTopic {
    HelpCode code;
    HelpFileChoice file = HelpFileChoice::Runtime;
};
HelpTopic mapForPlatformHelp(HelpCode code, HelpFileChoice given = HelpFileChoice::Runtime);

}  // namespace pardo
