#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/shell/app/Alerts.h"

namespace pardo::library_test {

/// Keeps the texts of the alerts, each answered as scripted, or as its default answers without a script.
class ScriptedAlerts final : public AlertPresenter {
public:
    std::optional<bool> present(const AlertRequest& alert) override {
        shown.push_back(alert.text);
        return answer;
    }
    std::vector<std::string> shown;
    std::optional<bool> answer;
};

}  // namespace pardo::library_test
