#pragma once

#include "runtime/foundation/core/Host.h"

namespace pardo {

/// The desktop layer's share of the foundation's host: its clock is the window manager's, which tests can set, and
/// long work keeps the interface alive through the message pump's break check.
class DesktopHost : public Host {
public:
    uint64_t milliseconds() const override;
    bool checkUserBreak(bool breakable) override;
};

}  // namespace pardo
