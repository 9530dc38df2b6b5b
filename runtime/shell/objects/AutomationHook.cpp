/*
 * Keeps the process's one connection to the automation interface and passes records of window
 * events to it while automation is switched on. install makes the hook and, when asked, turns its
 * switch on; reportToAutomation then looks the hook up and hands it each record. A record gets
 * through only while the switch is on and the interface is open. Opening and switching answer with
 * a message, and an empty one means success.
 */
#include "runtime/shell/objects/AutomationHook.h"

#include "runtime/foundation/text/Resources.h"

namespace pardo {

namespace {

constexpr TextId kInterfacePresentText{24950};
constexpr TextId kInterfaceNameText{24952};
constexpr TextId kNoInterfaceText{24955};

std::unique_ptr<AutomationHook> processHook;

// The second character is skipped: prefix "X" with version "7.2" gives "X72", and with "7" alone
// "X7".
std::string interfaceName(std::string_view prefix, std::string_view version) {
    std::string name(prefix);
    if (!version.empty()) name += version[0];
    if (version.size() > 2) name += version[2];
    return name;
}

}  // namespace

AutomationHook::Texts AutomationHook::Texts::fromResources() {
    return {std::string(resourceText(kInterfacePresentText)), std::string(resourceText(kInterfaceNameText)),
            std::string(resourceText(kNoInterfaceText))};
}

// The name is built from m_texts because the parameter has been moved from by then, so m_texts
// must stay declared before m_name.
AutomationHook::AutomationHook(Texts texts, std::string_view versionText,
                               std::unique_ptr<AutomationInterface> interface)
    : m_texts(std::move(texts)),
      m_name(interfaceName(m_texts.namePrefix, versionText)),
      m_interface(interface ? std::move(interface) : std::make_unique<AutomationInterface>()) {}

AutomationHook::~AutomationHook() {
    close();
}

std::string AutomationHook::open(bool flag) {
    if (m_texts.present.empty()) return m_texts.refusal;
    std::string message = m_interface->open(m_name, flag);
    m_open = message.empty();
    return message;
}

void AutomationHook::close() {
    if (!m_open) return;
    m_interface->close();
    m_open = false;
}

std::string AutomationHook::setSwitch(bool on) {
    if (!on) {
        m_switch = false;
        close();
        return {};
    }
    m_switch = true;
    std::string message = open(false);
    if (!message.empty()) m_switch = false;
    return message;
}

std::string AutomationHook::tryOpening() {
    constexpr bool kTest = true;
    std::string message = open(kTest);
    if (!m_switch) close();
    return message;
}

void AutomationHook::report(const AutomationRecord& record) {
    if (m_switch && m_open) m_interface->handOver(record);
}

AutomationHook* AutomationHook::instance() {
    return processHook.get();
}

AutomationHook& AutomationHook::install(bool switchOn, std::string_view versionText, Texts texts) {
    // The new hook is complete before an earlier one is destroyed, and that one's destructor
    // closes its interface.
    processHook = std::make_unique<AutomationHook>(std::move(texts), versionText, nullptr);
    if (switchOn) processHook->setSwitch(true);
    return *processHook;
}

void AutomationHook::uninstall() {
    processHook.reset();
}

void reportToAutomation(const AutomationRecord& record) {
    if (AutomationHook* hook = AutomationHook::instance()) hook->report(record);
}

}  // namespace pardo
