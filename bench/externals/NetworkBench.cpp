// Netplus fetches a file of 200 MB from the tests' HTTP server with Net HTTP GET and Net Read, against a loop over
// libcurl that receives it into memory; and the grid bridge's row 1019 starts a node where none runs, against a loop
// that starts the node program and pings it every 10 ms. Each is to take at most 1.2 times its loop; one run each, and
// the ratios are printed at the end.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "bench/externals/RatioReporter.h"
#include "platform/Process.h"
#include "runtime/interop/EngineCallback.h"
#include "runtime/interop/ExternalModule.h"
#include "runtime/interop/ValueTransfer.h"
#include "runtime/interop/standin/StandInRuntime.h"
#include "tessnode/grid/api/CGridAPI.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace {

using namespace pardo;
using namespace pardo::interop;
using namespace std::chrono_literals;

// Exactly 209,715,200 bytes. Both downloads check the size they receive against it.
constexpr size_t kFileSize = 200 * 1024 * 1024;
constexpr double kLimit = 1.2;
constexpr auto kHandPingInterval = 10ms;
constexpr const char* kLoopback = "127.0.0.1";

// The numbers by which runCommand picks a command of the module; they have to agree with the
// module's own.
enum NetplusCommand : int16_t { HttpGet = 2, Read = 4, Close = 6 };
constexpr int16_t kSetDefaultPort = 20;

// Wraps an input for a command. Results come back the other way, through variables handed over
// with passVariable.
ValueParameters::Parameter text(std::string_view value) {
    return {Value::ofText(value), std::nullopt};
}

// The text may lie in scratch, which ends with this function, so it is copied into a string before
// the return.
std::string textOf(const Value& value) {
    CountedString scratch;
    return std::string(value.peekText(scratch));
}

// A module that does not load throws with the loader's message, which leaves the fixture unmade.
ExternalModule loaded(const char* file) {
    ExternalModule module = *ExternalModule::describe(test::installedPath(file));
    std::string error;
    if (!module.loadDllFunction(error)) throw std::runtime_error(error);
    return module;
}

/// The tests' HTTP server with a file of 200 MB without zero bytes.
class Server {
public:
    Server() {
        std::string bytes(kFileSize, 'a');
        // The letters a to z over and over, so that no byte is zero: byte 27 is a b.
        for (size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<char>('a' + at % 26);
        test::writeFile(m_root / "large", bytes);
        if (!test::eventually([this] { return m_peers.output().ends_with('\n'); }))
            throw std::runtime_error("the peers did not start: " + m_peers.errors());
        // The peers print both ports on one line, FTP first. The wait above is for the end of that
        // line, so neither number is read half written.
        std::istringstream(m_peers.output()) >> m_ftpPort >> m_httpPort;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_httpPort) + "/large"; }

private:
    // Declared before the peers because its path is one of their arguments, and so removed only
    // after they are gone.
    test::TempDir m_root;
    test::Subprocess m_peers{
        {.arguments = {"/usr/bin/python3", test::sourcePath("tests/support/peers.py"), m_root.path()}}};
    int m_ftpPort = 0;
    int m_httpPort = 0;
};

// What the benchmarks share. The modules are loaded after the runtime is made and the server is
// up, and the thread that makes the fixture is then named as the runtime thread.
struct Fixture {
    Fixture() { setRuntimeThread(std::this_thread::get_id()); }
    StandInRuntime runtime;
    Server server;
    ExternalModule netplus = loaded("external/netplus.so");
    ExternalModule tessbridge = loaded("external/tessbridge.so");
};

// Made at the first call and kept until the program ends. The benchmarks call it before their
// loops, so starting the server and loading the modules is not timed.
Fixture& fixture() {
    static Fixture made;
    return made;
}

// The GET leaves a session in a variable, Read takes that session and fills the body, and Close
// gives the session up. All three commands count, and so does copying the body out to check its
// size.
void NetplusGetAndRead(benchmark::State& state) {
    Fixture& shared = fixture();
    for (auto _ : state) {
        shared.runtime.variable("session");
        shared.runtime.runCommand(shared.netplus, HttpGet,
                                  {text(shared.server.url()), shared.runtime.passVariable("session")});
        const std::string session = textOf(shared.runtime.value("session"));
        shared.runtime.variable("body");
        shared.runtime.runCommand(shared.netplus, Read, {text(session), shared.runtime.passVariable("body")});
        // The whole body comes in; the runtime keeps as much of it as a text may hold.
        if (const size_t size = textOf(shared.runtime.value("body")).size();
            size != std::min(kFileSize, kMaxExternalText))
            state.SkipWithError(
                ("the body is not whole: " + std::to_string(size) + " " + textOf(shared.runtime.value("#ERRTEXT")))
                    .c_str());
        shared.runtime.runCommand(shared.netplus, Close, {text(session)});
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(NetplusGetAndRead)->Unit(benchmark::kMillisecond)->Iterations(1);

// libcurl hands the body over in many pieces. The answer must be the number of bytes received,
// since any other number makes it break off the transfer.
size_t collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

void CurlIntoMemory(benchmark::State& state) {
    Fixture& shared = fixture();
    for (auto _ : state) {
        std::string body;
        // A new handle for each iteration, so that connecting is part of the loop's time.
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, shared.server.url().c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        // A std::string holds the whole file, so the full size is expected here and not the limit
        // for external texts.
        if (body.size() != kFileSize) state.SkipWithError("the body is not whole");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(CurlIntoMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Asks the node to end and waits until it no longer answers a ping, so that it does not run on
// beside the next measurement.
void stopNode(uint16_t port) {
    CGridAPI::nms_kill_xmlrpc_server(kLoopback, port);
    (void)test::eventually([&] { return !CGridAPI::nms_ping(kLoopback, port); });
}

void BridgeStartsANode(benchmark::State& state) {
    Fixture& shared = fixture();
    for (auto _ : state) {
        // A free port, so that no node answers there and the command has to start one.
        const uint16_t port = test::freePort();
        shared.runtime.runCommand(shared.tessbridge, kSetDefaultPort, {text(std::to_string(port))});
        // Checking the result and stopping the node are left out of the time; only picking the
        // port and the command itself count.
        state.PauseTiming();
        if (textOf(shared.runtime.value("#ERRCODE")) != "0") state.SkipWithError("row 1019 failed");
        stopNode(port);
        state.ResumeTiming();
    }
}
BENCHMARK(BridgeStartsANode)->Unit(benchmark::kMillisecond)->Iterations(1);

void LoopStartsANode(benchmark::State& state) {
    // Makes the fixture before the clock starts if this benchmark is run alone; nothing from it is
    // used below.
    fixture();
    for (auto _ : state) {
        const uint16_t port = test::freePort();
        const pid_t node =
            platform::startInOwnSession({test::installedPath("TessNode").string(), "-p", std::to_string(port)});
        while (!CGridAPI::nms_ping(kLoopback, port)) std::this_thread::sleep_for(kHandPingInterval);
        state.PauseTiming();
        // The node has to be told to end first, because waitpid blocks until it has. The wait then
        // collects the child, which would otherwise stay behind as a zombie.
        stopNode(port);
        ::waitpid(node, nullptr, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(LoopStartsANode)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The library adds "/iterations:1" to the name of a benchmark with a fixed number of
    // iterations, so the names looked up here must change along with the Iterations(1) above.
    std::printf("netplus / libcurl: %.2f (at most %.1f)\n",
                reporter.ratio("NetplusGetAndRead/iterations:1", "CurlIntoMemory/iterations:1"), kLimit);
    std::printf("row 1019 / hand loop: %.2f (at most %.1f)\n",
                reporter.ratio("BridgeStartsANode/iterations:1", "LoopStartsANode/iterations:1"), kLimit);
    benchmark::Shutdown();
    return 0;
}
