#pragma once

#include <cstdint>
#include <optional>

#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/dialogs/TemplateDialog.h"

namespace pardo {

/// The alert as a dialog: its message, the icon of its kind and its buttons, OK alone, OK and Cancel, Yes and No
/// with either as the default, or Yes, No and Cancel. It ends with the number of the button chosen.
class AlertDialog final : public DialogObject {
public:
    static constexpr int32_t kMessageControl = 209;
    static constexpr int32_t kIconControl = 210;
    static constexpr int32_t kYesButton = 6;
    static constexpr int32_t kNoButton = 7;
    /// Where it shows: this far from the left of the main window's client area, and near its top or its bottom.
    static constexpr int kLeft = 30;
    static constexpr int kTop = 40;
    static constexpr int kAboveBottom = -25;

    enum class Icon : uint8_t { Question = 1, Exclamation = 2 };

    explicit AlertDialog(const AlertRequest& alert);

    /// The template of its look: with or without an icon, with OK or with Yes and No.
    int32_t templateNumber() const;
    Icon icon() const;
    bool isClosed() const { return m_closed; }
    void dialogMessage(DialogWindow& dialog, const DialogMessage& message) override;

private:
    void setUp(DialogWindow& dialog, const DialogMessage& message);
    void paintIcon(DialogWindow& dialog) const;

    AlertRequest m_alert;
    bool m_closed = false;
};

/// Shows alerts in their dialogs, answered by the user or, where nobody can answer, by the default button.
/// Installs itself for its life.
class TemplateAlerts final : public AlertPresenter {
public:
    std::optional<bool> present(const AlertRequest& alert) override;
    std::optional<AlertChoice> presentChoice(const AlertRequest& alert) override;

private:
    /// Shows the alert's dialog; the number of the button that ended it.
    static int show(const AlertRequest& alert);
    Service<AlertPresenter>::Scope m_scope{*this};
};

}  // namespace pardo
