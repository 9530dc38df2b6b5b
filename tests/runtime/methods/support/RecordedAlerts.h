#pragma once

#include "tests/support/NotedAlerts.h"

namespace test {

/// Answers every alert with its first button (OK, Yes) and keeps the texts shown, in order.
class RecordedAlerts : public NotedAlerts {
public:
    RecordedAlerts() { answer = true; }
};

}  // namespace test
