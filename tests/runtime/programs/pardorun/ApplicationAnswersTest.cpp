// What methods learn of the application that runs them, through the installed pardorun: the libraries and data files
// it keeps open, under the names it gives them, and what the functions read of them. Each start-up ends with a
// message that says what it found.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace {

class ApplicationAnswers : public ::testing::Test {
protected:
    /// Builds the text as a library of that name in the test's folder, where "@FOLDER@" stands for the folder.
    std::filesystem::path built(const std::string& name, std::string text) {
        for (size_t at = text.find(kFolderMark); at != std::string::npos; at = text.find(kFolderMark, at))
            text.replace(at, kFolderMark.size(), folder.path().string());
        return test::builtLibrary(folder.path(), name, text);
    }

    /// Runs the library on the offscreen platform until it has said a line that begins with the marker, and gives
    /// the rest of that line; empty when it said none.
    std::string saidAfter(const std::filesystem::path& library, const std::string& marker) {
        test::Subprocess runtime(test::pardorunCommand(folder.path(), library));
        const auto line = [&] {
            const std::string errors = runtime.errors();
            const size_t at = errors.find(marker);
            const size_t end = at == std::string::npos ? at : errors.find('\n', at);
            return end == std::string::npos ? std::string()
                                            : errors.substr(at + marker.size(), end - at - marker.size());
        };
        const bool said = test::eventually([&] { return !line().empty(); });
        std::string found = line();
        runtime.signal(SIGTERM);
        const test::Outcome outcome = runtime.wait();
        EXPECT_TRUE(said) << outcome.errors;
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        return found;
    }

    static constexpr std::string_view kFolderMark = "@FOLDER@";
    test::TempDir folder;
};

TEST_F(ApplicationAnswers, ALibraryKeptOpenStaysWhenAllLibrariesCloseWithoutForce) {
    built("other", "class 5 Other\n");
    const auto library = built("keeper", R"(class 5 Startup
    method 0 0
        Calculate $clib.$keepopen as 1
        Open library (Keep others without start-up menu) {@FOLDER@/other.lbs}
        Close library {}
        OK message {Kept: [$clib.$keepopen] [$libs.$first().$name] ([$libs.$findname('OTHER').$name])}
)");
    // Without the flag the start-up's own library closes with the other, and its method with it.
    EXPECT_EQ(saidAfter(library, "Kept: "), "1 KEEPER ()");
}

TEST_F(ApplicationAnswers, NamesThatMethodsGiveFindTheLibraryAndTheDataFileInAnyCase) {
    built("other", "class 5 Other\n");
    const auto library = built("namer", R"(class 5 Startup
    variables
        Class variable found (Character 255) = ""
    method 0 0
        Open library (Keep others without start-up menu) {@FOLDER@/other.lbs}
        Calculate $libs.OTHER.$name as 'store'
        Create data file {@FOLDER@/orders.df1}
        Calculate $datas.ORDERS.$name as 'sales'
        Calculate found as con($datas.$findname('SALES').$name,' ',$libs.$findname('STORE').$name)
        Close library {STORE}
        OK message {Named: [found] ([$libs.$findname('store').$name])}
)");
    // The library keeps the letters it was given, and the command that names it in capitals closes it.
    EXPECT_EQ(saidAfter(library, "Named: "), "sales store ()");
}

TEST_F(ApplicationAnswers, FunctionsReadTheOpenDataFilesAndTheColoursOfTheCurrentLibrary) {
    const auto library = built("paths", R"(class 5 Startup
    method 0 0
        Create data file {@FOLDER@/first.df1}
        Create data file (Keep others open) {@FOLDER@/second.df1}
        OK message {Read: [sys(11)] [sys(12)] ([sys(13)]) [rgb(255,0,0)] [rgb(255,0,0,1)] [rgb(1,2,3)]}
)");
    // Red is the library's colour 13; exact, or not in the library's table, a colour is its code.
    const std::string at = folder.path().string();
    EXPECT_EQ(saidAfter(library, "Read: "), at + "/first.df1 " + at + "/second.df1 () 13 255 197121");
}

TEST_F(ApplicationAnswers, AToolbarOnShowTakesTheNewTitleOfItsClassAndIsRemovedUnderIt) {
    const auto library = built("bars", R"(class 5 Tools
    toolbar 1 1 1 Editing
        2 12 0 24 print | | | 11005 | Print
class 5 Startup
    variables
        Class variable shown (Character 255) = ""
    method 0 0
        Show docking area {1}
        Install toolbar {Tools}
        Calculate $clib.$classes.Tools.$toolbar.$toolbartitle as 'Printing'
        Calculate shown as $runtime.$toolbarpos.DockTop.$toolbars.$first().$name
        Remove toolbar {Tools}
        OK message {Toolbar: [shown] ([$runtime.$toolbarpos.DockTop.$toolbars.$first().$name])}
)");
    EXPECT_EQ(saidAfter(library, "Toolbar: "), "Printing ()");
}

}  // namespace
