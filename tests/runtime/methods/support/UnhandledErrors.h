#pragma once

#include <string>
#include <string_view>

#include "runtime/methods/execution/MethodQueueRun.h"

namespace test {

/// Records the errors that no handler took, a line each of number and message, instead of ending the command.
class UnhandledErrors : public pardo::MethodQueueHost {
public:
    void reportError(int32_t number, std::string_view message) override {
        errors += std::to_string(number) + " " + std::string(message) + "\n";
    }
    std::string errors;
};

}  // namespace test
