#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/system/KeyCode.h"

namespace pardo {

/// What happened in a window, as an outside automation tool hears of it.
struct AutomationRecord {
    int32_t objectKind = 0;
    int32_t fieldNumber = 0;
    int32_t action = 0;
    KeyCode key;
    ScreenPoint point;
    /// For lists, the selected line.
    int32_t selectedLine = 0;
};

/// The automation tool's side. This system has no such tool: the interface takes every record and does nothing with
/// it, and its opening always succeeds.
class AutomationInterface {
public:
    virtual ~AutomationInterface() = default;
    /// Gives the refusal message, empty when the interface opened.
    virtual std::string open(std::string_view /*name*/, bool /*flag*/) { return {}; }
    virtual void close() {}
    virtual void handOver(const AutomationRecord& /*record*/) {}
};

/// The connection to the automation interface, one per process, made at start-up. While the automation switch is
/// on, the places that report hand their records to it.
class AutomationHook {
public:
    /// The texts that say whether there is an interface, its name and the refusal when there is none.
    struct Texts {
        std::string present;
        std::string namePrefix;
        std::string refusal;
        /// The texts of the resource module.
        static Texts fromResources();
    };

    AutomationHook(Texts texts, std::string_view versionText, std::unique_ptr<AutomationInterface> interface);
    ~AutomationHook();
    AutomationHook(const AutomationHook&) = delete;
    AutomationHook& operator=(const AutomationHook&) = delete;

    /// Opens the interface under its name: the prefix and the first and third characters of the version. Gives the
    /// refusal message, empty when it opened.
    std::string open(bool flag);
    void close();
    bool isOpen() const { return m_open; }
    /// Switches automation on or off; switching on opens the interface, and a refusal leaves it off. Gives the
    /// refusal message, empty when the switch took.
    std::string setSwitch(bool on);
    bool automationSwitch() const { return m_switch; }
    /// Whether the switch could go on: opens the interface with the test flag, and closes it again while the switch
    /// is off. Gives the refusal message, empty when it opened.
    std::string tryOpening();
    /// A hand-over point: the record reaches the interface while the switch is on.
    void report(const AutomationRecord& record);

    /// The hook of the process, none before start-up made one or when it could not be made.
    static AutomationHook* instance();
    /// Makes the process's hook; a switch already on from the settings is checked by opening.
    static AutomationHook& install(bool switchOn, std::string_view versionText, Texts texts = Texts::fromResources());
    /// At exit the hook is closed and goes.
    static void uninstall();

private:
    Texts m_texts;
    std::string m_name;
    std::unique_ptr<AutomationInterface> m_interface;
    bool m_switch = false;
    bool m_open = false;
};

/// Hands a record to the process's hook, when there is one and automation is on.
void reportToAutomation(const AutomationRecord& record);

}  // namespace pardo
