#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/interop/CallFrame.h"
#include "runtime/interop/EngineCallback.h"
#include "runtime/interop/standin/StandInRuntime.h"

namespace pardo::interop::testing {

/// The folder that the test externals are built into.
inline std::filesystem::path testExternals() {
    return std::filesystem::path(QUELVANE_TEST_EXTERNALS);
}

/// An entry call under way for as long as it lives, as a module's call would have it: the frame with the command's
/// parameters is on the stack, so the callback serves the thread that made it.
class InsideCall {
public:
    explicit InsideCall(std::vector<ValueParameters::Parameter> parameters = {}, int16_t row = 2)
        : m_parameters(std::move(parameters)) {
        setRuntimeThread(std::this_thread::get_id());
        m_frame.rowNumber = row;
        m_frame.parameters = &m_parameters;
        m_frame.functionParameters = &m_parameters;
        m_frame.functionResult = &result;
        (void)callFrames().pushFrame(&m_frame);
    }
    InsideCall(const InsideCall&) = delete;
    InsideCall& operator=(const InsideCall&) = delete;
    ~InsideCall() { callFrames().popFrame(); }

    CallFrame& frame() { return m_frame; }
    Value result;

private:
    ValueParameters m_parameters;
    CallFrame m_frame;
};

inline ValueParameters::Parameter constant(std::string_view text) {
    return {Value::ofText(text), std::nullopt};
}

inline std::string textOf(const Value& value) {
    CountedString scratch;
    return std::string(value.peekText(scratch));
}

}  // namespace pardo::interop::testing
