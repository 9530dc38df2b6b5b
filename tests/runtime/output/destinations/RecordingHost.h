/*
 * Implements the destinations' host in memory, keeping what it receives in public vectors that a
 * test reads afterwards. Tests steer the answers by setting the public fields first; by default no
 * print job is current, DDE is not connected and the first break check reports a break.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/output/destinations/OutputDestinations.h"

namespace test {

using pardo::OutputError;

/// Records what the destinations hand upwards.
class RecordingHost : public pardo::DestinationHost {
public:
    OutputError printJobLine(std::string_view text) override {
        // Without a current job the line is refused and leaves no record.
        if (!jobCurrent) return OutputError::UserBreak;
        jobLines.emplace_back(text);
        return OutputError::None;
    }
    void queueClipboardText(std::string text) override { clipboard.push_back(std::move(text)); }
    OutputError handToFeatureTarget(std::string_view text) override {
        featureTarget.emplace_back(text);
        return featureTargetAnswer;
    }
    bool isDdeConnected() override { return ddeConnected; }
    bool receiveDdeData(std::string& data) override {
        if (ddeArrivals.empty()) return false;
        // Arrivals are used up oldest first; once none are left, data stays untouched.
        data = ddeArrivals.front();
        ddeArrivals.erase(ddeArrivals.begin());
        return true;
    }
    bool sendDdeTransaction(std::string_view item, std::string_view data) override {
        // Recorded even when the answer is false.
        ddeSent.emplace_back(std::string(item) + "=" + std::string(data));
        return ddeConnected;
    }
    bool checkUserBreak() override {
        if (onBreakCheck) onBreakCheck();
        // With breakAfter at 3, two checks answer false, the third and later ones true.
        return ++breakChecks >= breakAfter;
    }
    void showError(OutputError error) override { shown.push_back(error); }

    bool jobCurrent = false;
    bool ddeConnected = false;
    int breakChecks = 0;
    int breakAfter = 1;
    OutputError featureTargetAnswer = OutputError::None;
    /// Runs at every user-break check, before it is answered.
    std::function<void()> onBreakCheck;
    std::vector<std::string> ddeSent, jobLines, clipboard, featureTarget, ddeArrivals;
    std::vector<OutputError> shown;
};

}  // namespace test
