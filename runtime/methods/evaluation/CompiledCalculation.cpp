/*
 * Turns a parameter's token bytes into a compact run of steps and reads literals back out of such
 * steps. compileParameter picks the treatment by kind: a text is relabelled, a calculation goes
 * through compileSteps, and a multi-part block is taken apart by compileParts, which calls
 * compileParameter again for its parts. A refusal is an ordinary result, not an error:
 * CompiledParameter then keeps the original kind and bytes. The kind and the bytes belong
 * together, since the kind tells which form the bytes have.
 */
#include "runtime/methods/evaluation/CompiledCalculation.h"

#include <cstring>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/evaluation/OperandLexer.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"

namespace pardo {
namespace {

using namespace calc;

constexpr size_t kInitialSlack = 20;
constexpr uint8_t kNameStart = '[';

template <class T>
void appendMachineOrder(std::vector<uint8_t>& out, T value) {
    // The offset is taken before the resize, and memcpy does the writing because a step may start
    // at an address not aligned for T.
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

/// A literal in the step's own bytes: its form, then an integer, a number and its places, or a text.
void appendLiteralStep(const Value& literal, std::vector<uint8_t>& out) {
    out.push_back(kLiteralStep);
    if (literal.type() == DataType::Integer) {
        out.push_back(kIntegerLiteral);
        appendMachineOrder<int32_t>(out, literal.getInt());
    } else if (literal.type() == DataType::Number) {
        out.push_back(kNumberLiteral);
        appendMachineOrder<double>(out, literal.getNumber());
        out.push_back(literal.subtype());
    } else {
        const Bytes text = literal.bytes();
        out.push_back(kTextLiteral);
        appendMachineOrder<uint32_t>(out, static_cast<uint32_t>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
    }
}

// The tokens must not be empty. A path is copied whole behind its length, while a plain item
// shrinks to its group code and item number, 1 + 4 + 2 = 7 bytes. False makes compileSteps give up
// the whole calculation.
bool appendItemStep(Bytes tokens, const ItemRef& item, std::vector<uint8_t>& out) {
    if (tokens[0] == kFirstItemByte) {
        out.push_back(kPathStep);
        appendMachineOrder<uint32_t>(out, static_cast<uint32_t>(tokens.size()));
        out.insert(out.end(), tokens.begin(), tokens.end());
        return true;
    }
    // A reference to a field of one particular data file keeps its token form.
    if (item.dataFile()) return false;
    out.push_back(kItemStep);
    appendMachineOrder<int32_t>(out, item.groupCode());
    appendMachineOrder<int16_t>(out, item.itemNumber());
    return true;
}

/// A lone reference keeps its token form in a line's stored parameter.
bool isLoneReference(Bytes text) {
    return text.size() <= kLongestShortReference && !text.empty() && text[0] >= kFirstItemByte;
}

// Writes an operand, if there is one, and then the code behind it, until that code is kEnd, which
// is written too. On false, `out` may already hold the steps in front of the refused item.
bool compileSteps(Bytes text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() + kInitialSlack);
    const ItemScope scope{currentEvaluationScope().library};
    ExtendedValue literal;
    size_t position = 0;
    bool raw = false;
    while (true) {
        ItemRef item;
        // The callback fills `item` while the operand is being lexed, so appendItemStep finds it
        // already resolved. A fresh ItemRef in each pass keeps one operand's data out of the next.
        const Operand operand =
            lexOperand(text, position, raw, [&](Bytes tokens) { return item.readTokens(scope, tokens); });
        if (operand.kind == OperandKind::Item) {
            if (!appendItemStep(text.subspan(operand.begin, operand.end - operand.begin), item, out)) return false;
        } else if (operand.kind != OperandKind::None) {
            setLiteral(text, operand, literal);
            appendLiteralStep(literal, out);
        }
        out.push_back(operand.code);
        if (operand.code == kEnd) break;
        // The code just read decides how the operand behind it is lexed, so this must be settled
        // before the next pass.
        raw = takesRawOperand(operand.code);
        position = operand.codePosition + 1;
    }
    return true;
}

bool compileCalculation(Bytes text, std::vector<uint8_t>& out) {
    return !isLoneReference(text) && compileSteps(text, out);
}

// Rebuilds the block part by part, numbered from 1. A part that does not compile goes in with its
// own kind and bytes, so one compiled part among three is enough for success. `out` is assigned at
// the end and stays untouched on false.
bool compileParts(Bytes parameter, std::vector<uint8_t>& out) {
    const int count = parameterPartCount(parameter);
    MemHandle block;
    bool compiledAny = false;
    for (int n = 1; n <= count; ++n) {
        const std::optional<ParameterPart> part = findParameterPart(n, parameter);
        if (!part) return false;
        const Bytes bytes = parameter.subspan(part->offset, part->length);
        uint8_t kind = part->kind;
        std::vector<uint8_t> compiled;
        const bool done = compileParameter(part->kind, bytes, kind, compiled);
        compiledAny |= done;
        if (appendParameterPart(kind, done ? Bytes(compiled.data(), compiled.size()) : bytes, block) != ErrorCode::None)
            return false;
    }
    if (!compiledAny) return false;
    out.assign(block.bytes().begin(), block.bytes().end());
    return true;
}

// A mode list is left out and keeps its stored bytes.
bool compilesParts(uint8_t kind) {
    return isMultiPartKind(kind) && kind != kindByte(ParameterKind::ModeList);
}

}  // namespace

// The position is that of the form byte, one behind kLiteralStep. A form that is neither integer
// nor number is read as text: for "ab" the result is the position + 1 + 4 + 2.
size_t readLiteralStep(Bytes compiled, size_t position, Value& value) {
    const uint8_t form = position < compiled.size() ? compiled[position] : kEnd;
    ++position;
    if (form == kIntegerLiteral) {
        value.setInt(readMachineOrder<int32_t>(compiled, position));
        return position + sizeof(int32_t);
    }
    if (form == kNumberLiteral) {
        const auto number = readMachineOrder<double>(compiled, position);
        position += sizeof(double);
        value.setNumber(number, position < compiled.size() ? compiled[position] : kFloatingDecimals);
        return position + 1;
    }
    const auto length = readMachineOrder<uint32_t>(compiled, position);
    // The position is held within the block first, as the subtraction below is unsigned and would
    // wrap round. A length larger than what remains is cut to the remainder.
    position = std::min(position + sizeof(uint32_t), compiled.size());
    const size_t kept = std::min<size_t>(length, compiled.size() - position);
    value.setText(DataType::Character, compiled.subspan(position, kept));
    return position + kept;
}

bool compileParameter(uint8_t kind, Bytes parameter, uint8_t& compiledKind, std::vector<uint8_t>& compiled) {
    if (kind == kindByte(ParameterKind::NameText)) {
        // A '[' anywhere in the text leaves the parameter as it is; without one the same bytes
        // serve as plain text.
        if (std::find(parameter.begin(), parameter.end(), kNameStart) != parameter.end()) return false;
        compiledKind = kindByte(ParameterKind::PlainText);
        compiled.assign(parameter.begin(), parameter.end());
        return true;
    }
    if (kind == kindByte(ParameterKind::Calculation)) {
        if (!compileCalculation(parameter, compiled)) return false;
        // The kind is set after the compilation has succeeded, so a refusal leaves the caller's
        // kind alone.
        compiledKind = kCompiledKind;
        return true;
    }
    if (compilesParts(kind) && compileParts(parameter, compiled)) {
        compiledKind = kind;
        return true;
    }
    return false;
}

bool compileLoneItem(Bytes calculation, std::vector<uint8_t>& compiled) {
    constexpr size_t kItemStepSize = 1 + sizeof(int32_t) + sizeof(int16_t);
    // Calls compileSteps directly because compileCalculation refuses lone references. A leading
    // kFirstItemByte would give a path step, not an item step.
    if (!isLoneReference(calculation) || calculation[0] == kFirstItemByte || !compileSteps(calculation, compiled))
        return false;
    // One item and kEnd make 7 + 1 = 8 bytes. The size alone does not prove an item, since a
    // literal of one character also takes 1 + 1 + 4 + 1 + 1 = 8, so the first and last bytes are
    // tested as well.
    if (compiled.size() == kItemStepSize + 1 && compiled.front() == kItemStep && compiled.back() == kEnd) return true;
    compiled.clear();
    return false;
}

CompiledParameter::CompiledParameter(bool compile, uint8_t kind, Bytes parameter) : m_kind(kind) {
    if (compile && compileParameter(kind, parameter, m_kind, m_bytes)) {
        m_compiled = true;
        return;
    }
    // A refused compilation may have left steps in m_bytes, so kind and bytes are both set again
    // from the parameter.
    m_kind = kind;
    m_bytes.assign(parameter.begin(), parameter.end());
}

// The block is filled whether or not anything was compiled, and must be read by the kind returned
// here, not by the stored one.
uint8_t CalculationCompiler::buildCompiledParameter(const Parameter& stored, bool wantCompiled, MemHandle& compiled) {
    const CompiledParameter parameter(wantCompiled, stored.kind, stored.bytes);
    compiled.assign(parameter.bytes());
    return parameter.kind();
}

}  // namespace pardo
