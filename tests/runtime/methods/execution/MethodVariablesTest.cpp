#include <gtest/gtest.h>

#include <string>

#include "runtime/methods/execution/ErrorHandlers.h"
#include "tests/runtime/notation/support/MethodRuns.h"

namespace pardo {
namespace {

/// Method 0 of class Example, built by the library builder in a process of its own, with two variables of its own.
class MethodVariables : public test::MethodRuns {
protected:
    std::string libraryText(std::string_view method) const override {
        return "class 5 Example\n"
               "    variables\n"
               "        Class variable result (Character 255) = \"\"\n"
               "        Class variable count (Long integer) = 0\n"
               "    method 0 0\n"
               "        Local variable first (Long integer)\n"
               "        Local variable second (Character 20)\n"
               "        Calculate second as 'two'\n" +
               std::string(method);
    }
};

TEST_F(MethodVariables, TheRunningMethodAddsAndRemovesVariablesOfItsOwnAndTheOthersKeepTheirValues) {
    const Case cases[] = {
        {"        Calculate first as 7\n"
         "        Calculate result as "
         "con($ivars.$add('extra',TypeInteger).$name,'/',$ivars.$findname('extra').$ident)\n"
         "        Calculate $ivars.extra as 40\n"
         "        Calculate result as con(result,'/',$ivars.extra+first,'/',second)\n",
         "extra/3/47/two"},
        // The place of a removed variable stays, so the next one added takes it and the others keep their numbers.
        {"        Calculate result as con($ivars.$remove($ivars.first.$ref),'/',second,'/',"
         "$ivars.$add('again',TypeCharacter,10).$ident,'/',$ivars.second.$ident)\n",
         "1/two/1/2"},
        {"        Calculate result as con($ivars.$add('second').$name,'/',$ivars.$add('').$name)\n", "/"},
    };
    expectResults(cases);
    EXPECT_EQ(dumped().find("extra"), std::string::npos) << "the stored method is as it was built";
}

TEST_F(MethodVariables, LocalVariablesStartWithTheirInitialValuesAndParametersWithWhatIsPassed) {
    // An initial value may read the variables before it and the parameters, and each run calculates it afresh; a
    // parameter keeps what it is passed.
    const Case cases[] = {
        {"        Local variable start (Long integer) = 7\n"
         "        Local variable label (Character 20) = con('n',start+1)\n"
         "        Local variable none (Long integer)\n"
         "        Calculate result as con(start,'/',label,'/',none)\n",
         "7/n8/0"},
        {"        Do method Example/1 (3)\n"
         "        Do method Example/1 (4)\n"
         "    method 1 1 Scaled\n"
         "        Parameter factor (Long integer) = 2\n"
         "        Local variable scaled (Long integer) = factor*10\n"
         "        Calculate result as con(result,factor,':',scaled,';')\n"
         "        Calculate scaled as 0\n",
         "3:30;4:40;"},
        // A handler's locals start so too, once it is given the error.
        {"        Install error handler Example/3\n"
         "        Calculate result as $vars.7.$name\n"
         "    method 3 3\n"
         "        Parameter number (Long integer)\n"
         "        Parameter text (Character 255)\n"
         "        Local variable seen (Character 30) = con('seen ',number)\n"
         "        Calculate result as seen\n"
         "        Continue after error\n",
         "seen 25207"},
    };
    expectResults(cases);
    globalErrorHandlers().clear();
}

/// Paths that stand for variables read and assign them as the variables themselves, again and again in a loop;
/// paths to anything else are taken as they are.
TEST_F(MethodVariables, PathsToVariablesReadAndAssignThemInLoopsAndOtherPathsAsBefore) {
    const Case cases[] = {
        {"        Local variable n (Long integer)\n"
         "        Calculate first as 0\n"
         "        For n from 1 to 100 step 1\n"
         "            Calculate $ivars.first as $ivars.first+$ivars.n*2\n"
         "        End for\n"
         "        Calculate result as first\n",
         "10100"},
        {"        Calculate first as 5\n"
         "        Calculate $cclass.$vars.result as con($ivars.first.$name,'/',$ivars.second,'/',$ivars.first*3)\n",
         "first/two/15"},
        // A variable added by a method is found by its path as soon as it is there.
        {"        Calculate result as $ivars.$add('late',TypeInteger).$name\n"
         "        Calculate $ivars.late as 4\n"
         "        Calculate $ivars.late as $ivars.late*$ivars.late\n"
         "        Calculate result as con(result,'=',$ivars.late)\n",
         "late=16"},
    };
    expectResults(cases);
}

/// Loops of calculations whose items and targets are paths to variables give what the same lines give when a line on
/// text after them keeps the loop in the line loop, and what the loop's rules say.
TEST_F(MethodVariables, LoopsThroughPathsToVariablesGiveWhatTheLineLoopGives) {
    struct Loop {
        const char* body;
        const char* result;
    };
    const Loop loops[] = {
        {"            Calculate $ivars.first as $ivars.first+$ivars.n*2\n", "10100/0"},
        // The class's variable through the class of the running method, and a sum that leaves the integers.
        {"            Calculate $cclass.$vars.count as $cclass.$vars.count+$ivars.n\n"
         "            Calculate $ivars.big as $ivars.n+2147483600\n",
         "5050/2147483700"},
        // Division by zero gives the huge number, and mod() by zero zero.
        {"            Calculate $ivars.big as $ivars.big+$ivars.n/0+mod($ivars.n,0)\n", "0/1e102"},
        // A variable reached through its path and by its name is one item, which both lines assign in turn.
        {"            Calculate $ivars.first as $ivars.first+$ivars.n\n"
         "            Calculate first as mod(first*3,1000)+$ivars.n\n",
         "800/0"},
        // The loop's variable moved through its path.
        {"            Calculate $ivars.n as $ivars.n+1\n"
         "            Calculate first as first+$ivars.n\n",
         "2550/0"},
    };
    enum class Run { ByItself, LineByLine };
    for (const Run mode : {Run::ByItself, Run::LineByLine}) {
        std::vector<Case> cases;
        for (const Loop& loop : loops)
            cases.push_back(
                {"        Local variable n (Long integer)\n"
                 "        Local variable big (Number)\n"
                 "        Calculate first as 0\n"
                 "        For n from 1 to 100 step 1\n" +
                     std::string(loop.body) + (mode == Run::LineByLine ? "            Calculate second as 'x'\n" : "") +
                     "        End for\n"
                     "        Calculate result as con(first+count,'/',big)\n",
                 loop.result});
        expectResults(cases);
    }
}

}  // namespace
}  // namespace pardo
