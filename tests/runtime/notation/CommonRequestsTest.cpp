#include <gtest/gtest.h>

#include <string>

#include "runtime/datafiles/commands/ListCommands.h"
#include "tests/runtime/notation/support/MethodRuns.h"

namespace pardo::paths {
namespace {

/// Class Example with four class variables, which are the members of its group of variables, and a second class.
class CommonRequests : public test::MethodRuns {
protected:
    CommonRequests() { registerListCommands(); }

    std::string libraryText(std::string_view method) const override {
        return "class 5 Example\n"
               "    variables\n"
               "        Class variable result (Character 255) = \"\"\n"
               "        Class variable count (Long integer) = 5\n"
               "        Class variable label (Character 20) = \"box\"\n"
               "        Class variable rows (List)\n"
               "    method 0 0\n" +
               std::string(method) +
               "class 5 Other\n"
               "    method 0 0\n"
               "        Quit method\n";
    }
};

TEST_F(CommonRequests, AGroupsMembersBecomeListLines) {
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

TEST_F(CommonRequests, TheCommonPropertiesAnswerForAnyItem) {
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
