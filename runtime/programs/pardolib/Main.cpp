// pardolib: makes a library from its readable text, and gives a library's text back.
//
//   pardolib build TEXT -o LIBRARY    compiles every method; the first error stops it, with the file's line and column
//   pardolib dump LIBRARY             writes the text to standard output

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/file/DataFileServer.h"
#include "runtime/interop/DllRegistry.h"
#include "runtime/interop/engine/ExternalCommands.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/notation/NotationService.h"
#include "runtime/programs/pardolib/LibraryText.h"

namespace {

using namespace pardo;
namespace fs = std::filesystem;

enum Exit { kDone = 0, kTextRefused = 1, kUsage = 2, kFileError = 3, kMethodsUnreadable = 4 };

constexpr std::string_view kUsageText =
    "usage: pardolib build TEXT -o LIBRARY\n"
    "       pardolib dump LIBRARY\n";
/// The library is made under this name beside its place, and takes the place only when it is whole.
constexpr std::string_view kPartialSuffix = ".partial";

int fail(Exit code, std::string_view message) {
    std::cerr << "pardolib: " << message << '\n';
    return code;
}

int build(const fs::path& textPath, const fs::path& libraryPath) {
    std::ifstream input(textPath, std::ios::binary);
    if (!input) return fail(kFileError, fmt::format("{} cannot be read", textPath.string()));
    std::stringstream text;
    text << input.rdbuf();

    library_text::LibraryEntry entry;
    library_text::Problem problem = library_text::parse(text.str(), entry);
    const fs::path partial = fs::path(libraryPath).concat(kPartialSuffix);
    std::error_code ignored;
    fs::remove(partial, ignored);
    {
        DataFileServer server;
        DataClient& client = server.connect();
        LibraryFile library(client);
        MethodEngineServices services(client);
        paths::NotationService notation;
        const Service<Notation>::Scope notationInstalled(notation);
        client.createContext();
        if (!problem) {
            if (library.open(fs::absolute(partial).string(), {}, {.create = true}) != DataFileError::None) {
                return fail(kFileError, fmt::format("{} cannot be made", libraryPath.string()));
            }
            problem = library_text::build(library, entry);
            if (!problem &&
                (library.saveChangedClasses() != DataFileError::None || library.close() != DataFileError::None)) {
                problem = {0, 0, "the library cannot be written"};
            }
        }
    }
    if (problem) {
        fs::remove(partial, ignored);
        const std::string place = problem.line > 0 ? fmt::format(":{}:{}", problem.line, problem.column) : "";
        return fail(kTextRefused, fmt::format("{}{}: {}", textPath.string(), place, problem.message));
    }
    fs::rename(partial, libraryPath, ignored);
    if (ignored)
        return fail(kFileError, fmt::format("{} cannot be written: {}", libraryPath.string(), ignored.message()));
    return kDone;
}

int dump(const fs::path& libraryPath) {
    DataFileServer server;
    DataClient& client = server.connect();
    LibraryFile library(client);
    MethodEngineServices services(client);
    paths::NotationService notation;
    const Service<Notation>::Scope notationInstalled(notation);
    client.createContext();
    if (library.open(fs::absolute(libraryPath).string(), {}, {.readOnly = true}) != DataFileError::None) {
        return fail(kFileError, fmt::format("{} is not a library that can be read", libraryPath.string()));
    }
    std::vector<std::string> unreadable;
    std::cout << library_text::dump(library, &unreadable);
    (void)library.close();
    if (!std::cout.good()) return kFileError;
    for (const std::string& method : unreadable) std::cerr << "pardolib: left out " << method << '\n';
    return unreadable.empty() ? kDone : kMethodsUnreadable;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // The commands and functions of the installation's externals have names in the method language, as in pardorun.
    pardo::interop::registerExternals(pardo::interop::DllRegistry::externalFolderPath());
    if (arguments.size() == 4 && arguments[0] == "build" && arguments[2] == "-o") {
        return build(arguments[1], arguments[3]);
    }
    if (arguments.size() == 2 && arguments[0] == "dump") return dump(arguments[1]);
    std::cerr << kUsageText;
    return kUsage;
}
