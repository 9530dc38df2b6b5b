// Data files opened under an alias, as a user's library meets them in the runtime program: a method fills a data
// file, opens it again under an alias, looks records up through the alias's indexed field and closes the alias.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/LibraryProgram.h"

namespace {

// The five records have amounts 10 to 50 and codes C1 to C5, so looking up 30 in field 3 gives C3,
// while 35 matches no record and gives an empty text. An empty alias name uses the alias opened
// first. Failed checks add a word to failures and the run goes on, so one run reports them
// together. Method 1 is the error handler: it collects the numbers, each after a space, and
// continues. Method 2's alias outlasts the block's end and is closed when the method returns, so
// closing it afterwards must clear the flag.
constexpr std::string_view kLibrary = R"(class 1 Items
    field id (Sequence)
    field amount (Long integer) indexed
    field code (Character 10) indexed
class 5 Startup
    variables
        Class variable n (Long integer) = 0
        Class variable got (Character 100) = ""
        Class variable failures (Character 2000) = ""
        Class variable errors (Character 100) = ""
    method 0 0
        Create data file {./parts.df,PARTS}
        Set read/write files {Items}
        Set main file {Items}
        For n from 1 to 5 step 1
            Prepare for insert
            Calculate amount as n*10
            Calculate code as con('C',n)
            Update files
        End for
        Open data file alias {Parts by amount,./parts.df,Items,2}
        If flag false
            Calculate failures as con(failures,' open')
        End if
        Calculate got as lookup('parts by amount',30,3)
        If got<>'C3'
            Calculate failures as con(failures,' named:',got)
        End if
        Calculate got as lookup('',40,3)
        If got<>'C4'
            Calculate failures as con(failures,' first:',got)
        End if
        Calculate got as lookup('parts by amount',35,3)
        If got<>''
            Calculate failures as con(failures,' missing:',got)
        End if
        Open data file alias {BY CODE,parts.df/Items/3}
        Calculate got as lookup('by code','C2',2)
        If got<>'20'
            Calculate failures as con(failures,' by code:',got)
        End if
        Close data file alias {parts by amount}
        If flag false
            Calculate failures as con(failures,' close')
        End if
        Close data file alias {parts by amount}
        If flag true
            Calculate failures as con(failures,' closed twice')
        End if
        Open data file alias {NOWHERE,./nowhere.df,Items}
        If flag true
            Calculate failures as con(failures,' no file')
        End if
        Install error handler Startup/1
        Open data file alias {NO PATH,,Items}
        Open data file alias {BAD SLOT,./parts.df,Items,401}
        Open data file alias {NOT INDEXED,./parts.df,Items,5}
        Calculate got as lookup('not indexed',1,2)
        If errors<>' 102887 102890 102890 2889'
            Calculate failures as con(failures,' errors:',errors)
        End if
        Do method 2
        Close data file alias {FOR A WHILE}
        If flag true
            Calculate failures as con(failures,' kept after its block')
        End if
        If len(failures)>0
            OK message {Alias example failed:[failures]}
        Else
            OK message {Alias example: every check passed}
        End if
        Quit program
    method 1 1
        Calculate errors as con(errors,' ',#ERRCODE)
        Continue after error
    method 2 2
        Begin reversible block
            Open data file alias {FOR A WHILE,./parts.df,Items,2}
        End reversible block
        Calculate got as lookup('for a while',20,3)
        If got<>'C2'
            Calculate failures as con(failures,' in block:',got)
        End if
)";

TEST(DataFileAliases, OpenLookUpAndClose) {
    // The library names its data file relative to the current folder, so each run gets a new
    // folder, where Create data file starts without an old file and nowhere.df does not exist.
    const test::TempDir folder;
    const test::Outcome ran = test::runLibraryProgram(folder.path(), kLibrary);
    EXPECT_EQ(ran.exitCode, 0) << ran.errors;
    // The exit code alone is not enough: the method reaches Quit program whether or not its checks
    // passed. The closing message tells the two apart, and it is looked for in the error output,
    // which is also shown on failure so that the collected words can be read.
    EXPECT_NE(ran.errors.find("Alias example: every check passed"), std::string::npos) << ran.errors;
}

}  // namespace
