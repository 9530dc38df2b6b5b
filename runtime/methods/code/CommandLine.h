#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/rows/RowValue.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/foundation/values/Calculation.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/code/LineFormat.h"
#include "runtime/methods/code/ParameterColumns.h"

namespace pardo {

class ItemNumberMap;

/// A stored parameter: its kind byte and its bytes. A parameter that a line lacks is plain text of no bytes.
struct Parameter {
    uint8_t kind = kindByte(ParameterKind::PlainText);
    Bytes bytes;

    bool empty() const { return bytes.empty(); }
    Calculation asCalculation() const { return {static_cast<CalculationKind>(kind), bytes}; }
};

/// What is wrong with a text that a converter could not read, and where: the editor selects that span.
struct TextFault {
    int16_t error = 0;  ///< 0 when the text was read.
    size_t start = 0;
    size_t end = 0;

    explicit operator bool() const { return error != 0; }
};

/// The parts of a line that renderValueText() shows.
enum class LinePart { Main = 5, Value = 6, Value2 = 7 };

/// One method line as a command handler receives it: the command number and its parameters, a row whose columns
/// have fixed roles (ParameterKinds.h). A plain line copies nothing: it records where its parameters lie in the code
/// block and reads them through one row that every plain line shares, so only one plain line is read at a time, and
/// bytes handed out for one are valid until another is read. The code block may move but must not change while the
/// line is used.
class CommandLine {
public:
    CommandLine() = default;
    /// The line at an offset of a code block; an empty line when it is damaged.
    CommandLine(const MemHandle& code, size_t offset) { decode(code, offset); }
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;
    virtual ~CommandLine();

    /// False, and the line empty, when the line at the offset runs past the end of the code.
    bool decode(const MemHandle& code, size_t offset);
    /// The same over bytes that the caller keeps unchanged while the line is used.
    bool decode(Bytes code, size_t offset);
    void clear();

    CommandNumber command() const { return m_command; }
    bool hasParameters() const { return parameterLength() != 0; }
    /// The packed parameter row. The stored form of an empty line (command 0) leaves it out.
    virtual Bytes parameterBytes() const;
    size_t parameterLength() const { return parameterBytes().size(); }
    size_t encodedSize() const { return encodedLineSize(m_command, parameterLength()); }
    /// Writes the line into exactly encodedSize() bytes.
    void encode(MutableBytes destination) const { encodeLine(destination, m_command, parameterBytes()); }

    // The four readers that every other reader goes through.

    /// Option 1 to 32; false without parameters.
    virtual bool testOption(int option) const;
    /// The item of column 3, seen from the context; an empty reference without one.
    virtual ItemRef getValue(const ItemScope& context) const;
    ItemRef getValue2(const ItemScope& context) const;
    /// The value's item as a calculation's operand reads it: a notation path that the notation lends as a variable or
    /// field gives that item (ItemRef::readTokens()). `isPath` says whether the value is a path, `fixed` whether the
    /// notation keeps it, so that it stands for the item while the change count does (Notation::KeptPath::fixed).
    ItemRef getLentValue(const ItemScope& context, bool& isPath, bool& fixed) const;
    /// Parameter n: 0 is the main one, 1 the comment. A method line gives its compiled form when asked.
    virtual Parameter getParameter(int n, bool compiled = false) const;

    // Reading parameters in the form a command needs. Missing parameters never fail: they give the context's scope,
    // 0, empty text or false.

    /// The item of column 3 (or 4), followed through reference fields; false, and the context's scope, without one.
    bool getReferenceParameter(const ItemScope& context, ItemRef& item) const;
    bool getReferenceParameter2(const ItemScope& context, ItemRef& item) const;
    /// Column 5 (or 6): a number, or a calculation evaluated in the context.
    int32_t evaluateNumberParameter(const ItemScope& context) const;
    int32_t evaluateNumberParameter2(const ItemScope& context) const;
    /// The calculation held in column 5 (or 6); nothing when it holds a number.
    std::optional<Parameter> getCalculationParameter() const;
    std::optional<Parameter> getCalculationParameter2() const;
    /// Parameter 0's bytes as stored, cut to the string.
    CountedString getRawText(uint8_t* kind = nullptr) const;
    /// Parameter 0 evaluated as text.
    CountedString getTextParameter(const ItemScope& context, bool convert) const;
    /// Parameter n evaluated; an empty character value without one.
    void getValueParameter(int n, const ItemScope& context, Value& value, bool convert) const;
    /// Evaluates parameter n and stores the result into the target.
    void assignParameter(int n, const ItemScope& context, const ItemRef& target) const;
    bool evaluateCondition(const ItemScope& context) const;
    /// The text of parameter n as it was written; with `firstPart` only the first part of a multi-part one.
    MemHandle getParameterText(int n, const ItemScope& context, bool firstPart, bool convert) const;
    /// Parameter 0 when it is a multi-part parameter that passes on more than one part.
    std::optional<Parameter> getPartsParameter() const;
    /// The number in front of a call's argument list; 0 for anything else.
    int32_t getCallNumber(const ItemScope& context) const;
    /// The number of the keyword of a table (texts from `firstText` on, each a word and its number) that parameter 0
    /// names; nothing when it names none.
    std::optional<int32_t> matchKeyword(int32_t firstText, const ItemScope& context) const;

    // The line as text.

    /// The line as the method editor shows it. `raw` leaves the character conversions out. Names are resolved in
    /// the class.
    Value renderText(const ClassRef& owner, const ItemScope& context, bool raw = false) const;
    /// The same, cut at the string's capacity.
    CountedString renderTextShort(const ClassRef& owner, const ItemScope& context, bool raw = false) const;
    /// The text of one part: the main parameter, or one of the two values. For a declaration of a local variable
    /// this form shows the initial value that the variable's definition holds.
    CountedString renderValueText(LinePart part, const ItemScope& context, bool raw = false) const;
    void renderValueInto(LinePart part, const ItemScope& context, Value& text, bool raw = false) const;

protected:
    /// The row that reads this line's parameters.
    virtual RowValue& parameterRow() const;
    /// A line of its own parameters calls this when they change.
    void setCommandNumber(CommandNumber command) { m_command = command; }
    void forgetSource();

private:
    struct Source {
        const MemHandle* block = nullptr;  ///< When set, `bytes` is only the offset and length within it.
        Bytes bytes;
        size_t offset = 0;
    };
    Bytes sourceBytes() const;
    bool decodeFrom(Bytes code, size_t offset);

    CommandNumber m_command = method_code::kEmptyLine;
    Source m_source;
};

/// A line that owns its parameters: the method editor, the text compiler and the tools that rewrite methods build
/// lines with it, and it outlives any code block.
class EditableCommandLine : public CommandLine {
public:
    EditableCommandLine() = default;
    explicit EditableCommandLine(CommandNumber command) { setCommandNumber(command); }
    EditableCommandLine(const MemHandle& code, size_t offset) { loadFrom(code, offset); }
    EditableCommandLine(Bytes code, size_t offset) { loadFrom(code, offset); }
    EditableCommandLine(const EditableCommandLine& other) : CommandLine() { assign(other); }
    EditableCommandLine& operator=(const EditableCommandLine& other) {
        if (this != &other) assign(other);
        return *this;
    }

    /// False, and the line empty, for a damaged line.
    bool loadFrom(const MemHandle& code, size_t offset);
    bool loadFrom(Bytes code, size_t offset);
    /// Command 0 and no parameters.
    void reset();
    void assign(const EditableCommandLine& other);
    /// Takes the other line's command and parameters.
    void assignLine(const CommandLine& other);
    void setCommand(CommandNumber command) { setCommandNumber(command); }

    Bytes parameterBytes() const override;

    void setOption(int option);
    void clearOption(int option);
    /// An item in column 3 (4) clears the number of column 5 (6), and a number the item.
    void setValue(const ItemRef& item) { storeValue(parameter_column::kValue, item); }
    void setValue2(const ItemRef& item) { storeValue(parameter_column::kValue2, item); }
    void setNumber(int32_t number) { storeNumber(parameter_column::kNumber, number); }
    void setNumber2(int32_t number) { storeNumber(parameter_column::kNumber2, number); }
    /// A calculation in column 5 (6) leaves the item as it is.
    void setCalculation(const Parameter& calculation);
    void setCalculation2(const Parameter& calculation);
    void setParameterBytes(int n, const Parameter& parameter);
    /// Tokenises the text as a parameter of the kind; on failure the line is unchanged.
    TextFault setParameterFromText(const ItemScope& context, int n, uint8_t kind, std::string_view text);
    /// Puts another number in front of a call's argument list.
    void setCallNumber(const ItemScope& context, int32_t number);

    /// Rewrites the item numbers of the values and the main parameter through the map; true when any changed.
    bool remapItems(const ItemScope& context, ItemNumberMap& map);
    /// Turns the line into a comment that holds its text; false for a line that is one already.
    bool toComment(const ClassRef& owner, const ItemScope& context);
    /// Leaves out the cells that hold nothing and that compiled method text never writes: options of which none is
    /// set, and parameters of no bytes. They read back as the same nothing, so the line means what it meant, now in
    /// the bytes that the text compiler gives it.
    void leaveOutEmptyCells();

protected:
    RowValue& parameterRow() const override { return m_row; }

private:
    void storeValue(int column, const ItemRef& item);
    void storeNumber(int column, int32_t number);
    void loadParameters(Bytes parameters);
    bool holdsNothing(int column) const;

    mutable RowValue m_row;
};

/// The line of a method that is loaded to run. It keeps what a running method asks for again and again: the option
/// bits, the item of column 3 for the instance that last read it, and the compiled form of the main parameter.
class MethodLine : public CommandLine {
public:
    MethodLine() = default;
    MethodLine(const MemHandle& code, size_t offset) : CommandLine(code, offset) {}

    bool testOption(int option) const override;
    ItemRef getValue(const ItemScope& context) const override;
    Parameter getParameter(int n, bool compiled = false) const override;

    void resetCaches();
    bool reload(const MemHandle& code, size_t offset);
    void clearLine();

private:
    mutable std::optional<int32_t> m_options;
    mutable std::optional<ItemRef> m_value;
    mutable std::optional<uint8_t> m_compiledKind;
    mutable MemHandle m_compiled;
};

/// The kind of a calculation in the form in which it runs; it is never stored.
constexpr uint8_t kCompiledParameterKind = 37;

/// Turns a stored calculation into the form in which it runs. The method engine installs one; without it a method
/// line keeps the parameter as it is stored.
class ParameterCompiler {
public:
    virtual ~ParameterCompiler() = default;

    /// The kind of the result, whose bytes go into `compiled`.
    virtual uint8_t buildCompiledParameter(const Parameter& stored, bool wantCompiled, MemHandle& compiled) {
        (void)wantCompiled;
        compiled.assign(stored.bytes);
        return stored.kind;
    }
};

}  // namespace pardo
