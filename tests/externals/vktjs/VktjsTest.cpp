#include <gtest/gtest.h>

#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"

namespace externals::testing {
namespace {

enum Row : int16_t {
    Evaluate = 2,
    Compile,
    Execute,
    MatchEval = 7,
    IsAlpha = 10,
    IsNumber,
    IsDate,
    IsBoolean,
    IsFloat,
    IsBetween,
    IsInRange
};

class Vktjs : public ExternalTest {
protected:
    Vktjs() : ExternalTest(test::installedPath("external/vktjs.so")) {}

    std::string evaluate(const std::string& script) {
        run(Evaluate, {text(script)});
        return status();
    }
};

TEST_F(Vktjs, ScriptsShareTheGlobalsAndReportTheirErrors) {
    EXPECT_EQ(evaluate("1+1"), "2");
    evaluate("var kept = 41;");
    EXPECT_EQ(evaluate("kept + 1"), "42");
    evaluate("1 +");
    EXPECT_EQ(errorCode(), 123);
    EXPECT_TRUE(errorText().starts_with("JS_EvaluateScript failed.")) << errorText();
    EXPECT_NE(errorText().find("VKT JavaScript"), std::string::npos) << errorText();
}

TEST_F(Vktjs, ACompiledScriptRunsAndAMissingOneIsAnError) {
    run(Compile, {text("kept = (typeof kept == 'number' ? kept : 0) + 1"), text("")});
    EXPECT_EQ(errorCode(), 1011);
    run(Compile, {text("counter = (typeof counter == 'number' ? counter : 0) + 1"), text(""), out("handle")});
    run(Execute, {text(variable("handle"))});
    run(Execute, {text(variable("handle"))});
    EXPECT_EQ(status(), "2");
    run(Execute, {text("9999")});
    EXPECT_EQ(errorCode(), 123);
    EXPECT_TRUE(errorText().starts_with("JS_EvaluateScript failed.")) << errorText();
}

TEST_F(Vktjs, AlertShowsTheRuntimesMessage) {
    std::vector<std::thread::id> commandThreads;
    runtime.onCommand = [&](const pardo::interop::CommandRequest&) -> std::optional<bool> {
        commandThreads.push_back(std::this_thread::get_id());
        return std::nullopt;
    };
    evaluate("alert('hello ' + 'there')");
    // The message command runs on the thread that entered the module, whichever thread runs the script.
    EXPECT_EQ(commandThreads, std::vector<std::thread::id>{std::this_thread::get_id()});
    ASSERT_EQ(runtime.messages.size(), 1u);
    EXPECT_EQ(runtime.messages[0].text, "hello there");
}

TEST_F(Vktjs, TheOlderTableNamesTheRowFirst) {
    pardo::ListValue& list = runtime.list("rows", {"a", "b"});
    for (int line = 1; line <= 3; ++line) {
        (void)list.appendRow();
        list.setCellAt(line, 1, Value::ofText("a" + std::to_string(line)));
        list.setCellAt(line, 2, Value::ofText("b" + std::to_string(line)));
    }
    EXPECT_EQ(evaluate("var t = new VKTTable('rows'); t.getValue(2, 1)"), "b3");
    evaluate("t.setValue('x', 0, 'y')");
    EXPECT_NE(errorText().find("First parameter maust be numeric."), std::string::npos) << errorText();
}

TEST_F(Vktjs, TheBooleanFunctionsGiveOneOrZero) {
    struct Case {
        Row row;
        std::vector<std::string> arguments;
        std::string expected;
    };
    const Case cases[] = {
        {IsBoolean, {"TRUE"}, "1"},
        {IsBoolean, {"Yes"}, "1"},
        {IsBoolean, {"maybe"}, "0"},
        {IsBoolean, {"ru"}, "0"},
        {IsBoolean, {","}, "0"},
        {IsBoolean, {""}, "1"},
        {IsBetween, {"1", "5", "5"}, "0"},
        {IsInRange, {"1", "5", "5"}, "1"},
        {IsBetween, {"a", "c", "b"}, "1"},
        {IsNumber, {"\""}, "0"},
        {IsNumber, {" 12 "}, "1"},
        {IsNumber, {"0x1A"}, "1"},
        {IsAlpha, {"abc1"}, "0"},
        {IsAlpha, {"abc"}, "1"},
        {MatchEval, {"^a.c$", "abc"}, "1"},
        {MatchEval, {"^b", "abc"}, "0"},
        {IsFloat, {"1.5"}, "1"},
        {IsFloat, {"x"}, "0"},
        {IsDate, {"24.12.2024", "D.M.y"}, "1"},
        {IsDate, {"xx", "D.M.y"}, "0"},
        {IsInRange, {"01.01.2024", "31.12.2024", "24.12.2024", "D.M.y"}, "1"},
    };
    for (const Case& c : cases) {
        Parameters parameters;
        for (const std::string& argument : c.arguments) parameters.push_back(text(argument));
        EXPECT_EQ(call(c.row, parameters), c.expected) << c.row << " " << c.arguments.front();
        EXPECT_EQ(errorCode(), 0) << errorText();
    }
}

}  // namespace
}  // namespace externals::testing
