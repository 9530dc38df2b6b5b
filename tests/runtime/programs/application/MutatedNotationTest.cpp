// What a method hands the runtime as text while it runs, damaged at random one seeded mutation after another: notation
// paths read and resolved in a class of an open library, and method texts assigned to a method and run. Each ends
// with its result or an error inside the text, never with a crash or a hang. Run under AddressSanitizer, every read
// out of bounds shows too.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "SeededDamage.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/methods/scope/MethodScope.h"
#include "runtime/notation/PathParser.h"
#include "tests/runtime/notation/support/MethodRuns.h"
#include "tests/runtime/notation/support/OneLibrary.h"

namespace pardo {
namespace {

constexpr uint32_t kPathMutations = 3000;
constexpr uint32_t kMethodMutations = 600;

/// Paths through most kinds of item: libraries, classes, methods, variables, objects, computed names, escapes and
/// calls.
constexpr std::string_view kPaths[] = {
    "$root.$libs.shop.$classes.Example.$methods.1.$methodtext",
    "$cclass.$vars.count.$name",
    "$clib.$classes.Orders.$objs.$first().$top",
    "$vars.$findname('count').$name",
    "$clib.$classes.Orders.$methods.0.$ivardefs.n.$name",
    "$root.$constants.$first().$desc",
    "$runtime.$decimalsep",
    "$libs.$first().$classes.$findident(2).$name",
    "``Example``.$methods.$next($cclass.$methods.0).$name",
    "$vars.c[con('o','u')]nt",
    "$clib.$classes.Orders.$bobjs.$first().$left",
    "$cclass.$methods.$findident(1).$ivars.$first().$name",
};

/// A method of calculations over paths, without loops or calls, so that no damage can keep it running.
constexpr std::string_view kMethodText =
    "Local variable n (Long integer) = 2\r\n"
    "Calculate count as count+len($cclass.$name)\r\n"
    "Calculate result as con($clib.$name,'/',$cinst.$ivars.$first().$name,'/',mid('abcdef',n,3))\r\n"
    "Calculate result as con(result,'/',$clib.$classes.Orders.$objs.$first().$top,'/',$vars.[con('co','unt')])\r\n"
    "If count>n&(n<>0|count=1)\r\n"
    "    Calculate result as upp(result)\r\n"
    "Else\r\n"
    "    Calculate result as con(low(result),pick(n,'a','b','c'))\r\n"
    "End if\r\n"
    "Calculate n as $clib.$classes.Orders.$methods.0.$ivardefs.n.$ident";

class MutatedNotation : public test::MethodRuns {
protected:
    std::string libraryText(std::string_view method) const override {
        return "class 5 Example\n"
               "    variables\n"
               "        Class variable result (Character 255) = \"\"\n"
               "        Class variable count (Long integer) = 5\n"
               "    method 0 0\n" +
               std::string(method) +
               "    method 1 1 Target\n"
               "        Calculate count as count+1\n"
               "class 2 Orders\n"
               "    method 0 0\n"
               "        Local variable n (Long integer) = 1\n"
               "    item 16 8 8 16 120\n"
               "        Heading\n"
               "    item 0 32 8 20 160\n";
    }
    void libraryOpen(Library* library) override { application.library = library; }

    /// The number of class Example in the library built last, opened as the application's; 0 when it does not open.
    ClassNumber openExample(LibraryFile& library) {
        if (library.open(built.string(), {}, {}) != DataFileError::None) return 0;
        application.library = &library;
        const auto example = library.findClass("Example", {.includeOrdinary = true, .includeAll = true});
        return example ? example->number : 0;
    }

    /// Runs method 0 of Example with the text as its parameter, to its end, and gives what it left in `result`; the
    /// errors that no handler took are in `reports`, cleared before.
    std::string runWithText(LibraryFile& library, ClassNumber example, std::string_view text) {
        reports.errors.clear();
        auto instance = std::make_unique<MethodInstance>(&library, example, 0);
        const Value source = Value::ofText(std::string(text));
        instance->setParameters({&source, 1});
        methodQueue().postFront(std::move(instance));
        Service<MethodQueueHooks>::get().run(methodQueue());
        const MethodScope classScope(&library, example, 0);
        Value value;
        if (const auto item = itemNames().findItemByName(classScope.itemScope(), "result", {}))
            currentItems().getItemValue(*item, DataType::Character, kNoSubtype, value);
        methodQueue().clear();
        discardAllLoadedMethods();
        return std::string(value.toText().view());
    }

    test::OneLibrary application;
    Service<ApplicationLayer>::Scope applicationInstalled{application};
};

TEST_F(MutatedNotation, ADamagedPathIsResolvedOrRefusedWithAnErrorInsideItsText) {
    ASSERT_TRUE(build("        Calculate result as 1\n"));
    LibraryFile library(client);
    const ClassNumber example = openExample(library);
    ASSERT_NE(example, 0);
    const MethodScope scope(&library, example, 0);
    int refused = 0;
    for (const uint32_t seed : test::drillSeeds(kPathMutations)) {
        const std::string text = test::damagedTextBySeed(std::string(kPaths[seed % std::size(kPaths)]), seed);
        SCOPED_TRACE(testing::Message() << seed << ": " << text);
        const paths::ParsedPath parsed = paths::parseNotationPath(nullptr, scope.itemScope(), text, 0, {});
        EXPECT_LE(parsed.end, text.size());
        if (!parsed.last) {
            ++refused;
            // An error at the end of the text, such as a bracket left open, may point just past it.
            EXPECT_LE(parsed.error.start, parsed.error.end);
            EXPECT_LE(parsed.error.start, text.size());
            continue;
        }
        (void)parsed.last->resolveChain(scope.itemScope());
    }
    EXPECT_GT(refused, 0);
    application.library = nullptr;
    EXPECT_EQ(library.close(), DataFileError::None);
}

TEST_F(MutatedNotation, ADamagedMethodTextAssignedWhileRunningIsRefusedOrRuns) {
    ASSERT_TRUE(
        build("        Parameter source (Character 10000)\n"
              "        Calculate result as $cclass.$methods.1.$methodtext.$assign(source)\n"
              "        If result=1\n"
              "            Do method Example/1\n"
              "        End if\n"));
    LibraryFile library(client);
    const ClassNumber example = openExample(library);
    ASSERT_NE(example, 0);
    // The text whole compiles, and its method runs without an error: $clib answers with its own name, the first
    // field of Orders stands 32 from the top, and count is 5 and the length of "Example".
    EXPECT_EQ(runWithText(library, example, kMethodText), "$CLIB/N/BCD/32/12");
    EXPECT_EQ(reports.errors, "");
    for (const uint32_t seed : test::drillSeeds(kMethodMutations)) {
        const std::string text = test::damagedTextBySeed(std::string(kMethodText), seed);
        SCOPED_TRACE(testing::Message() << seed << ": " << text);
        runWithText(library, example, text);
    }
    application.library = nullptr;
    EXPECT_EQ(library.close(), DataFileError::None);
}

}  // namespace
}  // namespace pardo
