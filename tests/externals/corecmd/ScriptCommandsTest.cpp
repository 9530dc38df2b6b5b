/*
 * Drives the script commands of corecmd.so: sessions, evaluation, compiled scripts, binding of
 * lists and formats, and expression translation. The fixture opens one session per test and closes
 * it afterwards; its handle is the first argument of the commands that work in a session. Results
 * come back through named variables of the test runtime, which scripts can also reach through
 * bound lists, formats and value objects. Many checks therefore compare both sides: what a script
 * returns and what the runtime holds afterwards.
 */
#include <gtest/gtest.h>

#include "tests/externals/ExternalTesting.h"
#include "tests/support/Files.h"

namespace externals::testing {
namespace {

// The numbers select the command in the external. Names without a value count on from the one
// before, so ScriptNew is 36 and ScriptExecute 44; a name inserted in between would shift those
// after it up to the next explicit value.
enum ScriptCommand : int16_t {
    Parse = 35,
    ScriptNew,
    ScriptClose,
    ScriptBindList,
    ScriptEvaluate,
    ScriptEvaluateVktExpression,
    ScriptCompile,
    ScriptErrorText,
    TranslateExpression,
    ScriptExecute,
    ScriptBindFormat = 50,
    ScriptSquareBracket,
    ScriptCreateTableObject = 59,
};

class ScriptCommands : public ExternalTest {
protected:
    ScriptCommands() : ExternalTest(test::installedPath("external/corecmd.so")) {}

    void SetUp() override {
        ExternalTest::SetUp();
        run(ScriptNew, {out("session")});
        // Stops the test here if no session could be made, since the commands after it would run
        // with a useless handle.
        ASSERT_EQ(errorText(), "");
        session = variable("session");
    }
    void TearDown() override { run(ScriptClose, {text(session)}); }

    // Evaluates a script in the fixture's session and returns the variable "result". It does not
    // check for errors, so a caller that expects a failure looks at errorCode or errorText
    // afterwards.
    std::string evaluate(const std::string& source) {
        run(ScriptEvaluate, {text(session), text("test"), text("1"), text(source), out("result")});
        return variable("result");
    }

    std::string session;
};

TEST_F(ScriptCommands, ASessionEvaluatesAndKeepsWhatScriptsDefine) {
    EXPECT_EQ(session, "1");
    EXPECT_EQ(evaluate("1+2"), "3");
    expectSuccess();
    // The function is defined in one call and used in the next, which shows that a session keeps
    // its definitions.
    evaluate("function twice(x) { return 2 * x; }");
    EXPECT_EQ(evaluate("twice(21)"), "42");
    EXPECT_EQ(evaluate(""), "");
    expectSuccess();
    // The part in brackets is evaluated and replaced by its result while the text around it stays:
    // 1+1 gives 2, so a[1+1]b becomes a2b.
    run(ScriptSquareBracket, {text(session), text("test"), text("1"), text("a[1+1]b"), out("result")});
    EXPECT_EQ(variable("result"), "a2b");
}

TEST_F(ScriptCommands, ASyntaxErrorIsReportedWithItsPlace) {
    evaluate("1 +");
    EXPECT_EQ(errorCode(), 15);
    EXPECT_TRUE(errorText().starts_with("Evaluation failed. ")) << errorText();
    // The failed evaluation leaves its details in the session, and this separate command fetches
    // them; fetching them succeeds and clears the error code of the failure.
    run(ScriptErrorText, {text(session), out("message"), out("line"), out("column"), out("source")});
    expectSuccess();
    EXPECT_FALSE(variable("message").empty());
    EXPECT_EQ(variable("line"), "1");
}

TEST_F(ScriptCommands, ACompiledScriptRunsEachTimeItIsExecuted) {
    evaluate("var runs = 0;");
    run(ScriptCompile, {text(session), text("count"), text("1"), text("++runs"), out("compiled")});
    expectSuccess();
    run(ScriptExecute, {text(session), text(variable("compiled")), out("result")});
    run(ScriptExecute, {text(session), text(variable("compiled")), out("result")});
    // Compiling must not run the script: runs starts at 0 and two executions make it 2. An extra
    // run at compile time would give 3.
    EXPECT_EQ(variable("result"), "2");
}

TEST_F(ScriptCommands, HandlesAreReusedAndUnknownOnesRefused) {
    run(ScriptClose, {text("7")});
    expectError(15, "Invalid session handle '7'");
    run(ScriptNew, {out("second")});
    EXPECT_EQ(variable("second"), "2");
    // Frees the fixture's own handle, so that the next session gets the lowest free number, 1,
    // although 2 is still open. TearDown then closes this third session, because the fixture still
    // holds the text "1"; the second one has to be closed here.
    run(ScriptClose, {text("1")});
    run(ScriptNew, {out("third")});
    EXPECT_EQ(variable("third"), "1");
    run(ScriptClose, {text("2")});
}

TEST_F(ScriptCommands, ABoundListReadsAndWritesTheCurrentLine) {
    pardo::ListValue& orders = runtime.list("iOrders", {"no", "qty"});
    for (int line = 1; line <= 3; ++line) {
        (void)orders.appendRow();
        orders.setCellAt(line, 1, Value::ofText(std::to_string(line)));
        orders.setCellAt(line, 2, Value::ofText(std::to_string(10 * line)));
    }
    (void)orders.setCurrentLine(3);
    run(ScriptBindList, {text(session), runtime.passVariable("iOrders")});
    expectSuccess();
    EXPECT_EQ(evaluate("iOrders.qty"), "30");
    evaluate("iOrders.qty = 5");
    expectSuccess();
    EXPECT_EQ(textOf(orders.copyOfCell(3, 2)), "5");
    run(ScriptCreateTableObject, {text(session), text("orders"), runtime.passVariable("iOrders")});
    expectSuccess();
    // getValue takes the column first and then the row, both counted from 0: (0, 1) is column "no"
    // of the second line, so 2 and not 10.
    EXPECT_EQ(evaluate("orders.rows + ':' + orders.columns.join(',') + ':' + orders.getValue(0, 1)"), "3:no,qty:2");
    // Row index 9 is the tenth line, so writing there makes the list of three lines grow to ten.
    evaluate("orders.setValue(0, 9, 'x')");
    EXPECT_EQ(orders.rowCount(), 10);
    run(ScriptCreateTableObject, {text(session), text(""), runtime.passVariable("iOrders")});
    expectError(15, "Tablename is empty.");
}

TEST_F(ScriptCommands, TheValueClassesReachVariables) {
    runtime.value("count").setInt(12);
    runtime.value("word").setText("hello");
    // The constructor takes the name of a runtime variable, not its value; reading and writing the
    // property value then goes through to that variable.
    EXPECT_EQ(evaluate("var s = new VKTShort('count'); s.value"), "12");
    evaluate("s.value = 7");
    EXPECT_EQ(runtime.value("count").getNumber(), 7);
    // A text is refused even when it looks like a number: VKTShort does not convert '7'.
    evaluate("s.value = '7'");
    EXPECT_NE(errorText().find("Property accepts only numeric values."), std::string::npos) << errorText();
    evaluate("s.name = 'other'");
    EXPECT_NE(errorText().find("Property is read-only."), std::string::npos) << errorText();
    EXPECT_EQ(evaluate("var w = new VKTString('word'); w.value = w.value + '!'; w.name + '=' + w.value"),
              "word=hello!");
    EXPECT_EQ(variable("word"), "hello!");
    evaluate("new VKTShort()");
    EXPECT_NE(errorText().find("Wrong number of parameters"), std::string::npos) << errorText();
    evaluate("new VKTNotation('word').setValue(null)");
    // A null from the script reaches the variable as the runtime's null, not as an empty text.
    EXPECT_TRUE(runtime.value("word").isNull());
}

TEST_F(ScriptCommands, IndexesOfNotationsAndListsAreNotProperties) {
    runtime.value("word").setText("hello");
    runtime.list("iOrders", {"no"});
    run(ScriptCreateTableObject, {text(session), text("orders"), runtime.passVariable("iOrders")});
    // Pairs of a script and a part of the error it must give. Reading an index of a notation and
    // writing one have different texts; a table object refuses writes to an index and to rows.
    const std::pair<const char*, const char*> refusals[] = {
        {"new VKTNotation('word')[0]", "Property is not available"},
        {"new VKTNotation('word')[0] = 1", "Property is read-only"},
        {"orders[0] = 1", "Property is read-only"},
        {"orders.rows = 1", "Property is read-only"},
    };
    for (const auto& [script, message] : refusals) {
        evaluate(script);
        EXPECT_NE(errorText().find(message), std::string::npos) << script << ": " << errorText();
    }
    // A named property that the class does not know is simply kept on the object, and reading
    // index 0 of a table object gives undefined instead of an error.
    EXPECT_EQ(
        evaluate("var n = new VKTNotation('word'); n.note = 'kept'; n.note + ':' + n.getValue() + ':' + orders[0]"),
        "kept:hello:undefined");
    // VKTString differs from VKTNotation here: an index is an ordinary property that can be set
    // and read back.
    EXPECT_EQ(evaluate("var s = new VKTString('word'); s[0] = 'x'; s[0]"), "x");
}

TEST_F(ScriptCommands, ABoundFormatReadsAndWritesItsFields) {
    runtime.defineFormat("orders", {"no", "qty"});
    // The fields of a format are runtime variables below $clib.$formats, so the test sets and
    // reads them there while the script uses orders.qty and orders.no.
    runtime.value("$clib.$formats.orders.qty").setText("5");
    run(ScriptBindFormat, {text(session), text("orders")});
    expectSuccess();
    EXPECT_EQ(evaluate("orders.qty"), "5");
    evaluate("orders.no = 'A7'");
    expectSuccess();
    EXPECT_EQ(variable("$clib.$formats.orders.no"), "A7");
}

TEST_F(ScriptCommands, AFormatWithoutFieldsIsRefused) {
    run(ScriptBindFormat, {text(session), text("none")});
    expectError(15, "No attributes in format 'none'");
}

TEST_F(ScriptCommands, AnExpressionIsTranslatedAndEvaluatedInTheSession) {
    run(TranslateExpression, {text("VKTExpression"), text("JSExpression"), text("1 = 1 and 2 <> 3"), out("js")});
    expectSuccess();
    // A single = means comparison in the source language and becomes ==, "and" becomes &&, and <>
    // becomes !=.
    EXPECT_EQ(variable("js"), "1==1&&2!=3");
    run(ScriptEvaluate, {text(session), text("test"), text("1"), text("var limit = 3;"), out("result")});
    // Defines limit with a plain script first, so that the translated expression has to find it in
    // the same session. With limit at 3 the first half is true, and 3 < 2 is false before the
    // "not", which gives true.
    run(ScriptEvaluateVktExpression,
        {text(session), text("test"), text("1"), text("limit = 3 and not (limit < 2)"), out("result")});
    expectSuccess();
    EXPECT_EQ(variable("result"), "true");
    run(ScriptEvaluateVktExpression, {text(session), text("test"), text("1"), text("limit ="), out("result")});
    EXPECT_EQ(errorCode(), 15);
    EXPECT_NE(errorText().find("Cannot parse expression 'limit ='"), std::string::npos) << errorText();
}

TEST_F(ScriptCommands, ParseGivesTheTreeBehindTheHeader) {
    run(Parse, {text(test::installedPath("grammar/VKTExpression.cgt").string()), text("1 + 2"), out("xml")});
    expectSuccess();
    // The header ends with a carriage return alone, and the tree's first tag follows it at once.
    EXPECT_TRUE(variable("xml").starts_with("<?xml version=\"1.0\"?>\r<")) << variable("xml");
    run(Parse, {text(test::installedPath("grammar/VKTExpression.cgt").string()), text("1 +"), out("xml")});
    EXPECT_EQ(errorCode(), 15);
    EXPECT_TRUE(errorText().starts_with("Parse error '")) << errorText();
}

}  // namespace
}  // namespace externals::testing
