#pragma once

#include <array>
#include <cstdint>

#include "runtime/methods/code/LineFormat.h"

namespace pardo {

/// The places of a command's parameter controls in the method editor. A layout gives each place a label text, or
/// for some places a small number.
namespace layout_position {
constexpr int kMain = 5;    ///< The main parameter.
constexpr int kValue = 6;   ///< The first value field.
constexpr int kValue2 = 7;  ///< The second value field.
/// The check boxes of options 1 to 4 are kOptions + 1 to + 4; of options 5 to 8, kLaterOptions + 5 to + 8.
constexpr int kOptions = 7;
constexpr int kLaterOptions = 27;
/// Used for option b (1 to 4) when its own place has no label.
constexpr int kAlternativeOptions = 28;
constexpr int kPickList = 12;       ///< The kind of pick list for the main parameter (1 to 15).
constexpr int kClassKind = 14;      ///< The kind of class that the main parameter names.
constexpr int kMethodName = 15;     ///< 3: the main parameter names a method.
constexpr int kDeclaration = 16;    ///< The command of a declaration, naming the kind of definition.
constexpr int kKeywordChoice = 17;  ///< The number of column 5 is shown as a keyword of texts 20461-20480.
constexpr int kFirstRadio = 23;
constexpr int kLastRadio = 26;
constexpr int kCount = 39;
}  // namespace layout_position

/// How a command's line is written: by the method editor as controls, by the renderer as text and by the
/// compiler as a pattern.
struct CommandLayout {
    enum Flag : uint8_t {
        Reversed = 1 << 0,        ///< R: the parts run main parameter, options, values.
        PlainMain = 1 << 1,       ///< P: the main parameter is written plainly, not in braces.
        EditorOnly = 1 << 2,      ///< E: a setting of the method editor only.
        ValuePrefixA = 1 << 3,    ///< A: the value follows the prefix text 2649.
        ValuePrefixV = 1 << 4,    ///< V: the value follows the prefix text 2641 (2649 with A).
        ValueTemplateW = 1 << 5,  ///< W: the value is wrapped in template 3371.
        ValueTemplateX = 1 << 6,  ///< X: the value is wrapped in template 3372.
        MainTemplate = 1 << 7,    ///< M: the main parameter is wrapped in template 3373.
    };

    uint8_t layoutByte = 1;
    std::array<int32_t, layout_position::kCount> labels{};
    int16_t mainKind = 0;
    int16_t valueKind = 0;
    int16_t valueLimit = 0;
    int32_t nameText = 0;
    uint8_t flags = 0;

    int32_t label(int position) const { return labels[position]; }
    bool has(int position) const { return labels[position] > 0; }
    bool hasFlag(Flag flag) const { return (flags & flag) != 0; }
    /// The label of option b (1 to 8), 0 when the command has none.
    int32_t optionLabel(int option) const;
};

/// The layout of a command; for command 510 the external command's own labels are laid over it.
CommandLayout getCommandLayout(CommandNumber command, int32_t externalCommand = 0);

/// Whether the command has an entry of its own in the table of layouts.
bool hasOwnLayout(CommandNumber command);

}  // namespace pardo
