#include "runtime/shell/app/Alerts.h"

#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "fmt/format.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/MethodEngineLink.h"

namespace pardo {
namespace {

constexpr int32_t kOffsetNumbers = 100000;
constexpr int32_t kLastErrorMessage = 101;
constexpr int32_t kFirstResourceMessage = 100;
constexpr int32_t kLastResourceMessage = 65535;
constexpr TextId kNoSuchMessage{1211};

bool g_alertShowing = false;

/// "//" in a message starts a new line.
std::string withLineBreaks(std::string text) {
    for (size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at + 2))
        text.replace(at, 2, "\r\n");
    return text;
}

bool defaultAnswer(AlertButtons buttons) {
    return buttons == AlertButtons::YesNo || buttons == AlertButtons::OkCancel || buttons == AlertButtons::YesNoCancel;
}

void record(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    ::syslog(LOG_USER | LOG_WARNING, "%.*s", static_cast<int>(text.size()), text.data());
}

/// Marks an alert as showing for the length of a scope.
class AlertShowing {
public:
    AlertShowing() : m_previous(g_alertShowing) { g_alertShowing = true; }
    AlertShowing(const AlertShowing&) = delete;
    AlertShowing& operator=(const AlertShowing&) = delete;
    ~AlertShowing() { g_alertShowing = m_previous; }

private:
    bool m_previous;
};

}  // namespace

std::string messageText(int32_t number, std::string_view extra) {
    if (!extra.empty()) return std::string(extra);
    if (number == 0) return {};
    // A runtime error's message is its number plus 100000, error 101's too: it shows the last error's detail.
    if (number > kOffsetNumbers) number -= kOffsetNumbers;
    if (number == kLastErrorMessage) return methodEngineLink().lastErrorText();
    if (number < kFirstResourceMessage || number > kLastResourceMessage) number = static_cast<int32_t>(kNoSuchMessage);
    return std::string(resourceText(TextId{number}));
}

bool showAlert(const AlertStyle& style, int32_t number, std::string_view extra) {
    const AlertShowing showing;
    const AlertRequest alert{style, withLineBreaks(messageText(number, extra))};
    record(alert.text);
    if (const std::optional<bool> answer = Service<AlertPresenter>::get().present(alert)) return *answer;
    return defaultAnswer(style.buttons);
}

void alertMessage(int32_t number, std::string_view extra) {
    (void)showAlert({.noIcon = true, .buttons = AlertButtons::Ok, .beep = true}, number, extra);
}

bool askYesNo(int32_t number, std::string_view extra) {
    return showAlert({.noIcon = true, .buttons = AlertButtons::YesNo, .beep = true}, number, extra);
}

bool askYesNoDefaultNo(int32_t number, std::string_view extra) {
    return showAlert({.noIcon = true, .buttons = AlertButtons::YesNoDefaultNo, .beep = true}, number, extra);
}

bool askOkCancel(int32_t number, std::string_view extra) {
    return showAlert({.noIcon = true, .buttons = AlertButtons::OkCancel, .beep = true}, number, extra);
}

AlertChoice askYesNoCancel(int32_t number, std::string_view extra) {
    const AlertShowing showing;
    const AlertRequest alert{{.noIcon = true, .buttons = AlertButtons::YesNoCancel, .beep = true},
                             withLineBreaks(messageText(number, extra))};
    record(alert.text);
    return Service<AlertPresenter>::get().presentChoice(alert).value_or(AlertChoice::Yes);
}

bool isAlertShowing() {
    return g_alertShowing;
}

void logAlertText(int32_t number, std::string_view extra) {
    record(withLineBreaks(messageText(number, extra)));
}

void WorkingMessageState::open(const WorkingMessageLook& look, int32_t number, std::string_view extra) {
    if (m_open) close();
    *this = WorkingMessageState();
    m_open = true;
    m_look = look;
    m_text = withLineBreaks(messageText(number, extra));
    Service<WorkingMessageView>::get().opened(*this);
}

void WorkingMessageState::close() {
    if (!std::exchange(m_open, false)) return;
    Service<WorkingMessageView>::get().closed();
}

void WorkingMessageState::setText(int32_t number, std::string_view extra) {
    m_text = withLineBreaks(messageText(number, extra));
    if (m_open) Service<WorkingMessageView>::get().changed(*this);
}

void WorkingMessageState::setCount(int32_t value, bool add) {
    // The counter wraps around as a 32-bit count does, rather than overflowing.
    m_count = add ? static_cast<int32_t>(static_cast<uint32_t>(m_count) + static_cast<uint32_t>(value)) : value;
    if (m_open && m_look.withCounter) Service<WorkingMessageView>::get().changed(*this);
}

std::string WorkingMessageState::counterText() const {
    if (!m_look.withCounter || m_count == 0) return {};
    std::string digits = fmt::format("{:>{}}", m_count, kCounterWidth);
    digits.resize(kCounterWidth);
    return digits;
}

bool WorkingMessageState::tick(uint32_t now) {
    if (!m_open || now - m_lastStep < kAnimationTicks) return false;
    m_lastStep = now;
    m_phase ^= 1;
    Service<WorkingMessageView>::get().changed(*this);
    return true;
}

WorkingMessageState& workingMessage() {
    static WorkingMessageState state;
    return state;
}

void tickWorkingMessage() {
    (void)workingMessage().tick(tickCount60ths());
}

void showWorkingMessage(std::string_view text, bool show) {
    if (!show) return tickWorkingMessage();
    workingMessage().open({.compact = true, .atTop = true, .withCancel = false, .withCounter = true}, 0, text);
}

}  // namespace pardo
