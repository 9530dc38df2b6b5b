// A service for the tests: it writes its process id into the file that its argument names, reports that it runs,
// and waits for the signal that stops it.
#include <unistd.h>

#include <fstream>

#include "platform/service/ServiceManager.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::ofstream(argv[1]) << ::getpid();
    if (!platform::ServiceManager::report(platform::ServiceState::Running)) return 1;
    ::pause();
    return 0;
}
