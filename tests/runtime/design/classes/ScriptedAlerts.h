#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/shell/app/Alerts.h"

namespace pardo::design_test {

/// Keeps what each alert said and which buttons it offered, and answers in the order scripted: Yes once the
/// answers run out. An alert without Cancel takes a scripted Cancel as No.
class ScriptedAlerts final : public AlertPresenter {
public:
    std::optional<bool> present(const AlertRequest& alert) override { return next(alert) == AlertChoice::Yes; }
    std::optional<AlertChoice> presentChoice(const AlertRequest& alert) override { return next(alert); }

    std::vector<std::string> texts;
    std::vector<AlertButtons> offered;
    std::vector<AlertChoice> answers;

private:
    AlertChoice next(const AlertRequest& alert) {
        texts.push_back(alert.text);
        offered.push_back(alert.style.buttons);
        if (answers.empty()) return AlertChoice::Yes;
        const AlertChoice answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

}  // namespace pardo::design_test
