/*
 * Covers the ways in which native code appears in scripts: global values, accessors, watched
 * properties, functions and whole classes. A script's call reaches the native as a ScriptCall,
 * which supplies the parameters and the object and takes the result. The constructors of the
 * sample classes make a shared object, and their other natives get it back through selfAs().
 * Several natives capture a test's local variables by reference, so no script may call them after
 * that test's body has ended.
 */
#include <array>
#include <memory>
#include <stdexcept>

#include "ScriptFixture.h"
#include "kesbase/foundation/core/KesException.h"

namespace {

using kes::ScriptCall;
using kes::ScriptValue;

using ScriptBinding = test::ScriptFixture;

struct Counter : kes::ScriptObject {
    std::string_view className() const override { return "Counter"; }
    int32_t total = 0;
};

// The class reports each new object through a weak pointer, which does not keep it alive but shows
// when the engine has let go of it. The pointer is captured by reference and must outlive the
// calls to the constructor.
kes::ScriptClass counterClass(std::weak_ptr<Counter>& lastMade) {
    const auto construct = [&lastMade](ScriptCall& call) {
        const auto counter = std::make_shared<Counter>();
        lastMade = counter;
        call.setResult(counter);
    };
    return {
        .constructor = {"Counter", construct, {0}},
        .properties = {{"total", [](ScriptCall& call) { call.setResult(call.selfAs<Counter>().total); }},
                       {"parts",
                        [](ScriptCall& call) {
                            // Each call builds a new array, so c.parts === c.parts can hold only
                            // if the engine keeps the first one.
                            call.setResult(ScriptValue::Array{1, "b"});
                        },
                        true, true}},
        .methods = {{"add", [](ScriptCall& call) { call.selfAs<Counter>().total += call.requireInteger(0); }, {1}}},
        .sealed = true,
    };
}

TEST_F(ScriptBinding, SetsValuesWithoutEscaping) {
    // The dots name a path, and the missing objects job and source are made on the way. The value
    // travels as data, not as script text, so quote, backslash and line break arrive unchanged.
    EXPECT_TRUE(m_engine.setGlobal("job.source.file", "a\"b\\\n"));
    EXPECT_TRUE(m_engine.setGlobal("job.limit", nullptr));
    // Here the name is taken as it stands, so its dot adds no further level.
    EXPECT_TRUE(m_engine.setProperty("job", "odd.name", true));
    EXPECT_EQ(run("JSON.stringify(job)"), R"({"source":{"file":"a\"b\\\n"},"limit":null,"odd.name":true})");
    // job.source.file is a text by now, and a path through it fails instead of replacing it.
    EXPECT_FALSE(m_engine.setGlobal("job.source.file.part", 1));
    EXPECT_THAT(lastError(), testing::StartsWith("'job.source.file' is not an object."));
}

TEST_F(ScriptBinding, AccessorsReachNativeCode) {
    // The script writes straight into this memory, as the check of cursors[1] shows. Being static,
    // it outlasts the engine, which lives in the fixture and therefore longer than the test's
    // locals.
    static std::array<int32_t, 2> cursors{};
    KesString cell = "start";
    size_t assignments = 0;
    ASSERT_TRUE(m_engine.setGlobal("cursors", ScriptValue::SharedIntegers(cursors)));
    ASSERT_TRUE(m_engine.defineAccessor(
        "row", "cell", [&](ScriptCall& call) { call.setResult(cell); },
        [&](ScriptCall& call) { cell = call.text(0); }));
    // The native receives the newly assigned value: count starts at 1, += 2 assigns 3, and 3 is
    // what gets added to assignments.
    ASSERT_TRUE(
        m_engine.defineWatched("row", "count", 1, [&](ScriptCall& call) { assignments += call.requireInteger(0); }));

    EXPECT_EQ(run("cursors[1] = 7; row.cell += '€'; row.count += 2; row.count"), "3");
    EXPECT_EQ(cursors[1], 7);
    EXPECT_EQ(cell.toUtf8(), "start€");
    EXPECT_EQ(assignments, 3U);
    expectFailures({{"row.count = 'x'", "Parameter 1 must be an integer (x)."}});
    // The refused 'x' did not replace the value.
    EXPECT_EQ(run("var declared; row.count"), "3");
    // A global declared with var cannot be redefined in JavaScript, so no accessor can take its
    // place.
    EXPECT_FALSE(m_engine.defineAccessor("", "declared", [](ScriptCall&) {}));
}

TEST_F(ScriptBinding, ClassesGuardTheirObjects) {
    std::weak_ptr<Counter> lastMade;
    ASSERT_TRUE(m_engine.defineClass(counterClass(lastMade)));
    // The division 6 / 2 passes as an integer because its value is whole, whereas 1.5 is refused
    // below. Calling add() without its parameter gives null and no error.
    expectValues({
        {"c = new Counter; c.add(2); c.add(6 / 2); c.total", "5"},
        {"c instanceof Counter && c.parts === c.parts && c.parts.join()", "1,b"},
        {"c.add()", "<null>"},
    });
    // total has no setter, and the sealed class takes no new properties. A plain object or the
    // prototype has no native Counter behind it, so selfAs() cannot serve the call.
    expectFailures({
        {"c.total = 1", "Property is read-only"},
        {"c.extra = 1", "Property is read-only"},
        {"c.add(1.5)", "Parameter 1 must be an integer (1.5)."},
        {"c.add.call({}, 1)", "The object does not support this operation."},
        {"Counter.prototype.total", "The object does not support this operation."},
    });

    run("c = null");
    // Giving up the last reference does not free the object at once. These small scripts give the
    // engine occasion to collect it, and then the weak pointer expires.
    for (int i = 0; i < 1000; ++i) run("0");
    EXPECT_TRUE(lastMade.expired());
}

struct Cell : kes::ScriptObject {
    explicit Cell(std::string_view name) : name(name) {}
    std::string_view className() const override { return name; }
    // A view, not a copy: the names passed in are string literals, which last as long as the
    // program.
    std::string_view name;
    KesString text = "empty";
};

/// A class named `name` whose objects hold a settable "text".
kes::ScriptClass cellClass(const char* name, kes::IndexKeys indexKeys, bool sealed = false) {
    return {
        .constructor = {name, [name](ScriptCall& call) { call.setResult(std::make_shared<Cell>(name)); }, {0}},
        .properties = {{.name = "text",
                        .get = [](ScriptCall& call) { call.setResult(call.selfAs<Cell>().text); },
                        .set = [](ScriptCall& call) { call.selfAs<Cell>().text = call.text(0); }}},
        .sealed = sealed,
        .indexKeys = indexKeys,
    };
}

TEST_F(ScriptBinding, ClassesChooseWhatTheirIndexesAre) {
    using kes::IndexKeys;
    for (const auto& description :
         {cellClass("Plain", IndexKeys::Plain), cellClass("ReadOnly", IndexKeys::ReadOnly),
          cellClass("Unavailable", IndexKeys::Unavailable), cellClass("Closed", IndexKeys::Unavailable, true)})
        ASSERT_TRUE(m_engine.defineClass(description)) << lastError();
    // ReadOnly indexes read as undefined, and other names can still be added. Assigning 4 to text
    // stores a string, so 3 + '4' gives 34.
    expectValues({
        {"p = new Plain; p[0] = 'x'; p.text = 'set'; p[0] + p.text", "xset"},
        {"r = new ReadOnly; r.extra = 2; r.text += '!'; String(r[0]) + r.extra + r.text", "undefined2empty!"},
        {"u = new Unavailable; u.extra = 3; u.text = 4; u.extra + u.text", "34"},
        {"c = new Closed; c.text = 'ok'; c.text", "ok"},
    });
    // The rule for indexes holds against defineProperty and delete as well as plain assignment.
    // Only the sealed class also refuses the named property extra.
    expectFailures({
        {"r[0] = 1", "Property is read-only"},
        {"Object.defineProperty(r, 1, {value: 1})", "Property is read-only"},
        {"u[0]", "Property is not available"},
        {"u[0] = 1", "Property is read-only"},
        {"u[7] = 1", "Property is read-only"},
        {"delete u[0]; u[0]", "Property is not available"},
        {"c[2]", "Property is not available"},
        {"c[2] = 1", "Property is read-only"},
        {"c.extra = 1", "Property is read-only"},
    });
}

TEST_F(ScriptBinding, AFailingNativeEndsTheScriptWhateverItCatches) {
    // The message of a library exception reaches the script's error, while any foreign exception
    // is reported in general words. strict declares no parameters and insists on that, so one is
    // too many.
    const kes::ScriptFunction functions[] = {
        {"library", [](ScriptCall&) { KES_THROW("No such %s", "thing"); }},
        {"foreign", [](ScriptCall&) { throw std::logic_error("odd"); }},
        {"strict", [](ScriptCall&) {}, {0, 0, true}},
    };
    ASSERT_TRUE(m_engine.defineFunctions(functions));
    expectFailures({
        {"try { library() } catch (e) {}", "No such thing. "},
        {"foreign()", "Internal Exception."},
        {"strict(1)", "Wrong number of parameters"},
    });
    // Here the exception comes from the script's own toString, called while the native reads its
    // parameter, so the script can catch it.
    EXPECT_EQ(run("try { uMD5({toString() { throw 'mine'; }}) } catch (e) { e }"), "mine");
}

}  // namespace
