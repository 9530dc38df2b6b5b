#include "runtime/shell/app/AppCore.h"

#include <algorithm>
#include <cctype>

#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/AppCommands.h"
#include "runtime/shell/app/AppEvents.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {
namespace {

constexpr TextId kResourceIdentity{652};
constexpr uint32_t kCloseBoxCommand = 0xFFFF;

bool resourcesAreOurs() {
    std::string text(resourceText(kResourceIdentity));
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text.find(kResourceIdentifyingWord) != std::string::npos;
}

void postStartCommand(AppCommand command) {
    mainEventQueue().postFront(std::make_unique<MenuCommandEvent>(static_cast<int32_t>(command)));
}

}  // namespace

AppCore::~AppCore() {
    mainEventQueue().clear();
    methodQueue().clear();
}

int16_t AppCore::initCore(const CommandLine& commandLine, HostRequests& requests) {
    if (const int error = AppPlatform::init(commandLine, requests); error != 0) return static_cast<int16_t>(error);
    if (!resourcesAreOurs()) return static_cast<int16_t>(StartupError::ForeignResources);
    // Both go to the head: the start-up screen runs first, the start-up libraries second.
    postStartCommand(AppCommand::OpenStartupLibraries);
    postStartCommand(AppCommand::StartupScreen);
    return 0;
}

void AppCore::handleCoreEvent(AppEvent& event, EventSlot& slot) {
    const auto code = static_cast<int32_t>(event.code());
    constexpr int32_t kFirstUnposted = 21;
    constexpr int32_t kLastUnposted = 23;
    if (code >= kFirstUnposted && code <= kLastUnposted) {
        slot.setNull();
    } else if (event.code() == AppEvents::kHelpReset) {
        setCursorShape(CursorShape::Arrow);
        slot.setNull();
    } else if (event.code() == AppEventCode::MenuCommand && event.value() == kCloseBoxCommand) {
        // The main window's close box asks for the quit.
        mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(static_cast<int32_t>(AppCommand::Quit)));
        slot.setNull();
    } else if (event.code() == AppEventCode::Fatal) {
        mainEventQueue().clear();
    }
}

}  // namespace pardo
