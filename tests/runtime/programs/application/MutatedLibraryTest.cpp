// A library file and a data file damaged at random, one seeded mutation after another: opening them and walking their
// classes or indexes ends with the file open or with an error, never with a crash or a hang. Run under
// AddressSanitizer, every read out of bounds shows too.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "../../library/LibraryTesting.h"
#include "SeededDamage.h"
#include "runtime/datafiles/file/DataFileServer.h"
#include "runtime/datafiles/records/FileClass.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/library/file/LibraryFile.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {
namespace {

constexpr int kMutations = 10000;
/// Seeds beyond the first ten thousand that once found a fault: damage to the directory that escaped the library's
/// open as an exception, and damage to a record's cells that made its rewrite follow a reference that was not there.
constexpr uint32_t kDamagedDirectorySeed = 21633;
constexpr uint32_t kDamagedCellSeed = 27317;
/// Damage that a read-write open once met only after it had brought the directory's definitions up to date, writing
/// the whole directory again, and that it then refused.
constexpr uint32_t kRefusedAfterAChange[] = {986, 989, 1640, 1662};
/// More classes than a well-formed directory of this library can hold: a walk beyond it has gone round in a loop.
constexpr int kMostClassesWalked = 1000;

constexpr std::string_view kLibrary = R"(class 1 Items
    field code (Long integer) indexed unique
    field name (Character 40) indexed
class 2 Stock
    item 16 8 8 16 200 31 34
        Stock items
)";

constexpr int kCustomers = 200;

class MutatedFile : public test::DataFileTest {
protected:
    /// The bytes of the library built whole at the path.
    std::string builtLibrary() {
        LibraryFile library{server.connect()};
        library_test::buildLibrary(library, path, kLibrary);
        if (HasFatalFailure()) return {};
        EXPECT_EQ(library.close(), DataFileError::None);
        return test::readFile(path);
    }

    /// The file with a few bytes of the whole file changed, as the seed picks them.
    void writeMutation(const std::string& whole, uint32_t seed) {
        test::writeFile(path, test::damagedBySeed(whole, seed));
    }

    DataFileServer server;
};

TEST_F(MutatedFile, OpeningAndWalkingItsClassesNeverCrashesOrLoops) {
    const std::string whole = builtLibrary();
    if (HasFatalFailure()) return;
    int opened = 0;
    for (const uint32_t seed : test::drillSeeds(kMutations, {kDamagedDirectorySeed, kDamagedCellSeed})) {
        SCOPED_TRACE(seed);
        writeMutation(whole, seed);
        LibraryFile library{server.connect()};
        if (library.open(path.native()) != DataFileError::None) continue;
        ++opened;
        int walked = 0;
        for (auto listed = library.nextClass(0, {}); listed && walked < kMostClassesWalked;
             listed = library.nextClass(listed->number, {}))
            ++walked;
        EXPECT_LT(walked, kMostClassesWalked);
        (void)library.close();
    }
    // Most single changes fall into free space or class data: the damage is not all caught at the header.
    EXPECT_GT(opened, 0);
}

TEST_F(MutatedFile, ARefusedOpenForWritingLeavesTheFileAsItWas) {
    const std::string whole = builtLibrary();
    if (HasFatalFailure()) return;
    for (const uint32_t seed : kRefusedAfterAChange) {
        SCOPED_TRACE(seed);
        const std::string damaged = test::damagedBySeed(whole, seed);
        test::writeFile(path, damaged);
        LibraryFile library{server.connect()};
        EXPECT_NE(library.open(path.native()), DataFileError::None);
        EXPECT_TRUE(test::readFile(path) == damaged);
    }
}

TEST_F(MutatedFile, ADataFileOpensOrIsRefusedAndItsIndexesWalkToAnEnd) {
    std::string whole;
    {
        test::Session session(path);
        session.fill(kCustomers);
    }
    whole = test::readFile(path);
    int walked = 0;
    for (const uint32_t seed : test::drillSeeds(kMutations)) {
        SCOPED_TRACE(seed);
        writeMutation(whole, seed);
        try {
            test::Session session(path);
            // Damage in the class's definition may take an index away: only those that are there are walked.
            for (const int column : {test::kId, test::kName})
                if (session.customers && session.customers->indexOnColumn(column)) (void)session.idsBy(column);
            ++walked;
        } catch (const FatalError&) {
            // The damage was found and named: that is what the drill asks.
        } catch (const std::runtime_error& refused) {
            // The session's own error for a file refused with a data-file result. Any other exception would pass
            // the runtime's loops, which take only its own errors, and end the program.
            EXPECT_EQ(typeid(refused), typeid(std::runtime_error)) << refused.what();
        }
    }
    EXPECT_GT(walked, 0);
}

}  // namespace
}  // namespace pardo
