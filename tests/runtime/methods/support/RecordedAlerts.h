#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/shell/app/Alerts.h"

namespace test {

/// Answers every alert with its first button (OK, Yes) and keeps the texts shown, in order.
class RecordedAlerts : public pardo::AlertPresenter {
public:
    std::optional<bool> present(const pardo::AlertRequest& alert) override {
        texts.push_back(alert.text);
        return true;
    }
    std::vector<std::string> texts;
};

}  // namespace test
