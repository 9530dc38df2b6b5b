#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/interop/EngineCallback.h"
#include "runtime/interop/ExternalModule.h"
#include "runtime/interop/standin/StandInRuntime.h"

namespace externals::testing {

using pardo::Value;
using pardo::interop::ValueParameters;
using Parameters = std::vector<ValueParameters::Parameter>;

inline ValueParameters::Parameter text(std::string_view value) {
    return {Value::ofText(value), std::nullopt};
}

/// A number, as the runtime passes one in a text.
inline ValueParameters::Parameter number(int64_t value) {
    return text(std::to_string(value));
}

inline std::string textOf(const Value& value) {
    pardo::CountedString scratch;
    return std::string(value.peekText(scratch));
}

/// An external loaded into a stand-in runtime, and what its last command left in the error variables.
class ExternalTest : public ::testing::Test {
protected:
    explicit ExternalTest(std::filesystem::path module) : m_path(std::move(module)) {}

    void SetUp() override {
        pardo::interop::setRuntimeThread(std::this_thread::get_id());
        std::optional<pardo::interop::ExternalModule> described = pardo::interop::ExternalModule::describe(m_path);
        ASSERT_TRUE(described) << m_path;
        module.emplace(std::move(*described));
        std::string error;
        ASSERT_TRUE(module->loadDllFunction(error)) << error;
    }

    /// Runs command n (its row counted from the base row, which is 1).
    void run(int16_t command, Parameters parameters = {}) {
        runtime.runCommand(*module, command, std::move(parameters));
    }
    /// Calls function n; gives its result.
    std::string call(int16_t function, Parameters parameters = {}) {
        return textOf(runtime.runFunction(*module, function, std::move(parameters)));
    }

    /// A parameter that passes the named variable, made empty.
    ValueParameters::Parameter out(std::string_view name) {
        runtime.value(name).setText("");
        return runtime.passVariable(name);
    }
    std::string variable(std::string_view name) { return textOf(runtime.value(name)); }

    int errorCode() { return static_cast<int>(runtime.value("#ERRCODE").getNumber()); }
    std::string errorText() { return variable("#ERRTEXT"); }
    std::string status() { return textOf(runtime.commandStatus); }
    std::string result() { return textOf(runtime.commandResult); }

    /// Expects the last command to have failed with that code and text.
    void expectError(int code, std::string_view message) {
        EXPECT_EQ(errorCode(), code);
        EXPECT_EQ(errorText(), message);
    }
    void expectSuccess() { expectError(0, ""); }

    /// Calls the module's test-only export of that name, which takes it back to the state it was loaded in: the
    /// runtime never unloads a module, so what one test leaves in it would otherwise meet the next.
    void forgetModuleState(const char* exportName) {
        ASSERT_TRUE(module && module->handle());
        auto* forget = reinterpret_cast<void (*)()>(dlsym(reinterpret_cast<void*>(module->handle()), exportName));
        ASSERT_NE(forget, nullptr) << exportName;
        forget();
    }

    pardo::interop::StandInRuntime runtime;
    std::optional<pardo::interop::ExternalModule> module;

private:
    std::filesystem::path m_path;
};

}  // namespace externals::testing
