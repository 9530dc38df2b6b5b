#pragma once

#include <cstdint>
#include <span>

#include "runtime/foundation/text/Resources.h"

namespace pardo {

/// The controls of the method editor's dialog template 200, by id.
namespace editor_control {
constexpr int32_t kMethodList = 1;
constexpr int32_t kNameField = 2;
constexpr int32_t kLineList = 3;
constexpr int32_t kCommandList = 4;
constexpr int32_t kCalculation = 5;
constexpr int32_t kFirstValue = 6;
constexpr int32_t kSecondValue = 7;
constexpr int32_t kFirstParameter = 5;
constexpr int32_t kLastParameter = 38;
constexpr int32_t kClassChoice = 12;
constexpr int32_t kClassChoices = 13;
constexpr int32_t kMethodPicker = 14;
constexpr int32_t kSecondMethodPicker = 15;
constexpr int32_t kDataTypeList = 16;
constexpr int32_t kNumberChoice = 17;
constexpr int32_t kStartCapture = 27;
constexpr int32_t kStopCapture = 28;
constexpr int32_t kComment = 31;
constexpr int32_t kTypeDetail = 37;
constexpr int32_t kTypeLength = 38;
constexpr int32_t kApply = 51;
constexpr int32_t kDataLiteral = 52;
constexpr int32_t kParameterBox = 90;
constexpr int32_t kEcho = 92;
constexpr int32_t kTextView = 93;
constexpr int32_t kNumberLabel = 902;
/// Labels carry the id of their control plus this, for controls 5 to 7.
constexpr int32_t kLabelOffset = 900;
constexpr int32_t kTypeLabel = 916;
constexpr int32_t kCommentLabel = 931;
constexpr int32_t kLengthLabel = 937;
}  // namespace editor_control

/// Texts that more than one part of the editor shows.
namespace editor_text {
/// The help line while the parameter area is hidden.
inline constexpr TextId kAreaHidden{3290};
}  // namespace editor_text

/// How a parameter control shows a line and reads it back.
enum class ParameterRole : uint8_t {
    Calculation,   ///< parameter 0, a calculation of the command's kind
    Value,         ///< the line's first or second value
    Option,        ///< a check box of one option bit
    Choice,        ///< a list whose chosen line is copied into the calculation
    DataType,      ///< the type of a variable being declared
    NumberChoice,  ///< a number chosen by its name
    Radio,         ///< the line's number is the id of the checked button
    Capture,       ///< starts or stops key capture
    Comment,       ///< parameter 1, a text
    Length,        ///< the length of a variable being declared
};

/// One parameter control: its role and, for check boxes, the option bit it shows.
struct ParameterControl {
    int32_t id = 0;
    ParameterRole role = ParameterRole::Calculation;
    int option = 0;
};

/// Controls 5 to 38, in id order.
std::span<const ParameterControl> parameterControls();
const ParameterControl& parameterControl(int32_t id);

}  // namespace pardo
