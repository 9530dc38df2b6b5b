// The calls a second that one kept-alive client gets from a node, and from Python's SimpleXMLRPCServer.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tessnode/grid/xmlrpc/XmlRpcClient.h"
#include "tests/support/Subprocess.h"

namespace {

/// The server's command takes the port as its last argument.
void ping(benchmark::State& state, std::vector<std::string> command) {
    const uint16_t port = test::freePort();
    const test::TempDir home;
    command.push_back(std::to_string(port));
    const test::Subprocess server({command, {{"QUELVANE_HOME", home.path()}}});
    if (!test::eventually([&] { return test::isListening(port); })) state.SkipWithError("The server did not start.");

    XmlRpc::XmlRpcClient client("127.0.0.1", port);
    XmlRpc::XmlRpcValue answer;
    for ([[maybe_unused]] auto round : state) {
        if (client.execute("nms_ping", {}, answer) && answer["Text"] == "OK") continue;
        state.SkipWithError("A call failed.");
        break;
    }
    state.SetItemsProcessed(state.iterations());
}

/// A round trip is mostly the waking of the other process, which varies from run to run.
void repeated(benchmark::internal::Benchmark* benchmark) {
    constexpr int kRuns = 7;
    benchmark->UseRealTime()->Repetitions(kRuns)->ReportAggregatesOnly();
}

BENCHMARK_CAPTURE(ping, TessNode, {test::installedPath("TessNode"), "--port"})->Apply(repeated);
BENCHMARK_CAPTURE(ping, SimpleXMLRPCServer, {"/usr/bin/python3", "-B", test::sourcePath("bench/grid/simple_server.py")})
    ->Apply(repeated);

}  // namespace
