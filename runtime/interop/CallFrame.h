#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"

namespace pardo::interop {

/// The parameters of the command or function that called an external, counted from 1 (the part that names the
/// external is not one of them).
class CallParameters {
public:
    virtual ~CallParameters() = default;

    virtual int count() const = 0;
    /// The parameter's value as it is now; empty beyond the count.
    virtual void read(int parameter, Value& value) = 0;
    /// The item that the parameter names when the caller passed one, else nothing.
    virtual std::optional<ItemRef> item(int parameter) const = 0;
};

/// Parameters held as values, each maybe naming an item: what the stand-in runtime and simple callers pass.
class ValueParameters final : public CallParameters {
public:
    struct Parameter {
        Value value;
        std::optional<ItemRef> item;
    };

    explicit ValueParameters(std::vector<Parameter> parameters) : m_parameters(std::move(parameters)) {}

    int count() const override { return static_cast<int>(m_parameters.size()); }
    void read(int parameter, Value& value) override;
    std::optional<ItemRef> item(int parameter) const override;

private:
    std::vector<Parameter> m_parameters;
};

/// What the callback's services read while an entry runs: who called, with which parameters, and where the status,
/// the function result and the design answer go.
struct CallFrame {
    int16_t rowNumber = 0;
    ItemScope scope;
    CallParameters* parameters = nullptr;          ///< the calling command's, for fields 210 to 255
    CallParameters* functionParameters = nullptr;  ///< the calling function's, for op 51
    std::optional<ItemRef> statusItem;             ///< field 200
    Value* functionResult = nullptr;               ///< field 202; null when no calculation waits for one
    unsigned char* designRecord = nullptr;         ///< while message 3 or 4 is sent
    std::exception_ptr fatal;  ///< a fatal error that a service met: later ops answer 0, the caller rethrows it

    /// Called from a catch block: keeps the exception being handled as the frame's fatal error, std::bad_alloc as
    /// the runtime's out-of-memory error.
    void latchCurrentException();
};

/// The frames of the entry calls under way, innermost last. Calls nest through the callback, up to a limit.
class CallFrames {
public:
    static constexpr size_t kMaxDepth = 50;

    /// False when the stack is full; the call is then refused.
    [[nodiscard]] bool pushFrame(CallFrame* frame);
    void popFrame();
    /// Null outside entry calls.
    CallFrame* currentFrame() const { return m_frames.empty() ? nullptr : m_frames.back(); }
    /// The record context of the innermost call; nothing outside entry calls.
    std::optional<ItemScope> currentContext() const {
        return m_frames.empty() ? std::nullopt : std::optional(m_frames.back()->scope);
    }
    size_t depth() const { return m_frames.size(); }

private:
    std::vector<CallFrame*> m_frames;
};

CallFrames& callFrames();

/// The numbers by which externals name items: 256 and above a variable or field as group x 256 + item; below 0
/// an entry of a table of items that cannot be written so, until the external releases it.
class FieldRefTable {
public:
    int16_t fieldRefForItem(const ItemRef& item);
    /// Nothing for 0, for the command's own fields and for a released or unknown entry.
    std::optional<ItemRef> itemForFieldRef(int16_t reference, const ItemScope& scope) const;
    void release(int16_t reference);
    size_t entriesInUse() const;

private:
    std::vector<std::optional<ItemRef>> m_entries;
};

FieldRefTable& fieldRefTable();

}  // namespace pardo::interop
