// The node program: a host for the grid console. See docs/grid.md.

#include <fmt/format.h>

#include <cstdio>
#include <memory>

#include "kesbase/foundation/app/ProcessExit.h"
#include "tessnode/grid/console/CZezUdodConsole.h"

namespace {

constexpr int kUsageErrorStatus = 2;
constexpr int kLoadFailedStatus = 100;
constexpr int kInitFailedStatus = 110;

constexpr const char* kServiceOptions[] = {"install", "remove", "getoptions", "setoptions"};

/// The console takes a command line without a task for the order to be a node, so none may be overlooked.
bool checkCommandLine(const CKesOptions& options, int argc, char** argv) {
    if (const int unread = options.firstUnreadArgument(); unread < argc) {
        fmt::print(stderr, "ERROR: Unknown option '{}'. --help lists the options.\n", argv[unread]);
        return false;
    }
    for (const char* name : kServiceOptions) {
        if (!options.isOptionAvailable(name)) continue;
        fmt::print(stderr, "ERROR: --{} is an option of ProcRelay, which runs a node as a service.\n", name);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<CKesInstance> console(createApplicationInstance());
    if (!console) return kLoadFailedStatus;
    console->setApplicationInfo("TessNode", "Grid Node");
    if (!console->init(argc, argv)) return kInitFailedStatus;
    if (!checkCommandLine(console->getOptions(), argc, argv)) return kUsageErrorStatus;
    return kes::toExitStatus(console->run());
}
