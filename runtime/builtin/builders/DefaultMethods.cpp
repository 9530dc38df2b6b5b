/*
 * Turns numbered resource texts into the command lines of class methods. readLineText splits each
 * text into three numbers and a parameter, which become an EditableCommandLine in a
 * MethodEditBuffer; the buffer's bytes then go to the method's row in the MethodList.
 * addDefaultWindowMethods does this for two methods of a window class and saves the library only
 * when both were written.
 */
#include "runtime/builtin/builders/DefaultMethods.h"

#include <charconv>
#include <string>

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

/// The texts of the two methods of a generated window class and their names.
constexpr TextId kWindowMethodLines{16430};
constexpr TextId kWindowMethodName{950};
// Method 0 reads its texts from 16430 up to the first empty one, so one of the texts before 16440
// has to stay empty, or the lines of this method would be read into method 0 as well.
constexpr TextId kLastMethodLines{16440};
constexpr TextId kLastMethodName{951};
constexpr int kWindowMethod = 0;
constexpr int kLastMethod = 500;

/// A kind that stands for none: the parameter is stored as plain name text.
constexpr uint8_t kNoKind = 16;
constexpr uint8_t kNameTextKind = 0;
constexpr char kMentionMark = '$';
constexpr int kLastSlot = 120;

/// One command line of a text.
struct LineText {
    CommandNumber command = 0;
    int32_t variant = 0;
    uint8_t kind = 0;
    std::string parameter;
};

// Shortens the text only on success: "12,3,x" gives 12 and leaves "3,x". Everything before the
// comma has to belong to the number, so " 12," with its blank gives nothing.
std::optional<int32_t> numberBefore(std::string_view& text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + comma, value);
    if (error != std::errc() || end != text.data() + comma) return std::nullopt;
    text.remove_prefix(comma + 1);
    return value;
}

// With wMain as the mentioned class, "20,1,16,$" gives command 20, variant 1, kind 0 (16 becomes
// 0) and the parameter "wMain". Commas after the third stay in the parameter.
std::optional<LineText> readLineText(std::string_view text, std::string_view mentioned) {
    const auto command = numberBefore(text);
    const auto variant = command ? numberBefore(text) : std::nullopt;
    const auto kind = variant ? numberBefore(text) : std::nullopt;
    if (!kind) return std::nullopt;
    LineText line{static_cast<CommandNumber>(*command),
                  *variant,
                  static_cast<uint8_t>(*kind == kNoKind ? kNameTextKind : *kind),
                  {}};
    for (const char character : text) {
        if (character == kMentionMark)
            line.parameter += mentioned;
        else
            line.parameter += character;
    }
    return line;
}

}  // namespace

int16_t writeDefaultMethod(MethodList& methods, const ClassRef& owner, int index, std::optional<TextId> firstText,
                           std::string_view name, std::string_view mentioned) {
    methods.selectRow(index);
    const ItemScope scope = makeScopeRef(owner.library, static_cast<int32_t>(owner.number));
    MethodEditBuffer code;
    int slot = 0;
    for (TextId id = firstText.value_or(TextId{}); firstText && slot < kLastSlot; id = id + 1) {
        const std::string_view text = resourceText(id);
        if (text.empty()) break;
        const std::optional<LineText> read = readLineText(text, mentioned);
        // A text that does not read is passed over without using up a slot, so the lines stay
        // numbered from 1 without gaps.
        if (!read) continue;
        EditableCommandLine line(read->command);
        line.setNumber(read->variant);
        if (!read->parameter.empty())
            if (const TextFault fault = line.setParameterFromText(scope, 0, read->kind, read->parameter))
                return fault.error;
        (void)code.storeLine(++slot, line);
    }
    // Name and code are written last: a parameter fault has returned before this and left both as
    // they were.
    methods.setRowName(name);
    return methods.writeRowCode(index, code.codeBytes(), nullptr);
}

int16_t addDefaultWindowMethods(const ClassRef& windowClass) {
    if (!windowClass.library) return 0;
    MethodList methods(*windowClass.library, windowClass.number);
    int16_t error =
        writeDefaultMethod(methods, windowClass, kWindowMethod, kWindowMethodLines, resourceText(kWindowMethodName));
    if (error == 0)
        error = writeDefaultMethod(methods, windowClass, kLastMethod, kLastMethodLines, resourceText(kLastMethodName));
    if (error == 0) error = static_cast<int16_t>(windowClass.library->saveChangedClasses());
    if (error != 0) alertMessage(error);
    return error;
}

}  // namespace pardo
