/*
 * Runs small JavaScript programs inside an EXECUTOR component and compares what they compute, or
 * how they fail, with fixed expectations. The fixture wraps a step into a complete program file
 * and hands its path to the project helpers, which send orders through the component into a sink.
 * Values therefore come back as rows of the sink, and misuse comes back as the error text of a
 * failed run. The program file is rewritten for each program, so one run has to end before the
 * next program is written.
 */
#include "ScriptProject.h"
#include "tests/support/Files.h"

namespace {

using namespace test;
using testing::HasSubstr;

/// A script program that takes one step, in which `input` and `output` are its ports.
class ScriptObjects : public testing::Test {
protected:
    // Returns the parameter that names the file, not the script text. `prepared` is a JavaScript
    // expression, so "false" gives a prepare() that refuses. The closing brace follows `step`
    // directly, so a step that ends in a line comment would swallow it.
    std::string program(const std::string& step, const std::string& prepared = "true") {
        writeFile(m_folder / "program.js",
                  "function bind() { return false; }\n"
                  "function prepare() { return " +
                      prepared +
                      "; }\n"
                      "function step() { const [input] = me.input, [output] = me.output;\n" +
                      step + "}");
        return xml::parameter("ScriptFile", m_folder / "program.js");
    }

    /// The values of expressions, in which `block` is an input block of three orders and `own` a new MemTable.
    void expectValues(std::initializer_list<std::pair<std::string, Cell>> cases) {
        // One step evaluates all the cases in turn, so block, table and the ports keep what
        // earlier cases did to them. Just `own` starts afresh before each case.
        std::string step = "const block = input.pop(), answers = output.pop(), table = answers.getTable(); let own;";
        Rows expected;
        for (const auto& [expression, value] : cases) {
            // Column 0 and row table.rows address the row after the last, so each value adds a
            // row. The parentheses let a case be a comma expression, whose last operand is the
            // value stored.
            step += "own = new MemTable; table.setValue(0, table.rows, (" + expression + "));\n";
            expected.push_back({value});
        }
        EXPECT_EQ(resultOf("EXECUTOR", program(step + "output.push(answers);"), 3, {"value"}), expected);
    }

    TempDir m_folder;
};

TEST_F(ScriptObjects, DescribeTheComponentAndItsPorts) {
    // Arrays arrive as their elements joined by commas, in which null is empty. The case that
    // calls input.pop() again finds no second block, hence the gap in "0,noname,,true", and the
    // end of data shows after that.
    expectValues({
        {"[me.name, me.state, me.input.length, me.input === me.input, me.indo.length]", "script,Undefined,1,true,1"},
        {"me.getOption('ProcessBlock') + me.getOption('nothing') + me.options.BLOCKSIZE", "0null1000"},
        {"[input.refname, input.connected, input.empty, input.error, output.endOfData]", "SRC,true,true,false,false"},
        {"new Port('dst').refname + new Option('Debug').size + new Option('Script').size", "DSTtruefalse"},
        {"[block.table, answers.name, input.pop(), input.endOfData]", "0,noname,,true"},
        {"state(2.5), popup('title', 'text'), info('100%'), sleep(1.9)", "undefined"},
    });
}

TEST_F(ScriptObjects, ReadAndWriteTables) {
    // Cells are addressed column first: setValue(1, 0, ...) on an empty table makes two columns
    // and one row. Reading outside the table yields an empty value and does not enlarge it. After
    // clear() the two columns remain, and col_2 has index 1 because the generated names count from
    // 1.
    expectValues({
        {"[block.getTable().type, table.type, block.getView().name, block.getMemTable().rows]", "View,MemTable,View,3"},
        {"own.setValue(1, 0, undefined), [own.rows, own.cols, own.isNull(0, 0), own.getValue(1, 0)]",
         "1,2,true,undefined"},
        {"own.setValue(0, 0, 'x'), [own.getValue(0, 5), own.getValue(7, 0), own.rows, own.cols]", ",,1,1"},
        {"own.setValue(0, 0, 'x'), own.setValue(0, 0, null), own.getValue(0, 0)", {}},
        {"own.copyRow(block.getView(), 0), own.getValue(1, 0) + own.isNull(2, 0)", "größefalse"},
        {"own.append(block.getTable()), own.getValue(2, 1) + own.rows", "12 €3"},
        {"own.resizeTable(2, 4), own.clear(), [own.cols, own.getColumnNoByName('col_2'), own.columns.length]", "2,1,2"},
    });
}

TEST_F(ScriptObjects, PassInputBlocksOn) {
    // peek() must leave the block in the queue, so the pop() after it has to yield a block with
    // the same number of rows. The block is pushed before it is recycled, and the sink must still
    // receive all 7500 orders in their sequence.
    const std::string step =
        "if (me.waitForInput() < 0) return false;"
        "const rows = input.peek().getTable().rows, block = input.pop();"
        "if (rows !== block.getTable().rows) throw 'another block';"
        "return output.push(block) && input.recycle(block);";
    EXPECT_EQ(resultOf("EXECUTOR", program(step), 7500), makeRows(7500, order));
}

TEST_F(ScriptObjects, RefuseMisuse) {
    // Each step runs in a project of its own, since the first error ends the run. The causes are
    // matched as parts of the message.
    const std::pair<const char*, const char*> cases[] = {
        {"me.state = 1", "Property is read-only"},
        {"me.inrow = [0]", "Property is read-only"},
        {"me.getOptionTable('Rule')", "This function(JSMe::getOptionTable) is not allowed."},
        {"new Component(4711)", "Invalid component handle."},
        {"new Port", "Parameter missing."},
        {"new Port('nothing')", "Invalid port identifier."},
        {"new Option(1)", "Invalid parameter list."},
        {"new Table(4711)", "Invalid table handle."},
        {"new Table().rows", "Wrong call to abstract parent class."},
        {"new DataObject().getTable()", "The dataobject is not available."},
        {"new MemTable().getValue('a', 0)", "Parameter 1 must be an integer (a)."},
        {"new MemTable().setValue(0, -1, 1)", "Parameter 2 must not be negative (-1)."},
        {"new MemTable().copyRow(1, 0)", "Parameter 1 must be an object."},
        {"new MemTable().append(me)", "Parameter 1 must be a table."},
        {"new MemTable().extra = 1", "Property is read-only"},
        {"SRC.id", "me.intab[0] holds no table."},
        {"input.recycle(null)", "Parameter is not an object."},
        {"input.setEndOfData(); input.peek()", "peek() returned NULL."},
        {"input.pop().getMemTable().clear()", "Rows that were received or pushed cannot be changed."},
        {"const b = output.pop(), t = b.getTable(); output.push(b); t.setValue(0, 0, 1)", "cannot be changed."},
        {"const b = input.pop(), t = b.getTable(); input.recycle(b); t.rows", "The dataobject is not available."},
    };
    for (const auto& [step, cause] : cases) EXPECT_THAT(errorOf("EXECUTOR", program(step)), HasSubstr(cause)) << step;
    EXPECT_THAT(errorOf("EXECUTOR", program("", "false")), HasSubstr("prepare() did not answer true"));
}

}  // namespace
