/*
 * Feeds inputs to a state machine whose rules are added singly or from a table, and checks its
 * states, end flag and error text.
 */
#include "kesbase/db/session/CStateMachine.h"

#include <gtest/gtest.h>

#include "tests/kesbase/db/Rows.h"

namespace {

TEST(CStateMachine, FollowsTheFirstRuleUntilAnEnd) {
    CStateMachine machine;
    machine.addRule("a", "go", "b", false);
    // Competes with the rule before it. Had this one won, "stop" would be refused below, as "c"
    // has no rules.
    machine.addRule("a", "go", "c", false);
    machine.addRule("b", "stop", "a", true);

    EXPECT_TRUE(machine.isInputAllowed("go"));
    EXPECT_FALSE(machine.input("Go", false));
    KesString error;
    machine.getLastError(error);
    EXPECT_EQ(error, "Cannot accept 'Go' in state 'a'.\n");

    EXPECT_TRUE(machine.input("go", false) && machine.input("stop", false) && machine.isInEndState());
    // The machine is back in "a", but having ended it takes nothing more until reset().
    EXPECT_FALSE(machine.isInputAllowed("go"));
    machine.reset();
    EXPECT_TRUE(machine.isInputAllowed("go"));
}

TEST(CStateMachine, TakesRulesFromATable) {
    CStateMachine machine;
    CKesMemTable narrow = test::tableOf({{"x", "go", "y"}});
    CKesMemTable rules = test::tableOf({{"a", "go", "b", "1"}});
    EXPECT_FALSE(machine.addRules(narrow));
    EXPECT_TRUE(machine.addRules(rules));
    // Loading a table enters no state; reset() does.
    EXPECT_EQ(machine.getCurrentState(), "");
    machine.reset();
    EXPECT_TRUE(machine.input("go", false) && machine.isInEndState());
    EXPECT_EQ(machine.getCurrentState(), "b");
}

}  // namespace
