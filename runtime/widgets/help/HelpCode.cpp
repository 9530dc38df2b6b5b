/*
 * Packs a help topic's kind, numbers and flags into 32 bits, reads them back, and maps a code to
 * the topic and help file that are shown for it. The top bits give the kind, and the accessors
 * call kind() first because the lower bits are laid out differently for each. mapForPlatformHelp()
 * sends command codes through a table of number ranges and settles the other kinds itself. Codes
 * that lead to no topic end as HelpCode::kDefault, or as the design help's command where the
 * design file was given.
 */
#include "runtime/widgets/help/HelpCode.h"

#include <fmt/format.h>

namespace pardo {

namespace {

// From this value up both top bits are set, and four bits tell the kind; below it, two bits do.
// The dialog and list kinds thereby keep 30 bits for their numbers.
constexpr uint32_t kFourBitKinds = 0xC0000000;
constexpr uint32_t kTopFour = 0xF0000000;
constexpr uint32_t kTopTwo = 0xC0000000;
constexpr uint32_t kHelpTop = 0xC0000000;
constexpr uint32_t kCommandTop = 0xD0000000;
constexpr uint32_t kListTop = 0x40000000;
constexpr uint32_t kDialogTop = 0x00000000;

constexpr uint32_t kFifteenBits = 0x7FFF;
constexpr uint32_t kTenBits = 0x3FF;
constexpr uint32_t kTwentyBits = 0xFFFFF;
constexpr int kNumberShift = 13;  ///< of the numbers of kinds 2 and 3
constexpr int kDialogShift = 15;  ///< of the first number of kind 1
constexpr int kListShift = 20;    ///< of the first number of kind 4
/// Kinds 2 and 3 keep their numbers offset, so that the top bits come out as the kind's.
constexpr uint32_t kHelpOffset = 0x20000;
// The subtraction in make() wraps around in unsigned arithmetic: -0x18000 shifted left by 13 is
// 0xD0000000, and -0x20000 is 0xC0000000.
constexpr uint32_t kCommandOffset = 0x18000;
constexpr uint32_t kFlagD = 1u << 3;
constexpr uint32_t kFlagC = 1u << 2;
constexpr uint32_t kVariantBits = 0x3;

uint32_t flagBits(uint8_t flags) {
    return ((flags & kHelpFlagD) != 0 ? kFlagD : 0) | ((flags & kHelpFlagC) != 0 ? kFlagC : 0);
}

}  // namespace

// Numbers are masked to their fields, so higher bits are dropped without notice and can't reach
// the kind bits. Only the help and command kinds keep flags, and the help kind ignores `b`. List 1
// with 5 gives 0x40100005, help number 100 gives 0xC00C8000.
HelpCode HelpCode::make(HelpKind kind, uint32_t a, uint32_t b, uint8_t flags) {
    switch (kind) {
        case HelpKind::Dialog: return HelpCode(((a & kFifteenBits) << kDialogShift) | (b & kFifteenBits));
        case HelpKind::Help: return HelpCode((((a & kFifteenBits) - kHelpOffset) << kNumberShift) | flagBits(flags));
        case HelpKind::Command:
            return HelpCode((((a & kFifteenBits) - kCommandOffset) << kNumberShift) | flagBits(flags) |
                            (b & kVariantBits));
        case HelpKind::List: return HelpCode(kListTop | ((a & kTenBits) << kListShift) | (b & kTwentyBits));
        default: return HelpCode(kDefault);
    }
}

HelpKind HelpCode::kind() const {
    if (m_bits >= kFourBitKinds) {
        if ((m_bits & kTopFour) == kHelpTop) return HelpKind::Help;
        if ((m_bits & kTopFour) == kCommandTop) return HelpKind::Command;
        // Top digits E and F belong to no kind, nor do codes whose top two bits are 10, which
        // reach the last return.
        return HelpKind::None;
    }
    if ((m_bits & kTopTwo) == kDialogTop) return HelpKind::Dialog;
    if ((m_bits & kTopTwo) == kListTop) return HelpKind::List;
    return HelpKind::None;
}

uint32_t HelpCode::a() const {
    switch (kind()) {
        case HelpKind::Dialog: return (m_bits >> kDialogShift) & kFifteenBits;
        case HelpKind::Help:
        // The offset needs no undoing: it lies wholly above the 15 bits that the mask keeps.
        case HelpKind::Command: return (m_bits >> kNumberShift) & kFifteenBits;
        case HelpKind::List: return (m_bits >> kListShift) & kTenBits;
        default: return 0;
    }
}

uint32_t HelpCode::b() const {
    switch (kind()) {
        case HelpKind::Dialog: return m_bits & kFifteenBits;
        case HelpKind::Command: return m_bits & kVariantBits;
        case HelpKind::List: return m_bits & kTwentyBits;
        default: return 0;
    }
}

uint8_t HelpCode::flags() const {
    // In dialog and list codes these bits are part of `b`, so they must not be read as flags.
    if (kind() != HelpKind::Help && kind() != HelpKind::Command) return 0;
    return static_cast<uint8_t>(((m_bits & kFlagD) != 0 ? kHelpFlagD : 0) | ((m_bits & kFlagC) != 0 ? kHelpFlagC : 0));
}

HelpCode HelpCode::withoutFlags() const {
    // Clearing the bits in a list code would change its topic: a `b` of 5 would become 1.
    if (kind() != HelpKind::Help && kind() != HelpKind::Command) return *this;
    return HelpCode(m_bits & ~(kFlagD | kFlagC));
}

// Builds a readable key such as D1900/0, or H23200/DC with both flags. The numbers are written as
// given, not masked as make() does, and a command's `b` is left out, so its variants share one
// key. A kind without a letter gives an empty key, whatever the flags.
std::string renderKey(HelpKind kind, uint32_t a, uint32_t b, uint8_t flags) {
    std::string key;
    switch (kind) {
        case HelpKind::Dialog: key = fmt::format("D{}/{}", a, b); break;
        case HelpKind::Help: key = fmt::format("H{}", a); break;
        case HelpKind::Command: key = fmt::format("M{}", a); break;
        case HelpKind::List: key = fmt::format("L{}/{}", a, b); break;
        default: return key;
    }
    if (flags == 0) return key;
    key += '/';
    if ((flags & kHelpFlagD) != 0) key += 'D';
    if ((flags & kHelpFlagC) != 0) key += 'C';
    return key;
}

std::string renderNumber(HelpCode code) {
    // The width of 8 includes the 0x, so 5 comes out as 5,0x000005; larger values are written in
    // full.
    return fmt::format("{},{:#08x}", code.bits(), code.bits());
}

namespace {

/// One row of the command topics: the commands from `first` to `last` show the topic of `topic`.
struct CommandTopic {
    uint32_t first;
    uint32_t last;
    HelpKind kind;
    uint32_t a;
    uint32_t b;
    HelpFileChoice file;
};

constexpr uint32_t kSame = 0;  ///< the command's own number is the topic
// Held as finished bits because make() can't build it: bit 11 is set, which lies outside a
// command's number, flags and variant.
constexpr uint32_t kFixedCommandCode = 0xD0F2C800;
constexpr uint32_t kDesignHelpCommand = HelpCode::kDesignHelpCommand;
constexpr auto R = HelpFileChoice::Runtime, D = HelpFileChoice::Design;
constexpr HelpKind M = HelpKind::Command, L = HelpKind::List, X = HelpKind::Dialog, H = HelpKind::Help;
/// A marker kind for the fixed code of commands 109 and 1941 to 1944.
constexpr HelpKind kFixed = HelpKind::None;

// The ranges don't overlap, so the order of the rows doesn't matter; a new row that overlaps
// another would make the earlier one win. Both ends of a range belong to it.
constexpr CommandTopic kCommandTopics[] = {
    {1, 6, M, 1, 0, R},
    {65, 65, M, 1, 0, R},
    {20, 20, M, kSame, 0, R},
    {22, 23, M, kSame, 0, R},
    {30, 30, M, kSame, 0, R},
    {35, 35, M, kSame, 0, R},
    {42, 45, M, kSame, 0, R},
    {47, 48, M, kSame, 0, R},
    {50, 50, M, kSame, 0, R},
    {53, 53, M, kSame, 0, R},
    {60, 62, M, kSame, 0, R},
    {66, 66, M, kSame, 0, R},
    {70, 72, M, kSame, 0, R},
    {90, 90, M, kSame, 0, R},
    {630, 630, M, kSame, 0, R},
    {660, 660, M, kSame, 0, R},
    {670, 670, M, kSame, 0, R},
    {1200, 1200, M, kSame, 0, R},
    {1250, 1250, M, kSame, 0, R},
    {1300, 1300, M, kSame, 0, R},
    {1400, 1400, M, kSame, 0, R},
    {1500, 1500, M, kSame, 0, R},
    {1700, 1700, M, kSame, 0, R},
    {1720, 1720, M, kSame, 0, R},
    {1820, 1820, M, kSame, 0, R},
    {4000, 4005, M, kSame, 0, R},
    {4007, 4007, M, kSame, 0, R},
    {1901, 1913, M, 1913, 0, R},
    {3001, 3004, M, 3002, 0, R},
    {3006, 3006, M, 3002, 0, R},
    {3101, 3102, M, 3102, 0, R},
    {3301, 3302, M, 3102, 0, R},
    {3341, 3399, M, 3342, 0, R},
    {3401, 3499, M, 3401, 0, R},
    {5900, 5999, M, 5901, 0, R},
    {109, 109, kFixed, 0, 0, R},
    {1941, 1944, kFixed, 0, 0, R},
    {3005, 3005, X, 1900, 0, R},
    {3103, 3103, X, 1900, 0, R},
    {2200, 2299, L, 1, 5, R},
    {2300, 2399, L, 1, 1, R},
    {2400, 2499, L, 1, 2, R},
    {4400, 4499, L, 1, 2, R},
    {2500, 2599, L, 1, 3, R},
    {4500, 4599, L, 1, 3, R},
    {2600, 2699, L, 1, 4, R},
    {7001, 7004, M, kDesignHelpCommand, 0, D},
    {7050, 7089, M, kDesignHelpCommand, 0, D},
    {7105, 7111, M, kDesignHelpCommand, 0, D},
    {7201, 7202, H, 23200, 0, D},
    {7205, 7210, H, 23200, 0, D},
    {7301, 7308, H, 23300, 0, D},
    {7254, 7255, H, 23400, 0, D},
    {7401, 7405, H, 23400, 0, D},
};

/// Help numbers that keep their topics in the design help.
constexpr uint32_t kDesignHelpNumbers[] = {23200, 23300, 23400};

// Takes the first row that holds the command: 2250 gives list topic 1 with 5, 3004 gives command
// 3002, and 42 stands for itself. Numbers in no row get the default code in the runtime help.
HelpTopic commandTopic(uint32_t command) {
    for (const CommandTopic& row : kCommandTopics) {
        if (command < row.first || command > row.last) continue;
        // Has to come before make(), which would turn the marker kind into the default code.
        if (row.kind == kFixed) return {HelpCode(kFixedCommandCode), row.file};
        const uint32_t a = row.a == kSame ? command : row.a;
        return {HelpCode::make(row.kind, a, row.b), row.file};
    }
    return {HelpCode(HelpCode::kDefault), R};
}

}  // namespace

// `given` counts only for codes of no known kind; for the others, the code decides the file. A
// command passes on its number alone, so its variant and flags are dropped.
HelpTopic mapForPlatformHelp(HelpCode code, HelpFileChoice given) {
    switch (code.kind()) {
        case HelpKind::Help:
            for (const uint32_t number : kDesignHelpNumbers)
                if (code.a() == number) return {code.withoutFlags(), D};
            // Help numbers outside the short list have no topic of their own and open the default
            // one in the runtime help.
            return {HelpCode(HelpCode::kDefault), R};
        case HelpKind::Command: return commandTopic(code.a());
        // Every dialog and list topic has a page of its own.
        case HelpKind::Dialog:
        case HelpKind::List: return {code, R};
        default: return {given == D ? HelpCode::ofCommand(kDesignHelpCommand) : HelpCode(HelpCode::kDefault), given};
    }
}

}  // namespace pardo
