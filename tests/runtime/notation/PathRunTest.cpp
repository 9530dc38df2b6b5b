/*
 * Runs short methods whose lines use paths such as $vars.count and compares the text left in the
 * class variable result with the expected one. The fixture wraps each method in class Example,
 * whose variable order fixes the numbers the cases expect. Most cases join several answers with
 * con, which is evaluated from left to right, so an $assign inside it affects the values read
 * after it. Some tests also look at the dumped library text or the runtime error. Those that
 * change process-wide settings, hooks or handlers put them back at their end.
 */
#include <gtest/gtest.h>

#include <ranges>
#include <string>

#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/execution/ErrorHandlers.h"
#include "runtime/notation/RuntimeOptionsItem.h"
#include "runtime/shell/objects/AutomationHook.h"
#include "runtime/widgets/help/HelpManager.h"
#include "tests/runtime/notation/support/MethodRuns.h"

namespace pardo::paths {
namespace {

/// Method 0 of class Example with class variables of four types; the list commands fill the list.
class PathRun : public test::MethodRuns {
protected:
    // The methods below use Set current list, Define list and Add line to list, so these commands
    // are registered before a test builds its first method.
    PathRun() { registerListCommands(); }

    // The declaration order gives the variables their numbers: result 1, count 2, label 3, rows 4.
    // Adding or moving one changes expected texts throughout the tests. The method text comes
    // last, so a case can end method 0 and open further methods of the same class by writing their
    // headers itself.
    std::string libraryText(std::string_view method) const override {
        return "class 5 Example\n"
               "    variables\n"
               "        Class variable result (Character 255) = \"\"\n"
               "        Class variable count (Long integer) = 5\n"
               "        Class variable label (Character 20) = \"box\"\n"
               "        Class variable rows (List)\n"
               "    method 0 0\n" +
               std::string(method);
    }
};

TEST_F(PathRun, VariablesAreReadAndAssignedThroughTheirGroups) {
    // A group finds a member by name or by number, so $vars.1 is result, the first one declared. A
    // path that ends at a variable gives its value; a further $name gives the name of the item
    // instead.
    const Case cases[] = {
        {"        Calculate result as $vars.count\n", "5"},
        {"        Calculate result as $root.$vars.label\n", "box"},
        {"        Calculate $vars.count as $vars.count+1\n"
         "        Calculate result as count\n",
         "6"},
        {"        Calculate result as con($vars.label.$name,'/',$vars.1.$name,'/',$root.$vars.$name)\n",
         "label/result/$vars"},
        {"        Calculate result as $vars.$findname('label')\n", "box"},
    };
    expectResults(cases);
}

TEST_F(PathRun, APathReadAgainAfterAChangeNamesTheSameVariable) {
    // In the first case the same compiled path is read in two rounds of the loop, and the class
    // takes the name Example1 between them. In the second, the 1 in the middle of box1box is the
    // answer of $assign, so the path is read once before and once after the renaming.
    const Case cases[] = {
        {"        Calculate result as ''\n"
         "        For count from 1 to 2 step 1\n"
         "            Calculate result as con(result,$root.$vars.label,'/')\n"
         "            Calculate $cclass.$name as con('Example',count)\n"
         "        End for\n",
         "box/box/"},
        // The class is renamed while the calculation reads the path.
        {"        Calculate result as con($root.$vars.label,$cclass.$name.$assign('Renamed'),$root.$vars.label)\n",
         "box1box"},
    };
    expectResults(cases);
}

TEST_F(PathRun, ComputedSegmentsAreEvaluatedAtEachUse) {
    // The text in brackets is calculated and joined to the fixed text around it before the name is
    // looked up. With label holding box, mid(label,2,1) gives o, so c[...]unt becomes count and
    // reads 5.
    const Case cases[] = {
        {"        Calculate label as 'count'\n"
         "        Calculate result as $vars.[label]\n",
         "5"},
        {"        Calculate result as $vars.c[mid(label,2,1)]unt\n", "5"},
        {"        Calculate label as 'count'\n"
         "        Calculate $vars.[label] as 9\n"
         "        Calculate result as count\n",
         "9"},
        {"        Calculate label as 'count'\n"
         "        Calculate result as $vars.[``label]\n",
         "5"},
        {"        Calculate result as $vars.$findname('label').$name\n", "label"},
        {"        Calculate result as $vars.$first().$name\n", "result"},
        {"        Calculate result as con($constants.TypeCharacter,'/',$constants.$findname('typenumber').$desc)\n",
         "TypeCharacter/A number with decimal places"},
    };
    expectResults(cases);
}

TEST_F(PathRun, AListVariableAnswersTheListsProperties) {
    const std::string filled =
        "        Set current list rows\n"
        "        Define list {count,label}\n"
        "        For count from 1 to 3 step 1\n"
        "            Add line to list\n"
        "        End for\n";
    // The list has three lines and two columns. A current line of 9 is beyond the three lines, so
    // the earlier 2 stays. A $linemax of 1 is below the lines already there, so it ends at 3 and
    // no line is lost. The variable count holds no list, and both list properties read empty from
    // it.
    const Case cases[] = {
        {filled + "        Calculate result as con(rows.$linecount,'/',rows.$colcount,'/',rows.$fixedstore)\n",
         "3/2/1"},
        {filled + "        Calculate result as con(rows.$linecount*2,'/',$vars.rows.$linecount)\n", "6/3"},
        {filled + "        Calculate rows.$currentline as 2\n"
                  "        Calculate rows.$linemax as 10\n"
                  "        Calculate rows.$currentline as 9\n"
                  "        Calculate result as con(rows.$currentline,'/',rows.$linemax)\n",
         "2/10"},
        {filled +
             "        Calculate rows.$linemax as 1\n"
             "        Calculate result as con(rows.$linemax,'/',rows.$linecount.$canassign,rows.$linemax.$canassign)\n",
         "3/01"},
        {"        Calculate result as con(count.$linecount,'/',count.$colcount)\n", "/"},
    };
    expectResults(cases);
}

TEST_F(PathRun, AListsCellsAndColumnsAreItemsBelowItsVariable) {
    const std::string filled =
        "        Set current list rows\n"
        "        Define list {count,label}\n"
        "        For count from 1 to 3 step 1\n"
        "            Calculate label as con('l',count)\n"
        "            Add line to list\n"
        "        End for\n";
    const Case cases[] = {
        {filled + "        Calculate result as con(rows.C1R2,'/',rows.r3c2,'/',$vars.rows.R1C2,'/',rows.C2R1.$name)\n",
         "2/l3/l1/C2R1"},
        {filled + "        Calculate result as con(rows.$cols.1.$name,'/',rows.$cols.$findname('label').$ident,'/',"
                  "rows.$cols.$next(rows.$cols.$first()).$name,'/',rows.$cols.2.$coltype)\n",
         "count/2/label/TypeCharacter"},
        {filled +
             "        Calculate result as rows.C1R2.$assign(20)\n"
             "        Calculate result as con(result,'/',rows.C1R2,'/',rows.C1R2.$canassign,'/',rows.$linecount)\n",
         "1/20/1/3"},
        // A new column drops the lines, as defining a list does.
        {filled +
             "        Calculate result as rows.$cols.$add('result').$name\n"
             "        Calculate result as con(result,'/',rows.$colcount,'/',rows.$cols.3.$ident,'/',rows.$linecount)\n",
         "result/3/3/0"},
        {filled +
             "        Calculate result as con(rows.$cols.$add('nothing known',4).$name,'/',rows.$cols.3.$collength)\n",
         "C3/4"},
    };
    expectResults(cases);
}

TEST_F(PathRun, VariablesAreAddedAndRemovedThroughTheirGroupAndTheOthersKeepTheirValues) {
    // The running method keeps its values while the definitions change, which is why count still
    // reads 7. A name already in use and an empty name are both refused, and the $name of such an
    // answer is empty. Removing label leaves place 3 empty: count keeps its number, $next goes
    // from count straight to rows, and removing label a second time answers 0.
    const Case cases[] = {
        {"        Calculate count as 7\n"
         "        Calculate result as con($cclass.$vars.$add('extra',TypeInteger).$name,'/',"
         "$cclass.$vars.$findname('extra').$ident,'/',count)\n",
         "extra/5/7"},
        {"        Calculate result as con($cclass.$vars.$add('label').$name,'/',$cclass.$vars.$add('').$name)\n", "/"},
        // The places after a removed variable keep their numbers; the group passes over the empty place.
        {"        Calculate count as 7\n"
         "        Calculate result as con($vars.$remove($vars.label.$ref),'/',count,'/',"
         "$vars.$next($vars.count.$ref).$name,'/',$vars.$remove($vars.label.$ref))\n",
         "1/7/rows/0"},
    };
    expectResults(cases);
    EXPECT_EQ(run("        Calculate result as con($cclass.$vars.$add('later',TypeDate,0,3).$name,'/',"
                  "$libvars.$add('shared',TypeInteger).$name,'/',$libvars.$findname('shared').$ident)\n"),
              "later/shared/1");
    // The added variables belong to the library and not just to the run, so they must appear when
    // it is written out as text. The library had no variables of its own before, so shared got
    // number 1.
    const std::string text = dumped();
    EXPECT_NE(text.find("later"), std::string::npos) << text;
    EXPECT_NE(text.find("shared"), std::string::npos) << text;
}

TEST_F(PathRun, AVariablesDefinitionIsReadAndChangedThroughItsItem) {
    // A path that ends at a variable reads its value, so the definition is a separate item reached
    // through $window. There $name, $deflength and $desc can be changed; each $assign answers 1
    // when the change is made and 0 when it is refused.
    const Case cases[] = {
        {"        Calculate result as con($vars.count.$window.$name,'/',$vars.label.$window.$objtype,'/',"
         "$vars.label.$window.$deflength,'/',$vars.label.$window.$name.$canassign)\n",
         "count/TypeCharacter/20/1"},
        // A name that another variable has is refused.
        {"        Calculate result as con($vars.count.$window.$name.$assign('label'),'/',"
         "$vars.label.$window.$deflength.$assign(30),'/',$vars.label.$window.$deflength,'/',"
         "$vars.count.$window.$desc.$assign('How many'),'/',$vars.count.$window.$desc)\n",
         "0/1/30/1/How many"},
    };
    expectResults(cases);
    EXPECT_EQ(run("        Calculate result as $vars.count.$window.$name.$assign('total')\n"), "1");
    // Renaming changes the name alone; the type and the initial value 5 are written out as before.
    EXPECT_NE(dumped().find("        Class variable total (Long integer) = 5\n"), std::string::npos) << dumped();
}

TEST_F(PathRun, RuntimeOptionsReadAndSetTheProcessSettings) {
    // A run flag is either on or off: assigning 5 to $runflag2 reads back as 1, and $runflag1
    // stays 0. The third digit of 100 is the answer for $runtime itself, which cannot be assigned.
    const Case cases[] = {
        {"        Calculate result as con($runtime.$decimalsep,'/',$root.$runtime.$pathsep)\n", "46/46"},
        {"        Calculate $runtime.$runflag2 as 5\n"
         "        Calculate result as con($runtime.$runflag2,$runtime.$runflag1,$runtime.$canassign)\n",
         "100"},
        {"        Calculate result as con($runtime.$ignored1,$runtime.$spare.$canassign,$runtime.$name)\n",
         "10$runtime"},
    };
    expectResults(cases);
    // The flags belong to the process and outlive the test's library, so they are cleared for the
    // tests that follow.
    runtimeFlags() = {};
}

TEST_F(PathRun, RuntimeOptionsShowTheHelpLineAndSetItsFont) {
    // The first case expects the help line to be hidden at the start: 0, then 1 from $assign, then
    // 1 as the new state. The later cases do not hide it again, and the check after them relies on
    // that.
    const Case cases[] = {
        {"        Calculate result as con($runtime.$helpshown,$runtime.$helpshown.$assign(1),$runtime.$helpshown,'/',"
         "$runtime.$helpfont.$canassign)\n",
         "011/1"},
        {"        Calculate result as con($runtime.$helpfont.$assign('Arial;10'),'/',$runtime.$helpfont)\n",
         "1/Arial;10"},
        // The face is cut to 27 characters and the size is 8 without one.
        {"        Calculate result as con($runtime.$helpfont.$assign('A face longer than twenty-seven letters'),'/',"
         "$runtime.$helpfont)\n",
         "1/A face longer than twenty-s;8"},
        // An empty text brings the standard font back.
        {"        Calculate result as con($runtime.$helpfont.$assign(''),'/',$runtime.$helpfont)\n",
         "1/" + std::string(resourceText(TextId{29000}))},
    };
    expectResults(cases);
    EXPECT_TRUE(HelpManager::instance().isHelpLineShown());
    EXPECT_EQ(run("        Calculate result as con($runtime.$helpshown.$assign(0),$runtime.$helpshown)\n"), "10");
    EXPECT_FALSE(HelpManager::instance().isHelpLineShown());
    // The help manager is one shared instance, so the font and the help line state set here would
    // otherwise reach later tests.
    HelpManager::instance().reset();
}

TEST_F(PathRun, TheAutomationSwitchOpensTheInterfaceOrStaysOffWithTheRefusal) {
    AutomationHook& hook = AutomationHook::install(false, "7.0");
    EXPECT_EQ(run("        Calculate result as con($runtime.$automation.$assign(1),$runtime.$automation)\n"), "11");
    EXPECT_TRUE(hook.isOpen());
    EXPECT_EQ(run("        Calculate result as con($runtime.$automation.$assign(0),$runtime.$automation)\n"), "10");
    EXPECT_FALSE(hook.isOpen());

    // Without an interface the switch stays off and the refusal is the runtime error.
    AutomationHook::Texts none = AutomationHook::Texts::fromResources();
    // An empty present text stands for a machine without the interface. The refusal text is kept,
    // since the loop looks for it in the runtime error. Just asking $canassign raises the error
    // too, so a method can meet it without trying to turn the switch on.
    none.present.clear();
    AutomationHook::install(false, "7.0", none);
    for (const std::string_view asked : {"$assign(1)", "$canassign"}) {
        EXPECT_EQ(run("        Calculate result as $runtime.$automation." + std::string(asked) + "\n"), "0") << asked;
        EXPECT_EQ(currentRuntimeError().number, 8917);
        EXPECT_NE(currentRuntimeError().text.find(none.refusal), std::string::npos) << currentRuntimeError().text;
    }
    EXPECT_EQ(run("        Calculate result as $runtime.$automation\n"), "0");
    AutomationHook::uninstall();
}

TEST_F(PathRun, AnotherProcessReadsThePathsBackAsTheyWereWritten) {
    // The first entry is only the beginning of its line, up to the computed part; the method gets
    // that line in full and takes the other entries from the second on. The lines are built but
    // not run, so x.y.z can stand here although the class has nothing of that name.
    const std::string lines[] = {
        "Calculate result as $vars.c[mid(",
        "Calculate result as $runtime.$pathsep.$canassign",
        "Calculate result as $vars.1.$name",
        "Calculate result as x.y.z",
    };
    std::string method = "        Calculate result as $vars.c[mid(label,2,1)]unt\n";
    for (const std::string& line : lines | std::views::drop(1)) method += "        " + line + "\n";
    ASSERT_TRUE(build(method));
    const std::string text = dumped();
    for (const std::string& line : lines) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

TEST_F(PathRun, AnEscapedComputedNameCannotBeEndedByItsValue) {
    // The value would close the escape early and open another, still naming count; it names nothing instead.
    const std::string method =
        "        Calculate label as con('count``',chr(31),'``',chr(31))\n"
        "        Calculate result as $vars.[``label]\n";
    // The value has 11 characters and fits the 20 of label, so it reaches the path uncut. A
    // computed name that matches nothing gives an empty value and no reported error.
    setRuntimeError(0);
    EXPECT_EQ(run(method), "");
    EXPECT_EQ(reports.errors, "");
}

TEST_F(PathRun, AMissingMemberRaisesTheRuntimeError) {
    // The error number outlasts a method, so it is cleared first; what is checked below then comes
    // from this run. The class has four variables, so 7 is free, and the message names both the
    // whole path and the segment where it stopped.
    setRuntimeError(0);
    EXPECT_EQ(run("        Calculate result as $vars.7.$name\n"), "");
    EXPECT_EQ(currentRuntimeError().number, 25207);
    EXPECT_EQ(currentRuntimeError().text,
              "The path $vars.7.$name cannot be followed at 7: The group has no member of this number.");
}

TEST_F(PathRun, AfterAPathThatCannotBeFollowedTheMethodGoesOnUnlessAHandlerTakesTheError) {
    // A number missing in the path itself raises the error, while $findident(7) simply finds
    // nothing and its $name reads empty. In the last case the failing line does not store its
    // empty value once the handler has run; otherwise the text 'handled 25207/' would be lost
    // before 'after' is added.
    const Case cases[] = {
        // The value reads empty and the method goes on with its next line, which still sees the error.
        {"        Calculate result as $vars.7.$name\n"
         "        Calculate result as con(result,'after ',#ERRCODE)\n",
         "after 25207"},
        // An assignment through such a path is not made.
        {"        Calculate $vars.7 as 3\n"
         "        Calculate result as con(#ERRCODE,'/',$vars.$findident(7).$name,'/',count)\n",
         "25207//5"},
        // A handler takes the error first; the method goes on after the line when the handler says so.
        {"        Install error handler Example/3\n"
         "        Calculate result as $vars.7.$name\n"
         "        Calculate result as con(result,'after')\n"
         "    method 3 3\n"
         "        Calculate result as con('handled ',#ERRCODE,'/')\n"
         "        Continue after error\n",
         "handled 25207/after"},
    };
    expectResults(cases);
    // An installed handler stays registered after its method ends, so the list is emptied before
    // another test raises an error.
    globalErrorHandlers().clear();
}

TEST_F(PathRun, AGroupsMembersBecomeListLines) {
    const Case cases[] = {
        // One line for each member; the columns take the types of the first member's values.
        {"        Calculate rows as $cclass.$vars.$makelist($cobj.$name,$cobj.$ident)\n"
         "        Calculate result as con(rows.$linecount,'/',rows.$colcount,'/',rows.C1R2,'/',rows.C2R3)\n",
         "4/2/count/3"},
        // Only as many columns are set as the list has.
        {"        Calculate rows as $cclass.$vars.$makelist($cobj.$name)\n"
         "        Calculate result as con($cclass.$vars.$appendlist(rows,$cobj.$ident,'extra'),'/',rows.$linecount,'/',"
         "rows.$colcount,'/',rows.C1R5)\n",
         "1/8/1/1"},
        {"        Calculate rows as $cclass.$vars.$makelist($cobj.$name)\n"
         "        Calculate result as con($cclass.$vars.$insertlist(rows,2,$cobj.$name),'/',rows.$linecount,'/',"
         "rows.C1R2,'/',rows.C1R5,'/',rows.C1R6)\n",
         "1/8/result/rows/count"},
        // Method 53 counts the members; a variable that holds no list takes no lines.
        {"        Calculate result as con($cclass.$vars.$sendall(),'/',$cclass.$vars.$appendlist(count,$cobj.$name))\n",
         "4/0"},
    };
    expectResults(cases);
}

TEST_F(PathRun, TheCommonPropertiesAnswerForAnyItem) {
    // A method named without parentheses is not called but is an item itself, so $makelist.$type
    // and $appendlist.$minargs describe the method. With parentheses it is carried out: $class()
    // climbs from the variable to Example, but from $libs there is no class above, and the empty
    // object it answers shows as 0.
    const Case cases[] = {
        {"        Calculate result as con($cclass.$vars.count.$ref.$type,'/',$cclass.$vars.$makelist.$type,'/',"
         "$cclass.$vars.count.$class.$subtype,'/',$cclass.$vars.count.$name.$length,'/',"
         "$cclass.$vars.count.$desc.$length)\n",
         "TypeObject/TypeList/11/255/10000000"},
        {"        Calculate result as "
         "con($cclass.$vars.$appendlist.$minargs,'/',$cclass.$vars.$appendlist.$maxargs,'/',"
         "$cclass.$vars.count.$propertyat.$minargs,'/',$cclass.$vars.$isgroup,'/',$cclass.$vars.count.$isgroup)\n",
         "1/999/1/1/0"},
        {"        Calculate result as con($cclass.$vars.count.$name.$cando,'/',$cclass.$vars.count.$ident.$cando,'/',"
         "$cclass.$vars.$makelist.$cando,'/',$cclass.$vars.count.$assign.$cando)\n",
         "1/0/1/1"},
        // The enclosing class is found up the chain; with no instance above, the answer is an empty object.
        {"        Calculate result as con($cclass.$vars.count.$class().$name,'/',$cclass.$vars.count.$instance(),'/',"
         "$root.$libs.$class(),'/',$cclass.$vars.count.$ref(1))\n",
         "Example/0/0/0"},
        // A variable's definition is its property 19; the compiler asks it for its arguments without record contexts.
        {"        Calculate result as $cclass.$vars.count.$window().$name\n", "count"},
    };
    expectResults(cases);
}

}  // namespace
}  // namespace pardo::paths
