#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"

namespace pardo {

/// Window 90: where reports go. Seven destinations in a radio group and, for the file and the port, a button that
/// opens their page settings. OK runs the chosen destination's set-up (printer, file name, port) while the window stays
/// open, and only a confirmed set-up closes the file and the port that the destination replaces; the destination
/// becomes the current one when the window closes accepted, and the method's flag tells whether it did.
class ReportDestinationWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 90;
    static constexpr int32_t kSettingsButton = 253;

    ReportDestinationWindow(const BuiltInWindowRow& row, Library* library);

    int chosenDestination() const { return m_destination; }

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;

private:
    void choose(int destination);
    /// The chosen destination's set-up; true when it was confirmed.
    bool setUp();
    /// Sets the flag and, accepted, the current destination; then closes.
    void finish(bool accepted);

    int m_destination = 0;
    bool m_accepted = true;
    bool m_finished = false;
};

/// Window 94: the page settings of the file (destination 2) or the port (3): lines per page with an option, and
/// characters per line. OK stores them as the destination's word.
class PageSettingsWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 94;

    PageSettingsWindow(const BuiltInWindowRow& row, Library* library, int destination);

    int destination() const { return m_destination; }

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void activationChanged(bool active) override;
    void updateControls() override;

private:
    uint32_t typedWord() const;

    int m_destination;
};

/// Application command 90.
int16_t openReportDestinationWindow(Library* library);
/// Application commands 94 and 28009, and the settings button of window 90: the page settings of `destination`.
int16_t openPageSettings(int destination);
/// Application commands 28001 to 28009: a destination chosen directly, after its set-up; 28009 the page settings.
int16_t selectReportDestination(int32_t command);

}  // namespace pardo
