#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/shell/app/Alerts.h"

namespace test {

/// Notes the text of each alert, in order, and gives the answer set, or the alert's default answer without one.
class NotedAlerts : public pardo::AlertPresenter {
public:
    std::optional<bool> present(const pardo::AlertRequest& alert) override {
        texts.push_back(alert.text);
        return answer;
    }
    std::vector<std::string> texts;
    std::optional<bool> answer;
};

}  // namespace test
