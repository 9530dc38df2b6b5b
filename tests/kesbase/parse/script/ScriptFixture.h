#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "kesbase/parse/script/CKesScript.h"

namespace test {

/// An engine, and short ways to ask it.
class ScriptFixture : public testing::Test {
protected:
    struct Case {
        std::string script;
        std::string expected;
    };

    /// The value of a script: "<null>" for null, and "failed: " and the error for a failure.
    std::string run(const std::string& script) {
        KesString result;
        if (!m_engine.evaluate("test", 1, KesString::fromUtf8(script), result)) return "failed: " + lastError();
        return result.isNull() ? "<null>" : result.toUtf8();
    }

    std::string lastError() const { return m_engine.getLastErrorText().toUtf8(); }

    void expectValues(std::initializer_list<Case> cases) {
        for (const auto& [script, value] : cases) EXPECT_EQ(run(script), value) << script;
    }

    void expectFailures(std::initializer_list<Case> cases) {
        for (const auto& [script, message] : cases)
            EXPECT_THAT(run(script), testing::StartsWith("failed: " + message)) << script;
    }

    CKesScript m_engine;
};

}  // namespace test
