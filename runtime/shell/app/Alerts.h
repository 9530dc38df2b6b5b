#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/foundation/core/Service.h"

namespace pardo {

/// The buttons of an alert; the first button answers true, except OK alone.
enum class AlertButtons : uint8_t { Ok = 0, YesNo = 1, YesNoDefaultNo = 2, OkCancel = 3, YesNoCancel = 4 };

/// The answer to an alert that offers Cancel beside Yes and No.
enum class AlertChoice : uint8_t { Yes, No, Cancel };

/// How an alert shows.
struct AlertStyle {
    bool noIcon = false;
    bool atTop = false;
    AlertButtons buttons = AlertButtons::Ok;
    bool beep = false;
};

/// An alert as it is to be shown: its text ready, with line breaks.
struct AlertRequest {
    AlertStyle style;
    std::string text;
};

/// Where alerts show: the dialog templates put theirs in front of the user, tests script answers. The default shows
/// nothing and leaves each alert to its default answer.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    /// True for Yes, or for OK beside Cancel; false for No, Cancel or OK alone; nothing to take the default answer.
    virtual std::optional<bool> present(const AlertRequest& /*alert*/) { return std::nullopt; }
    /// The answer to an alert with Yes, No and Cancel. A presenter that offers no Cancel answers as present() does.
    virtual std::optional<AlertChoice> presentChoice(const AlertRequest& alert) {
        const std::optional<bool> answer = present(alert);
        if (!answer) return std::nullopt;
        return *answer ? AlertChoice::Yes : AlertChoice::No;
    }
};

/// The text of a message number: above 100000 the number less 100000; then 101 the text of the last runtime error;
/// resource texts 100 to 65535; 1211 for any other number; nothing for 0. A non-empty `extra` is the text itself.
std::string messageText(int32_t number, std::string_view extra = {});

/// Shows the alert; true when the user chose Yes. Its text goes to standard error and the log too, so that an alert
/// nobody sees is still on record; without a user it takes its default answer.
bool showAlert(const AlertStyle& style, int32_t number, std::string_view extra = {});
void alertMessage(int32_t number, std::string_view extra = {});
bool askYesNo(int32_t number, std::string_view extra = {});
bool askYesNoDefaultNo(int32_t number, std::string_view extra = {});
/// True for OK, false for Cancel.
bool askOkCancel(int32_t number, std::string_view extra = {});
/// Yes, No or Cancel; without a user, Yes.
AlertChoice askYesNoCancel(int32_t number, std::string_view extra = {});
/// Whether an alert is being shown now.
bool isAlertShowing();

/// The text of the message to standard error and the log, where nothing is shown.
void logAlertText(int32_t number, std::string_view extra = {});

/// How the working message looks: compact or with a larger two-line message, at the top of the screen or near its
/// bottom, with or without a cancel button and a counter.
struct WorkingMessageLook {
    bool compact = true;
    bool atTop = false;
    bool withCancel = false;
    bool withCounter = false;
};

/// The working message: one at most, with an optional cancel button and counter, for long work to show progress.
/// The window that shows it comes with the dialog templates; its state is kept here.
class WorkingMessageState {
public:
    /// Ticks (1/60 s) between two steps of the busy sign.
    static constexpr uint32_t kAnimationTicks = 50;
    /// Characters of the counter field.
    static constexpr size_t kCounterWidth = 9;

    void open(const WorkingMessageLook& look, int32_t number, std::string_view extra);
    void close();
    bool isOpen() const { return m_open; }
    const WorkingMessageLook& look() const { return m_look; }
    bool hasCancelButton() const { return m_open && m_look.withCancel; }
    void setText(int32_t number, std::string_view extra);
    const std::string& text() const { return m_text; }
    void setCount(int32_t value, bool add);
    int32_t count() const { return m_count; }
    /// The counter right-aligned in its field of nine characters; empty for 0.
    std::string counterText() const;
    /// Flips the busy sign once enough ticks have passed since the last step. True when it flipped.
    bool tick(uint32_t now);
    int animationPhase() const { return m_phase; }

private:
    bool m_open = false;
    WorkingMessageLook m_look;
    std::string m_text;
    int32_t m_count = 0;
    uint32_t m_lastStep = 0;
    int m_phase = 0;
};

WorkingMessageState& workingMessage();
/// Turns the busy sign of the working message when its time has come, as long work does while it checks for a break.
void tickWorkingMessage();
/// With `show`, opens a compact working message at the top with a counter and no cancel button, showing `text`;
/// without, turns its busy sign.
void showWorkingMessage(std::string_view text, bool show);

/// Where the working message shows: its window, once the program installs one. The defaults show nothing.
class WorkingMessageView {
public:
    virtual ~WorkingMessageView() = default;
    virtual void opened(const WorkingMessageState& /*state*/) {}
    /// Its text, counter or busy sign changed.
    virtual void changed(const WorkingMessageState& /*state*/) {}
    virtual void closed() {}
};

}  // namespace pardo
