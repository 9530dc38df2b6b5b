#include <gtest/gtest.h>

#include <string>

#include "tests/runtime/notation/support/MethodRuns.h"
#include "tests/runtime/notation/support/OneLibrary.h"

namespace pardo::paths {
namespace {

/// Method 1 of Source assigns its class's second variable through a path, which stores the variable by number. Target
/// has a variable of its own, so the variables that come with a copied method take other numbers there.
class MethodCopy : public test::MethodRuns {
protected:
    std::string libraryText(std::string_view method) const override {
        return "library variables\n"
               "    Library variable seen (Long integer) = 0\n" +
               exampleClass(method) +
               "class 5 Source\n"
               "    variables\n"
               "        Class variable first (Long integer) = 1\n"
               "        Class variable second (Long integer) = 2\n"
               "    method 0 0\n"
               "        Quit method\n"
               "    method 1 1 Put\n"
               "        Calculate seen as $cclass.$vars.second.$assign(70)\n"
               "class 5 Target\n"
               "    variables\n"
               "        Class variable own (Long integer) = 3\n"
               "    method 0 0\n"
               "        Quit method\n"
               "    method 1 1 Put\n"
               "        Quit method\n"
               "    method 2 2 Show\n"
               "        Calculate seen as "
               "con(own,$cclass.$vars.$findname('first'),$cclass.$vars.$findname('second'))\n";
    }
    void libraryOpen(Library* library) override { application.library = library; }

    test::OneLibrary application;
    Service<ApplicationLayer>::Scope applicationInstalled{application};
};

const std::string kTarget = "$clib.$classes.Target.$methods.1";
const std::string kSource = "$clib.$classes.Source.$methods.1";

TEST_F(MethodCopy, AMethodTakesAnotherWithItsVariablesAndItsPathsFollowTheirNumbers) {
    const Case cases[] = {
        // The copied line names the second variable by its number in Target, where it is the third, and shows it by
        // the name it has there.
        {"        Calculate result as con(" + kTarget + ".$assign(" + kSource + "),'/'," + kTarget + ".$methodtext)\n",
         "1/Calculate seen as $cclass.$vars.second.$assign(70)"},
        {"        Calculate result as " + kTarget + ".$assign(" + kSource +
             ")\n"
             "        Do method Target/1\n"
             "        Do method Target/2\n"
             "        Calculate result as con(result,'/',seen)\n",
         "1/3170"},
        // A method given to itself stays as it is.
        {"        Calculate result as con(" + kSource + ".$assign(" + kSource + "),'/'," + kSource + ".$methodtext)\n",
         "1/Calculate seen as $cclass.$vars.second.$assign(70)"},
    };
    expectResults(cases);
}

TEST_F(MethodCopy, ALockedClassTakesNoMethod) {
    const Case cases[] = {
        {"        Calculate result as con(" + kTarget +
             ".$canassign,'/',$clib.$classes.Target.$locked.$assign(1),'/'," + kTarget + ".$canassign,'/'," + kTarget +
             ".$assign(" + kSource + "),'/'," + kTarget + ".$methodtext)\n",
         "1/1/0/0/"},
        {"        Calculate result as " + kTarget + ".$assign($clib.$classes.Source)\n", "0"},
    };
    expectResults(cases);
}

TEST_F(MethodCopy, MethodsAreAddedAndRemovedThroughTheirGroup) {
    const std::string methods = "$clib.$classes.Target.$methods";
    const Case cases[] = {
        {"        Calculate result as con(" + methods + ".$add('Extra').$ident,'/'," + methods + ".3.$name)\n",
         "3/Extra"},
        // Inserting before method 1 moves the later methods up one place.
        {"        Calculate result as con(" + methods + ".$addbefore(" + methods + ".1,'Early').$ident,'/'," + methods +
             ".2.$name,'/'," + methods + ".$addafter(" + methods + ".2,'Late').$ident)\n",
         "1/Put/3"},
        // Only a method of the class itself is removed.
        {"        Calculate result as con(" + methods + ".$remove(" + methods + ".1),'/'," + methods + ".1.$name,'/'," +
             methods + ".$remove($clib.$classes.Source.$methods.1),'/',$clib.$classes.Source.$methods.1.$name)\n",
         "1/Show/0/Put"},
    };
    expectResults(cases);
    EXPECT_EQ(run("        Calculate result as " + methods + ".$add('Kept').$name\n"), "Kept");
    EXPECT_NE(dumped().find("Kept"), std::string::npos) << dumped();
}

}  // namespace
}  // namespace pardo::paths
