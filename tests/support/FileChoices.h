#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace test {

/// The environment variable from which the file dialogs of a test take their answers, one a line.
inline constexpr const char* kFileChoicesVariable = "QUELVANE_FILE_CHOICES";

/// The answers that the file dialogs to come give, in order: an empty one cancels.
inline void chooseFiles(const std::vector<std::string>& answers) {
    std::string lines;
    for (const std::string& answer : answers) lines += answer + '\n';
    ::setenv(kFileChoicesVariable, lines.c_str(), 1);
}

/// The dialogs to come ask as they would without a test.
inline void forgetFileChoices() {
    ::unsetenv(kFileChoicesVariable);
}

}  // namespace test
