// Lines handed to the runtime as text while it runs (by an external, a host program or a DDE peer) are compiled into a
// temporary class and run there, one after another in the same library. Each must give what the same line gives as a
// method that the library builder compiled.
#include <gtest/gtest.h>

#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/compiler/MethodText.h"
#include "tests/runtime/notation/support/MethodRuns.h"
#include "tests/runtime/notation/support/OneLibrary.h"

namespace pardo {
namespace {

constexpr int16_t kNoSuchProperty = 834;
constexpr std::string_view kLineEnd = "\r\n";

/// Lines that read notation paths: alone, among the arguments of functions, from each root, with square brackets.
constexpr std::string_view kLines[] = {
    "Calculate result as $clib.$name",
    "Calculate result as con($curlib.$name,'x')",
    "Calculate result as con($libs.$first().$name,'/',$clib.$classes.Orders.$name)",
    "Calculate result as $root.$libs.shop.$classes.Orders.$objs.$first().$top",
    "Calculate result as con($cclass.$name,'/',$cinst.$name,'/',$cclass.$classtype)",
    "Calculate result as $clib.$classes.Orders.$methods.0.$ivardefs.n.$name",
    "Calculate result as con(upp($clib.$classes.Orders.$name),len($libs.shop.$name),pick(1,'a',$libs.$first().$name))",
    "Calculate result as $clib.$classes.[orders].$objs.$first().$left",
    "Calculate result as $libs.[con('sh','op')].$classes.[orders].$name",
    "Calculate count as $clib.$classes.Orders.$objs.$first().$top+count",
    "Calculate result as con(count,'/',$clib.$classes.$findname(orders).$name)",
    "Calculate result as con($libvars.[con('cou','nt')].$ident,$libvars.[orders].$name)",
    // Paths that lead nowhere raise the runtime's error, and the line goes on.
    "Calculate result as $libs.shop.$classes.Nothing.$name",
    "Calculate result as $clib.$classes.Orders.$objs.99.$top",
    "Calculate result as con($libvars.7.$name,'/',#ERRCODE)",
    // Texts of several lines with variables of their own, each text's unlike the one before.
    "Local variable first (Character 10) = 'one'\r\n"
    "Calculate result as con(first,'/',$cinst.$ivars.$first().$name,'/',$cinst.$ivars.first.$ident)",
    "Local variable second (Long integer) = count*2\r\n"
    "Local variable third (Character 10) = 'three'\r\n"
    "Calculate result as con(second,'/',$cinst.$ivars.$first().$name,'/',$cinst.$ivars.third.$ident)",
};

class MethodTextPaths : public test::MethodRuns {
protected:
    /// Class Example has the lines as its methods 1, 2, ...; `method` is unused.
    std::string libraryText(std::string_view /*method*/) const override {
        std::string text =
            "library variables\n"
            "    Library variable result (Character 255)\n"
            "    Library variable count (Long integer) = 3\n"
            "    Library variable orders (Character 30) = \"Orders\"\n"
            "class 5 Example\n";
        for (size_t n = 0; n < std::size(kLines); ++n) {
            text += "    method " + std::to_string(n + 1) + " " + std::to_string(n + 1) + "\n";
            for (const auto line : std::views::split(kLines[n], kLineEnd))
                text += "        " + std::string(line.begin(), line.end()) + "\n";
        }
        return text +
               "class 2 Orders\n"
               "    method 0 0\n"
               "        Local variable n (Long integer) = 1\n"
               "    item 16 8 8 16 120\n"
               "        Heading\n"
               "    item 0 32 8 20 160\n";
    }

    /// What a run left: the two library variables, the runtime's error and the errors that no handler took.
    struct Outcome {
        std::string result;
        std::string count;
        int32_t error = 0;
        std::string errorText;
        std::string unhandled;
        bool operator==(const Outcome&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
        return out << "result \"" << outcome.result << "\", count " << outcome.count << ", error " << outcome.error
                   << " \"" << outcome.errorText << "\", unhandled \"" << outcome.unhandled << "\"";
    }

    bool openBuilt() {
        if (!build("") || library.open(built.string(), {}, {}) != DataFileError::None) return false;
        application.library = &library;
        return true;
    }
    /// Runs whatever `post` queues from a fresh start of both variables.
    template <typename Post>
    Outcome runFromStart(Post post) {
        setVariable("result", Value::ofText("(untouched)"));
        setVariable("count", Value::ofText("3"));
        setRuntimeError(0);
        post();
        Service<MethodQueueHooks>::get().run(methodQueue());
        methodQueue().clear();
        const RuntimeError& error = currentRuntimeError();
        Outcome outcome{variableText("result"), variableText("count"), error.number, error.text, reports.errors};
        reports.errors.clear();
        return outcome;
    }
    Outcome runBuiltMethod(int method) {
        return runFromStart([&] { (void)test::runClassMethod(library, "Example", method); });
    }
    /// Compiles the line into a temporary class, runs it and drops the class, as the runtime does with method text.
    Outcome runAsText(std::string_view line) {
        ClassRef compiled;
        const CompileResult compile = compileMethodText(library, line, compiled);
        EXPECT_EQ(compile.error, 0) << compile.message;
        Outcome outcome = runFromStart(
            [&] { methodQueue().postFront(std::make_unique<MethodInstance>(&library, compiled.number, 0)); });
        forgetClassInUse(compiled);
        return outcome;
    }

    void setVariable(std::string_view name, const Value& value) {
        if (const auto item = itemNames().findItemByName({.library = &library}, name, {}))
            currentItems().setItemValue(*item, value);
    }
    std::string variableText(std::string_view name) {
        Value value;
        if (const auto item = itemNames().findItemByName({.library = &library}, name, {}))
            currentItems().getItemValue(*item, DataType::Character, kNoSubtype, value);
        return std::string(value.toText().view());
    }

    void TearDown() override {
        discardAllLoadedMethods();
        application.library = nullptr;
        if (library.isOpen()) {
            EXPECT_EQ(library.close(), DataFileError::None);
        }
    }

    LibraryFile library{client};
    test::OneLibrary application;
    Service<ApplicationLayer>::Scope applicationInstalled{application};
};

TEST_F(MethodTextPaths, EachLineCompiledFromTextGivesWhatTheBuiltMethodGives) {
    ASSERT_TRUE(openBuilt());
    std::vector<Outcome> built;
    for (size_t n = 0; n < std::size(kLines); ++n) {
        built.push_back(runBuiltMethod(static_cast<int>(n + 1)));
    }
    // The lines run one after another, each in a temporary class that takes the number the one before gave up.
    for (size_t n = 0; n < std::size(kLines); ++n) {
        EXPECT_EQ(runAsText(kLines[n]), built[n]) << kLines[n];
    }
}

TEST_F(MethodTextPaths, APathToAPropertyThatNoObjectHasIsRefusedAsTheBuilderRefusesIt) {
    ASSERT_TRUE(openBuilt());
    for (const std::string_view line :
         {"Calculate result as $clib.$nothing", "Calculate result as con('x',$cinst.$nothing)",
          "Calculate result as $clib.$classes.Orders.$name.$nothing"}) {
        ClassRef compiled;
        const CompileResult compile = compileMethodText(library, line, compiled);
        forgetClassInUse(compiled);
        EXPECT_EQ(compile.error, 1) << line;
        EXPECT_EQ(compile.message, std::string(resourceText(TextId{kNoSuchProperty})) + ": " + std::string(line));
        const testing::AssertionResult rebuilt =
            rebuiltFrom(libraryText("") + "class 5 Refused\n    method 0 0\n        " + std::string(line) + "\n");
        EXPECT_FALSE(rebuilt) << line;
        EXPECT_NE(std::string(rebuilt.message()).find(compile.message), std::string::npos) << rebuilt.message();
    }
}

}  // namespace
}  // namespace pardo
