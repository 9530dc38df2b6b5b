#include <gtest/gtest.h>

#include <string>

#include "runtime/foundation/core/Error.h"
#include "tests/runtime/notation/support/MethodRuns.h"

namespace pardo {
namespace {

/// Class Example with object and item-reference variables, of the class and of its methods, built by the library
/// builder in a process of its own.
class ObjectAssignment : public test::MethodRuns {
protected:
    std::string libraryText(std::string_view method) const override {
        return "class 5 Example\n"
               "    variables\n"
               "        Class variable result (Character 255) = \"\"\n"
               "        Class variable holder (Object)\n"
               "        Class variable pointer (Item reference)\n"
               "        Class variable count (Long integer) = 5\n"
               "    method 0 0\n"
               "        Local variable kept (Object)\n"
               "        Local variable named (Item reference)\n" +
               std::string(method);
    }
};

TEST_F(ObjectAssignment, ObjectAndReferenceVariablesKeepTheirTypesThroughTheBuilder) {
    const std::string types =
        "        Calculate result as con($vars.holder.$window.$objtype,'/',$vars.pointer.$window.$objtype)\n";
    EXPECT_EQ(run(types), "TypeObject/TypeReference");
    const std::string text = dumped();
    for (const std::string_view declared : {"Class variable holder (Object)", "Class variable pointer (Item reference)",
                                            "Local variable kept (Object)", "Local variable named (Item reference)"})
        EXPECT_NE(text.find(declared), std::string::npos) << declared << " in\n" << text;
}

TEST_F(ObjectAssignment, AnObjectVariableTakesTheValueAsAnObject) {
    const Case cases[] = {
        // A value that is no object is wrapped in one; the variable then stands for it.
        {"        Set object holder to count*2\n"
         "        Calculate result as holder\n",
         "10"},
        {"        Set object kept to 'local'\n"
         "        Calculate result as con(kept,'/',kept.$type)\n",
         "local/TypeCharacter"},
        // Through a path the variable's item takes the object itself.
        {"        Set object $vars.holder to 'by path'\n"
         "        Calculate result as holder\n",
         "by path"},
        // An object that names a variable: reading the object variable reads the variable.
        {"        Set object holder to $vars.count.$ref\n"
         "        Calculate count as 8\n"
         "        Calculate result as holder\n",
         "8"},
    };
    expectResults(cases);
}

TEST_F(ObjectAssignment, AReferenceParameterHandsTheObjectToTheCallersVariable) {
    const std::string method =
        "        Do method Example/1 (holder)\n"
        "        Calculate result as holder\n"
        "    method 1 1\n"
        "        Parameter target (Item reference)\n"
        "        Set object target to 'passed on'\n";
    EXPECT_EQ(run(method), "passed on");
    EXPECT_EQ(reports.errors, "");
}

TEST_F(ObjectAssignment, AnItemThatHoldsNoObjectsRefusesIt) {
    // By name and by path; the refusal ends the method with its error.
    for (const std::string_view target : {"count", "$vars.count"}) {
        reports.errors.clear();
        EXPECT_EQ(run("        Set object " + std::string(target) + " to 3\n"), "") << target;
        EXPECT_NE(reports.errors.find("25201 "), std::string::npos) << reports.errors;
    }
}

}  // namespace
}  // namespace pardo
