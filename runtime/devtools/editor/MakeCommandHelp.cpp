// Writes the command-help file that the method editor's help line reads: make_command_help PATH.
#include <fmt/format.h>

#include "runtime/devtools/editor/CommandHelp.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fmt::print(stderr, "usage: make_command_help PATH\n");
        return 2;
    }
    const pardo::DataFileError error = pardo::writeCommandHelp(argv[1]);
    if (error != pardo::DataFileError::None) {
        fmt::print(stderr, "the command-help file cannot be written: error {}\n", static_cast<int>(error));
        return 1;
    }
    return 0;
}
