/*
 * Checks how rows travel from producers over connections to consumers. The Flow tests build whole
 * projects from sources, sinks and custom steps, run them and compare what the sinks collected.
 * The Ports tests leave components out and drive one connection directly, to pin down when a push
 * waits, what wakes a waiting pop and when a table may be used again. Where several threads feed
 * one sink, rows are sorted before comparing because their arrival order is not fixed.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <future>

#include "kesbase/foundation/core/KesException.h"
#include "tests/support/Subprocess.h"
#include "tests/tessnode/support/TestProject.h"

namespace QRNClasses {
namespace {

using namespace test;

// Rows 0, 7, 14 and so on get an empty Cell in place of text, so missing values travel along with
// the non-ASCII ones.
Rows numbered(size_t count, const std::string& tag = "") {
    return makeRows(count, [&](size_t n) { return Row{tag + std::to_string(n), n % 7 ? Cell("größe") : Cell()}; });
}

const Names kColumns = {"id", "text"};

// One step of a component that forwards whatever arrives at its inputs to output 1. A null block
// means there is nothing more to read; that, or a refused push, returns false and ends the
// component.
bool passOn(CComponent& self) {
    const auto [port, block] = self.readAnyBlock();
    return block && self.pushBlock(1, *block);
}

Rows sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

Rows joined(Rows first, const Rows& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(Flow, EveryConsumerOfAnOutputSeesTheRowsThroughItsOwnColumns) {
    for (const size_t count : kRowCounts) {
        const Rows rows = numbered(count);
        TestProject project;
        project.source("from", kColumns, rows).sink("same", kColumns).sink("swapped", kColumns);
        project.sink("narrow", {"id"}).sink("wide", {"id", "text", "more"});
        project.connect("from", "same").connect("from", "narrow").connect("from", "wide");
        // Columns count from 1. The source has no column 9, so the third MAP must be ignored and
        // must not overwrite what the second one put into column 1.
        project.connect("from", "swapped", R"(<MAP FROM="1" TO="2"/><MAP FROM="2" TO="1"/><MAP FROM="9" TO="1"/>)");
        ASSERT_TRUE(project.run()) << project.error();

        EXPECT_EQ(project.collected("same"), rows);
        EXPECT_EQ(project.collected("swapped"), makeRows(count, [&](size_t n) { return Row{rows[n][1], rows[n][0]}; }));
        EXPECT_EQ(project.collected("narrow"), makeRows(count, [&](size_t n) { return Row{rows[n][0]}; }));
        // A consumer column that the source cannot fill arrives as an empty cell, while the narrow
        // sink simply does not see the surplus one.
        EXPECT_EQ(project.collected("wide"), makeRows(count, [&](size_t n) {
                      return Row{rows[n][0], rows[n][1], {}};
                  }));
    }
}

TEST(Flow, FanInAndADiamondLoseNoRow) {
    constexpr int kRepetitions = 20;
    const Rows left = numbered(2500, "l");
    const Rows right = numbered(1, "r");
    // Thread timing differs from run to run, so one pass could miss a lost row. In each pass the
    // left rows arrive twice, through up and through down, and right adds one: 2 * 2500 + 1 =
    // 5001.
    for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        TestProject project;
        project.source("left", kColumns, left).source("right", kColumns, right).sink("all", kColumns);
        project.custom("up", xml::input("up_in", kColumns) + xml::output("up_out", kColumns), passOn);
        project.custom("down", xml::input("down_in", kColumns) + xml::output("down_out", kColumns), passOn);
        project.connect("left", "up_in").connect("left", "down_in");
        project.connect("up_out", "all").connect("right", "all").connect("down_out", "all");
        ASSERT_TRUE(project.run()) << project.error();
        ASSERT_EQ(sorted(project.collected("all")), sorted(joined(joined(left, left), right)));
    }
}

TEST(Flow, ABlockThatIsPassedOnIsCopiedOnlyWhenItsColumnsChange) {
    for (const bool remapped : {false, true}) {
        // Each address is written by one component and read after run() has returned. The tables
        // may be gone by then, so the pointers serve for comparison and must not be dereferenced.
        const CKesMemTable* before = nullptr;
        const CKesMemTable* after = nullptr;
        TestProject project;
        project.source("from", kColumns, {{"a", "b"}});
        project.custom("middle", xml::input("in", kColumns) + xml::output("out", kColumns), [&](CComponent& self) {
            const Block block = self.readBlock(1);
            // Taken behind the connection that carries the MAP, so a difference from after arises
            // while middle passes the block on, not on the way into middle.
            before = block->getMemTable();
            EXPECT_TRUE(self.pushBlock(1, *block));
            return false;
        });
        project.custom("last", xml::input("to", kColumns), [&](CComponent& self) {
            const Block block = self.readBlock(1);
            after = block->getMemTable();
            // With column 1 mapped to column 2, nothing fills the first column, and the row
            // arrives as an empty cell followed by "a".
            EXPECT_EQ(rowsOf(*block->getTable()), (remapped ? Rows{{{}, "a"}} : Rows{{"a", "b"}}));
            return false;
        });
        project.connect("from", "in", remapped ? R"(<MAP FROM="1" TO="2"/>)" : "").connect("out", "to");
        ASSERT_TRUE(project.run()) << project.error();
        EXPECT_EQ(before != after, remapped);
    }
}

TEST(Flow, AConsumerThatLeavesOrIgnoresAPortHoldsNobodyUp) {
    // Must stay well above what one connection holds. With few rows the source could finish
    // without ever having to wait for a port that nobody reads, and the test would prove nothing.
    const Rows rows = numbered(20'000);
    TestProject project;
    project.source("from", kColumns, rows).sink("all", kColumns);
    project.custom("leaves", xml::input("early", kColumns), [](CComponent&) { return false; });
    project.custom("ignores", xml::input("read", kColumns) + xml::input("unread", kColumns),
                   [](CComponent& self) { return self.consumeBlock([](CKesTableView&) { return true; }); });
    for (const char* port : {"early", "unread", "read", "all"}) project.connect("from", port);
    ASSERT_TRUE(project.run()) << project.error();
    EXPECT_EQ(project.collected("all"), rows);
}

/// An output port joined to an input port, without components.
class Ports : public testing::Test {
protected:
    Ports() {
        m_out.setDirection(PortDirection::Output);
        m_in.setDirection(PortDirection::Input);
        m_connection.connect(&m_out, &m_in);
    }

    // Takes a table from the output port and sends it straight back as a block. The result turns
    // false once the connection is released, which is what ends the producer's loop below.
    bool pushOne() { return m_out.push(*m_out.pop()); }

    CPort m_out;
    CPort m_in;
    // Declared after the ports it joins: members are destroyed in reverse order, so the connection
    // goes before the ports it points to.
    CConnection m_connection;
};

TEST_F(Ports, AFullConnectionMakesTheProducerWaitUntilABlockIsTakenOrItIsReleased) {
    std::atomic<int> pushed = 0;
    auto producer = std::async(std::launch::async, [&] {
        while (pushOne()) ++pushed;
    });
    // Three blocks fit and the fourth push waits. Taking one block lets exactly that push through,
    // and the fifth then waits until the release makes it fail, so the count ends at 4.
    ASSERT_TRUE(eventually([&] { return pushed == 3; }));
    EXPECT_TRUE(m_in.pop());
    ASSERT_TRUE(eventually([&] { return pushed == 4; }));
    m_in.releaseConnections();
    producer.get();
    EXPECT_EQ(pushed, 4);
    // Three blocks were still queued at the release; they are dropped and not delivered.
    EXPECT_FALSE(m_in.pop());
}

TEST_F(Ports, TheEndOfDataWakesAWaitingConsumer) {
    auto consumer = std::async(std::launch::async, [&] { return m_in.pop() != nullptr; });
    // This may happen before or after the consumer begins to wait. Both orders must give it a null
    // block, otherwise get() would hang.
    m_out.setEndOfData();
    EXPECT_FALSE(consumer.get());
}

TEST_F(Ports, ATableIsReusedOnlyAfterItsLastReaderLetGo) {
    ASSERT_TRUE(pushOne());
    // A peeked block stays in the queue, so peeked and taken share one table.
    Block peeked = m_in.peek();
    Block taken = m_in.pop();
    const CKesMemTable* table = taken->getMemTable();
    EXPECT_TRUE(m_in.recycle(std::move(taken)));
    // Recycling succeeded, but peeked still holds the table, so the producer is given a new one,
    // recognisable by its name "noname".
    const Block second = m_out.pop();
    EXPECT_EQ(second->getName(), "noname");

    peeked.reset();
    Block third = m_out.pop();
    EXPECT_EQ(third->getName(), "recycled");
    EXPECT_EQ(third->getMemTable(), table);
    // This block came from the output port and was not read through m_in, which refuses to take it
    // back.
    EXPECT_THROW(m_in.recycle(std::move(third)), KesException);
}

TEST(Port, FindsTheLastColumnOfANameWithOrWithoutItsQualifier) {
    CPort port;
    port.setProperty("REF", "IN1");
    for (const char* name : {"A", "B", "A"}) port.mapColumn(name);
    // The columns are numbered A=1, B=2, A=3, and the later A wins. Names are case-sensitive here,
    // and a qualifier is stripped even when it is repeated, as in IN1.IN1.B.
    EXPECT_EQ(port.getColumnNumber("A"), 3U);
    EXPECT_EQ(port.getColumnNumber("a"), std::nullopt);
    EXPECT_EQ(port.getQualifiedColumnNumber("IN1.IN1.B"), 2U);
    EXPECT_THROW(port.getColumnName(4), KesException);
    EXPECT_THROW(port.pop(), KesException);
}

}  // namespace
}  // namespace QRNClasses
