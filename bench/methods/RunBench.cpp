// Running methods against python3 and lua5.4 running the same four programs: a For loop of integer sums, a While
// loop with If and Else over floating arithmetic, text built by con() up to 1,000 characters and again from empty,
// and nested Repeat and Switch blocks. Each method runs from a library file through the method queue; each of ours is
// to take at most python3's time.

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "MethodsBench.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/file/DataFileServer.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/support/Files.h"

namespace methods_bench {
namespace {

using namespace pardo;

// Runs each of four programs in three languages and prints a line of times and ratios for each.
// Our version is wrapped in a class text, built into a library file, reopened and run through the
// method queue. The Python and Lua versions are wrapped in a function inside a script that times
// itself and prints the seconds, which are read back through a pipe. Only our times and python3's
// are summed for the program's main; Lua's appear just in the printed lines.
struct Program {
    const char* name;
    const char* method;  ///< the lines of method 0 of class Bench, which has the class variables a, b, i, j and s
    // Placed straight after \"def run():\", so each line needs at least four spaces of
    // indentation.
    const char* python;  ///< the body of a function
    // Placed between the function's header and its \"end\", so the last line must finish with a
    // newline.
    const char* lua;
};

// The loop counts must agree across the languages for the ratios to mean anything. For example,
// \"1 to 1000000\" includes its end, so Python's range stops at 1000001. The text program adds 5
// characters a time and empties s at 1,000, after 200 additions, so 200,000 additions empty it
// 1,000 times. The nested blocks run the Switch 2,000 * 100 = 200,000 times.
const Program kPrograms[] = {
    {"integer sums in a For loop",
     "Calculate a as 0\n"
     "For i from 1 to 1000000 step 1\n"
     "    Calculate a as a + i\n"
     "End for\n",
     "    a = 0\n"
     "    for i in range(1, 1000001):\n"
     "        a = a + i\n",
     "  local a = 0\n"
     "  for i = 1, 1000000 do a = a + i end\n"},
    {"floating arithmetic in a While loop with If and Else",
     "Calculate b as 0\n"
     "Calculate i as 0\n"
     "While i < 300000\n"
     "    Calculate i as i + 1\n"
     "    If mod(i,2) = 0\n"
     "        Calculate b as b + i*0.5\n"
     "    Else\n"
     "        Calculate b as b - i*0.25\n"
     "    End if\n"
     "End while\n",
     "    b = 0.0\n"
     "    i = 0\n"
     "    while i < 300000:\n"
     "        i = i + 1\n"
     "        if i % 2 == 0:\n"
     "            b = b + i * 0.5\n"
     "        else:\n"
     "            b = b - i * 0.25\n",
     "  local b, i = 0.0, 0\n"
     "  while i < 300000 do\n"
     "    i = i + 1\n"
     "    if i % 2 == 0 then b = b + i * 0.5 else b = b - i * 0.25 end\n"
     "  end\n"},
    {"text built piece by piece",
     "Calculate s as \"\"\n"
     "For i from 1 to 200000 step 1\n"
     "    Calculate s as con(s,\"abcde\")\n"
     "    If len(s) >= 1000\n"
     "        Calculate s as \"\"\n"
     "    End if\n"
     "End for\n",
     "    s = ''\n"
     "    for i in range(1, 200001):\n"
     "        s = s + 'abcde'\n"
     "        if len(s) >= 1000:\n"
     "            s = ''\n",
     "  local s = ''\n"
     "  for i = 1, 200000 do\n"
     "    s = s .. 'abcde'\n"
     "    if #s >= 1000 then s = '' end\n"
     "  end\n"},
    {"nested Repeat and Switch blocks",
     "Calculate a as 0\n"
     "Calculate j as 0\n"
     "Repeat\n"
     "    Calculate j as j + 1\n"
     "    Calculate i as 0\n"
     "    Repeat\n"
     "        Calculate i as i + 1\n"
     "        Switch mod(i,3)\n"
     "            Case 0\n"
     "                Calculate a as a + 1\n"
     "            Case 1\n"
     "                Calculate a as a + 2\n"
     "            Default\n"
     "                Calculate a as a + 3\n"
     "        End switch\n"
     "    Until i >= 100\n"
     "Until j >= 2000\n",
     "    a = 0\n"
     "    j = 0\n"
     "    while True:\n"
     "        j = j + 1\n"
     "        i = 0\n"
     "        while True:\n"
     "            i = i + 1\n"
     "            k = i % 3\n"
     "            if k == 0:\n"
     "                a = a + 1\n"
     "            elif k == 1:\n"
     "                a = a + 2\n"
     "            else:\n"
     "                a = a + 3\n"
     "            if i >= 100:\n"
     "                break\n"
     "        if j >= 2000:\n"
     "            break\n",
     "  local a, j = 0, 0\n"
     "  repeat\n"
     "    j = j + 1\n"
     "    local i = 0\n"
     "    repeat\n"
     "      i = i + 1\n"
     "      local k = i % 3\n"
     "      if k == 0 then a = a + 1 elseif k == 1 then a = a + 2 else a = a + 3 end\n"
     "    until i >= 100\n"
     "  until j >= 2000\n"},
};

std::string libraryText(const Program& program) {
    // Declares the variables that the four methods share. s holds 1,000 characters, just the
    // length at which the text program empties it.
    std::string text =
        "class 5 Bench\n"
        "    variables\n"
        "        Class variable a (Long integer) = 0\n"
        "        Class variable b (Number) = 0\n"
        "        Class variable i (Long integer) = 0\n"
        "        Class variable j (Long integer) = 0\n"
        "        Class variable s (Character 1000) = \"\"\n"
        "    method 0 0\n";
    std::string line;
    // Gives each line eight more spaces, so that it lies under the method's heading and keeps its
    // own nesting. A line is added only at its newline, so the method text must end with one.
    for (const char* c = program.method; *c; ++c) {
        line += *c;
        if (*c != '\n') continue;
        text += "        " + line;
        line.clear();
    }
    return text;
}

/// The seconds that the interpreter takes to run the body as a function, timed inside it; negative when it cannot.
double interpreterSeconds(const std::string& command, const std::string& script) {
    test::TempDir folder;
    const auto source = folder / "program";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the interpreter reads it.
    std::ofstream(source, std::ios::binary) << script;
    FILE* pipe = popen(fmt::format("{} {}", command, source.string()).c_str(), "r");
    // A missing interpreter does not show up here, because popen starts a shell. It shows as no
    // number to read and a failing exit status.
    if (!pipe) return -1;
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    // Closing the pipe also waits for the process. A number counts only if the interpreter then
    // exited with status 0.
    return pclose(pipe) == 0 ? seconds : -1;
}

double python3Seconds(const Program& program) {
    // The clock is read inside the script, so starting python3 and compiling the script are not
    // counted. Running the body in a function makes its variables locals, which Python reaches
    // faster than globals.
    return interpreterSeconds("/usr/bin/python3 -B",
                              fmt::format("import time\ndef run():\n{}\nstart = time.perf_counter()\nrun()\n"
                                          "print(time.perf_counter() - start)\n",
                                          program.python));
}

double luaSeconds(const Program& program) {
    // os.clock() gives the processor time used by the Lua program, in seconds.
    return interpreterSeconds("/usr/bin/lua5.4", fmt::format("local function run()\n{}end\nlocal start = os.clock()\n"
                                                             "run()\nprint(os.clock() - start)\n",
                                                             program.lua));
}

/// Builds the program into a library file, opens it again and times the run of its method through the method queue.
double oursSeconds(const Program& program) {
    test::TempDir folder;
    const std::string path = (folder / "bench.lbs").string();
    DataFileServer server;
    DataClient& client = server.connect();
    // The services are set up before any library is opened and, as locals, outlive both
    // LibraryFile objects below.
    MethodEngineServices services(client);
    const MethodExecutionServices execution;
    client.createContext();
    {
        // This library lives only in the inner block. It is saved and closed before the second one
        // opens the same path, so the timed run works from the file and not from classes still
        // held by the builder.
        LibraryFile library(client);
        library_text::LibraryEntry entry;
        if (library_text::parse(libraryText(program), entry) ||
            library.open(path, {}, {.create = true}) != DataFileError::None || library_text::build(library, entry) ||
            library.saveChangedClasses() != DataFileError::None || library.close() != DataFileError::None)
            return -1;
    }
    LibraryFile library(client);
    if (library.open(path, {}, {}) != DataFileError::None) return -1;
    const auto bench = library.findClass("Bench", {.includeOrdinary = true, .includeAll = true});
    if (!bench) return -1;
    // Only queueing and running are timed; building, opening and finding the class are already
    // done.
    const double seconds = secondsOf([&] {
        // The 0 is the method's number, matching \"method 0 0\" in the library text.
        methodQueue().postFront(std::make_unique<MethodInstance>(&library, bench->number, 0));
        Service<MethodQueueHooks>::get().run(methodQueue());
    });
    // The queue and the loaded methods are emptied while the library is still open. The instance
    // was given a pointer to this local library, and the next program builds another class named
    // Bench.
    methodQueue().clear();
    discardAllLoadedMethods();
    (void)library.close();
    return seconds;
}

Figures runPrograms() {
    Figures total{"four programs in method text", 0, 0};
    for (const Program& program : kPrograms) {
        const double ours = oursSeconds(program);
        const double python3 = python3Seconds(program);
        const double lua = luaSeconds(program);
        // A ratio is printed as 0 when the interpreter gave no positive time, which avoids
        // dividing by a failed result.
        fmt::print("methods run: {}: ours {:.3f} s, python3 {:.3f} s, ratio {:.2f}; lua5.4 {:.3f} s, ratio {:.2f}\n",
                   program.name, ours, python3, python3 > 0 ? ours / python3 : 0, lua, lua > 0 ? ours / lua : 0);
        total.oursSeconds += ours;
        total.python3Seconds += python3;
    }
    return total;
}

// The half reports one summed figure for all the programs, after runPrograms has printed a line
// for each.
const bool registered = (registerHalf("methods run", runPrograms), true);

}  // namespace
}  // namespace methods_bench
