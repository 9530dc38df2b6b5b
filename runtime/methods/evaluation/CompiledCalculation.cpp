#include "runtime/methods/evaluation/CompiledCalculation.h"

#include <cstring>
#include <memory>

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
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

/// Literal values that the form owns, freed if compiling gives up half way.
class LiteralOwner {
public:
    ~LiteralOwner() {
        for (Value* literal : m_literals) delete literal;
    }
    Value* add(std::unique_ptr<Value> literal) { return m_literals.emplace_back(literal.release()); }
    void keep() { m_literals.clear(); }

private:
    std::vector<Value*> m_literals;
};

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

bool compileCalculation(Bytes text, std::vector<uint8_t>& out) {
    if (text.size() <= kLongestShortReference && !text.empty() && text[0] >= kFirstItemByte) return false;
    out.clear();
    out.reserve(text.size() + kInitialSlack);
    const ItemScope scope{currentEvaluationScope().library};
    LiteralOwner literals;
    size_t position = 0;
    bool raw = false;
    while (true) {
        ItemRef item;
        const Operand operand =
            lexOperand(text, position, raw, [&](Bytes tokens) { return item.readTokens(scope, tokens); });
        if (operand.kind == OperandKind::Item) {
            if (!appendItemStep(text.subspan(operand.begin, operand.end - operand.begin), item, out)) return false;
        } else if (operand.kind != OperandKind::None) {
            auto literal = std::make_unique<Value>();
            setLiteral(text, operand, *literal);
            out.push_back(kLiteralStep);
            appendMachineOrder<const Value*>(out, literals.add(std::move(literal)));
        }
        out.push_back(operand.code);
        if (operand.code == kEnd) break;
        raw = takesRawOperand(operand.code);
        position = operand.codePosition + 1;
    }
    literals.keep();
    return true;
}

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
        if (appendParameterPart(kind, done ? Bytes(compiled.data(), compiled.size()) : bytes, block) !=
            ErrorCode::None) {
            if (done) freeCompiledParameter(kind, {compiled.data(), compiled.size()});
            for (int freed = 1; freed < n; ++freed)
                if (const std::optional<ParameterPart> made = findParameterPart(freed, block.bytes()))
                    freeCompiledParameter(made->kind, block.bytes().subspan(made->offset, made->length));
            return false;
        }
    }
    if (!compiledAny) return false;
    out.assign(block.bytes().begin(), block.bytes().end());
    return true;
}

/// The length of a step's operand, releasing a literal on the way.
size_t skipOperand(Bytes compiled, size_t position) {
    switch (compiled[position]) {
        case kPathStep: return 1 + sizeof(uint32_t) + readMachineOrder<uint32_t>(compiled, position + 1);
        case kItemStep: return 1 + sizeof(int32_t) + sizeof(int16_t);
        case kLiteralStep: delete readMachineOrder<Value*>(compiled, position + 1); return 1 + sizeof(Value*);
        default: return 0;
    }
}

void freeSteps(Bytes compiled) {
    size_t position = 0;
    while (position < compiled.size()) {
        position += skipOperand(compiled, position);
        if (position >= compiled.size() || compiled[position] == kEnd) return;
        ++position;
    }
}

bool compilesParts(uint8_t kind) {
    return isMultiPartKind(kind) && kind != kindByte(ParameterKind::ModeList);
}

}  // namespace

bool compileParameter(uint8_t kind, Bytes parameter, uint8_t& compiledKind, std::vector<uint8_t>& compiled) {
    if (kind == kindByte(ParameterKind::NameText)) {
        if (std::find(parameter.begin(), parameter.end(), kNameStart) != parameter.end()) return false;
        compiledKind = kindByte(ParameterKind::PlainText);
        compiled.assign(parameter.begin(), parameter.end());
        return true;
    }
    if (kind == kindByte(ParameterKind::Calculation)) {
        if (!compileCalculation(parameter, compiled)) return false;
        compiledKind = kCompiledKind;
        return true;
    }
    if (compilesParts(kind) && compileParts(parameter, compiled)) {
        compiledKind = kind;
        return true;
    }
    return false;
}

void freeCompiledParameter(uint8_t kind, Bytes compiled) {
    if (kind == kCompiledKind) return freeSteps(compiled);
    if (!isMultiPartKind(kind)) return;
    const bool modeByte = kind == kindByte(ParameterKind::ModeList);
    for (int n = 1; n <= parameterPartCount(compiled); ++n)
        if (const std::optional<ParameterPart> part = findParameterPart(n, compiled, modeByte))
            freeCompiledParameter(part->kind, compiled.subspan(part->offset, part->length));
}

CompiledParameter::CompiledParameter(bool compile, uint8_t kind, Bytes parameter) : m_kind(kind) {
    if (compile && compileParameter(kind, parameter, m_kind, m_bytes)) {
        m_compiled = true;
        return;
    }
    m_kind = kind;
    m_bytes.assign(parameter.begin(), parameter.end());
}

CompiledParameter::CompiledParameter(CompiledParameter&& other) noexcept
    : m_kind(other.m_kind), m_compiled(std::exchange(other.m_compiled, false)), m_bytes(std::move(other.m_bytes)) {}

CompiledParameter& CompiledParameter::operator=(CompiledParameter&& other) noexcept {
    if (this != &other) {
        release();
        m_kind = other.m_kind;
        m_compiled = std::exchange(other.m_compiled, false);
        m_bytes = std::move(other.m_bytes);
    }
    return *this;
}

void CompiledParameter::release() {
    if (m_compiled) freeCompiledParameter(m_kind, bytes());
    m_compiled = false;
}

}  // namespace pardo
