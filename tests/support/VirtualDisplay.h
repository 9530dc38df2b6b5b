#pragma once

#include <memory>
#include <string>

#include "tests/support/Subprocess.h"

namespace test {

/// An X server of its own, without a screen, for the length of a test: Xvfb on a display number that is free.
class VirtualDisplay {
public:
    VirtualDisplay();
    /// Such as ":7"; empty when no server could be started.
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    std::unique_ptr<Subprocess> m_server;
};

}  // namespace test
