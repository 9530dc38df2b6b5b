// A data file follows the definitions of a file class that a method changes through notation while the file is open:
// an index added to a field serves a find at once, a retyped field reads its converted value and a renamed field takes
// a value. Each step checks its own outcome, so one failure names itself.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/LibraryProgram.h"

namespace {

constexpr std::string_view kLibrary = R"(class 1 Stock
    field code (Character 10)
    field qty (Character 10)
class 5 Startup
    variables
        Class variable failures (Character 2000) = ""
        Class variable counted (Long integer) = 0
    method 0 0
        Create data file {./stock.df,STOCK}
        Set main file {Stock}
        Do method 1 ('bolt','12')
        Do method 1 ('nut','7')
        Do method 1 ('washer','40')
        Calculate $clib.$files.Stock.$objs.code.$defindexed as 1
        Find on code (Exact match) {'nut'}
        If not(#F)|qty<>'7'
            Calculate failures as con(failures,' indexed:',#ERRCODE,':',qty)
        End if
        Calculate $clib.$files.Stock.$objs.qty.$objtype as TypeInteger
        Find on code (Exact match) {'washer'}
        If not(#F)|qty*2<>80
            Calculate failures as con(failures,' retyped:',#ERRCODE,':',qty)
        End if
        Calculate $clib.$files.Stock.$objs.qty.$name as 'count'
        Find on code (Exact match) {'bolt'}
        Prepare for edit
        Calculate [con('cou','nt')] as 13
        Update files
        Find on code (Exact match) {'nut'}
        Find on code (Exact match) {'bolt'}
        Calculate counted as [con('cou','nt')]
        If not(#F)|counted<>13
            Calculate failures as con(failures,' renamed:',counted,':',#ERRCODE)
        End if
        If len(failures)>0
            OK message {Following failed:[failures]}
        Else
            OK message {Following: every check passed}
        End if
        Quit program
    method 1 1
        Parameter newcode (Character 10)
        Parameter newqty (Character 10)
        Prepare for insert
        Calculate code as newcode
        Calculate qty as newqty
        Update files
)";

TEST(FollowedDefinitions, TheOpenDataFileTakesAnIndexATypeAndANameChangedThroughNotation) {
    const test::TempDir folder;
    const test::Outcome ran = test::runLibraryProgram(folder.path(), kLibrary);
    EXPECT_EQ(ran.exitCode, 0) << ran.errors;
    EXPECT_NE(ran.errors.find("Following: every check passed"), std::string::npos) << ran.errors;
}

}  // namespace
