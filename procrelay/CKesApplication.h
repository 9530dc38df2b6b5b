#pragma once

#include <memory>

#include "kesbase/foundation/app/CKesInstance.h"

inline constexpr const char* kProgramName = "ProcRelay";
inline constexpr const char* kProgramDescription = "Generic Process Starter & Queue";

/// The application that the process starter hosts: it comes from the library lib/ProcRelay.so, and this class owns it.
class CKesApplication {
public:
    static constexpr int kLoadFailed = 100;
    static constexpr int kInitFailed = 110;

    /// Loads, initialises and runs the application. Answers its result, kLoadFailed (the reason is in the system
    /// log) or kInitFailed. What the application throws passes through.
    int start(int argc, char** argv);

private:
    bool load();

    std::unique_ptr<CKesInstance> m_instance;
};
