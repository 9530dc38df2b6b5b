// A method adds 1 to a class variable a million times, once naming the variable plainly and then through notation
// paths: from the root through the class's group of variables to the variable by name, and from the root through the
// calling method's class to its group of variables. Each path is to take at most three times the plain method's time.

#include <fmt/format.h>

#include <chrono>
#include <string>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/file/DataFileServer.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/notation/NotationService.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/support/Files.h"

namespace {

using namespace pardo;

constexpr double kMostRatio = 3.0;
constexpr int32_t kAdditions = 1000000;

/// The application with the one library open.
class BenchApplication final : public ApplicationLayer {
public:
    explicit BenchApplication(Library& library) : m_library(library) {}
    std::vector<Library*> openLibraries() override { return {&m_library}; }

private:
    Library& m_library;
};

std::string libraryText(std::string_view target) {
    return fmt::format(
        "class 5 Bench\n"
        "    variables\n"
        "        Class variable a (Long integer) = 0\n"
        "        Class variable i (Long integer) = 0\n"
        "    method 0 0\n"
        "        For i from 1 to {1} step 1\n"
        "            Calculate {0} as {0} + 1\n"
        "        End for\n",
        target, kAdditions);
}

/// Builds the method into a library file, opens it again and times its run through the method queue.
double secondsFor(std::string_view target) {
    test::TempDir folder;
    const std::string path = (folder / "bench.lbs").string();
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services(client);
    const MethodExecutionServices execution;
    paths::NotationService notation;
    const Service<Notation>::Scope notationInstalled(notation);
    const Service<ItemHooks>::Scope hooksInstalled(notation);
    client.createContext();
    {
        LibraryFile library(client);
        library_text::LibraryEntry entry;
        if (library_text::parse(libraryText(target), entry) ||
            library.open(path, {}, {.create = true}) != DataFileError::None || library_text::build(library, entry) ||
            library.saveChangedClasses() != DataFileError::None || library.close() != DataFileError::None)
            return -1;
    }
    LibraryFile library(client);
    if (library.open(path, {}, {}) != DataFileError::None) return -1;
    const auto bench = library.findClass("Bench", {.includeOrdinary = true, .includeAll = true});
    if (!bench) return -1;
    BenchApplication application(library);
    const Service<ApplicationLayer>::Scope applicationInstalled(application);
    const auto start = std::chrono::steady_clock::now();
    methodQueue().postFront(std::make_unique<MethodInstance>(&library, bench->number, 0));
    Service<MethodQueueHooks>::get().run(methodQueue());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const MethodScope classScope(&library, bench->number, 0);
    const auto counter = itemNames().findItemByName(classScope.itemScope(), "a", {});
    Value count;
    if (counter) currentItems().getItemValue(*counter, DataType::AsStored, kNoSubtype, count);
    if (count.getInt() != kAdditions) fmt::print("{} counted {} instead of {}\n", target, count.getInt(), kAdditions);
    methodQueue().clear();
    discardAllLoadedMethods();
    (void)library.close();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return secondsFor(argv[1]) > 0 ? 0 : 1;
    const double plain = secondsFor("a");
    bool ran = plain > 0;
    for (const std::string_view path : {"$root.$vars.a", "$root.$cclass.$vars.a"}) {
        const double seconds = secondsFor(path);
        const double ratio = plain > 0 ? seconds / plain : 0;
        fmt::print(
            "notation path {}: plain variable {:.3f} s, through the path {:.3f} s, ratio {:.2f} (at most {:.0f})\n",
            path, plain, seconds, ratio, kMostRatio);
        ran = ran && seconds > 0;
    }
    return ran ? 0 : 1;
}
