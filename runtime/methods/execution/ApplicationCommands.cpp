/*
 * Handles the commands that change the engine's switches, application windows and application-wide
 * methods, and answers the sys function. The command handlers are reached through the rows that
 * registerApplicationCommands registers, and each returns kGoOn or an error code. The switches and
 * methods they set live in the shared ExecutionState and ApplicationMethods. Where a method
 * instance is running, a handler whose change can be reversed records the old state with it before
 * the change. sys writes its answer into result and returns whether the code was handled.
 */
#include "runtime/methods/execution/ApplicationCommands.h"

#include <sys/utsname.h>

#include <fmt/format.h>

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/execution/AbsentFeatures.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/EngineTrace.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/ListingFunctions.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

namespace {

constexpr CommandNumber kSetLibraryFlag = 39;
constexpr CommandNumber kOpenSettings = 57;
constexpr CommandNumber kOpenAbout = 58;
constexpr CommandNumber kSetNotificationMethod = 72;
constexpr CommandNumber kClearNotificationMethod = 73;
constexpr CommandNumber kSetTimerMethod = 92;
constexpr CommandNumber kClearTimerMethod = 93;
constexpr CommandNumber kSetAboutMethod = 290;
constexpr CommandNumber kRecordChecksOff = 98;
constexpr CommandNumber kRecordChecksOn = 99;
constexpr CommandNumber kTestMethod = 253;
constexpr CommandNumber kShortcutsOff = 288;
constexpr CommandNumber kShortcutsOn = 289;
constexpr CommandNumber kBreaksContinue = 294;
constexpr CommandNumber kBreaksQuit = 295;
constexpr int32_t kSettingsWindowCommand = 30;
constexpr int32_t kAboutWindowCommand = 10;
constexpr int16_t kNoMethodToSet = 8123;
constexpr int kFlagOn = 1;
constexpr int kForOtherLibraries = 1;
constexpr int kForGeneralEvents = 2;

/// Sets one of the engine's switches; a reversible block brings the old state back.
void setSwitch(bool& setting, bool on, const ItemScope& scope) {
    // The old state is copied while the setting is held by reference, so the setting must outlive
    // the record. Without a running instance the change stays as made.
    if (MethodInstance* instance = MethodInstance::fromScope(scope))
        instance->addUndoRecord([&setting, was = setting]() { setting = was; });
    setting = on;
}

// Two of the three switches are held as off states, so the command that turns a feature off stores
// true: 98 sets recordChecksOff and 99 clears it.
int16_t engineSwitchCommand(CommandLine& line, const ItemScope& scope) {
    ExecutionState& state = execution();
    const CommandNumber c = line.command();
    switch (c) {
        case kRecordChecksOff:
        case kRecordChecksOn: setSwitch(state.recordChecksOff, c == kRecordChecksOff, scope); break;
        case kShortcutsOff:
        case kShortcutsOn: setSwitch(state.keyboardShortcutsOff, c == kShortcutsOff, scope); break;
        // Commands 294 and 295 come here: 295 sets breakCancels and 294 clears it.
        default: setSwitch(state.breakCancels, c == kBreaksQuit, scope); break;
    }
    return result_code::kGoOn;
}

/// The settings and about windows open through their application commands, before the method's next line.
int16_t appWindowCommand(CommandLine& line, const ItemScope& scope) {
    const int32_t command = line.command() == kOpenSettings ? kSettingsWindowCommand : kAboutWindowCommand;
    auto event = std::make_unique<MenuCommandEvent>(command);
    // A running instance gets the event itself; otherwise it goes to the front of the main queue,
    // ahead of the events already waiting there, and the flag is cleared.
    if (MethodInstance* instance = MethodInstance::fromScope(scope)) {
        instance->postEvent(std::move(event), true);
    } else {
        execution().commandFlag = false;
        mainEventQueue().postFront(std::move(event));
    }
    return result_code::kGoOn;
}

// Sets the command flag to whether the line's parameter resolves to a method, without running that
// method. A resolution error other than NothingToDo is returned as the result, and the flag is not
// set here.
int16_t testMethodCommand(CommandLine& line, const ItemScope& scope) {
    MethodInstance* instance = MethodInstance::fromScope(scope);
    const ClassRef current = instance ? instance->owner() : ClassRef{scope.library, 0};
    const ClassResolution target = resolveClassParameter(line, true, current, scope, {.number = true});
    // A parameter that names nothing counts as success.
    if (target.result == MethodError::NothingToDo) {
        execution().commandFlag = true;
        return result_code::kGoOn;
    }
    if (target.result != MethodError::None) return static_cast<int16_t>(target.result);
    // In a library any number from 0 up counts as found; without one the number belongs to the
    // built-in methods and must lie above kFirstBuiltIn.
    execution().commandFlag =
        target.owner.library != nullptr ? target.method >= 0 : target.method > method_number::kFirstBuiltIn;
    return result_code::kGoOn;
}

/// The method that the line's class-and-method parameter names; a parameter that names nothing gives none.
int16_t lineMethod(CommandLine& line, const ItemScope& scope, ApplicationMethod& method) {
    // The reset comes first so that a parameter naming nothing leaves the method unset, which the
    // callers take as a wish to clear.
    method = {};
    MethodInstance* instance = MethodInstance::fromScope(scope);
    const ClassRef current = instance ? instance->owner() : ClassRef{scope.library, 0};
    const ClassResolution target = resolveClassParameter(line, true, current, scope, {.number = true});
    if (target.result == MethodError::NothingToDo) return result_code::kGoOn;
    if (target.result != MethodError::None) return static_cast<int16_t>(target.result);
    // Only a method in a library can be stored, so a target without a library or with a negative
    // number is an error.
    if (!target.owner.library || target.method < 0) return kNoMethodToSet;
    method = {target.owner.library, target.owner.number, target.method};
    return result_code::kGoOn;
}

/// The timer method (92 sets it with its interval in seconds, 93 clears it) and the about method (290). A reversible
/// block brings the previous one back.
int16_t applicationMethodCommand(CommandLine& line, const ItemScope& scope) {
    ApplicationMethods& app = applicationMethods();
    const CommandNumber c = line.command();
    ApplicationMethod method;
    // Command 93 skips the parameter, and its unset method then clears the timer below. An error
    // returns before anything was recorded or changed.
    if (c != kClearTimerMethod)
        if (const int16_t error = lineMethod(line, scope, method); error != result_code::kGoOn) return error;
    MethodInstance* instance = MethodInstance::fromScope(scope);
    if (c == kSetAboutMethod) {
        if (instance)
            instance->addUndoRecord([was = app.aboutMethod()]() { applicationMethods().setAboutMethod(was); });
        app.setAboutMethod(method);
        return result_code::kGoOn;
    }
    if (instance)
        instance->addUndoRecord([was = app.timerMethod(), seconds = app.timerSeconds()]() {
            applicationMethods().setTimerMethod(was, seconds);
        });
    // The interval is evaluated only for a method that was set; clearing stores 0 seconds.
    app.setTimerMethod(method, method.isSet() ? line.evaluateNumberParameter(scope) : 0);
    return result_code::kGoOn;
}

/// The line's library flag; no reversible block brings it back.
int16_t libraryFlagCommand(CommandLine& line, const ItemScope& scope) {
    if (scope.library) applicationMethods().setLibraryFlag(*scope.library, line.testOption(kFlagOn));
    return result_code::kGoOn;
}

/// The notification method of the line's library: 72 sets it (a parameter that names nothing clears it), 73 clears
/// it. A reversible block brings the previous one back with its options.
int16_t notificationMethodCommand(CommandLine& line, const ItemScope& scope) {
    if (!scope.library) return result_code::kGoOn;
    Library& library = *scope.library;
    // Stays empty for command 73 and for a 72 whose parameter names nothing, and an empty one
    // clears the library's notification method.
    std::optional<NotificationMethod> notification;
    if (line.command() == kSetNotificationMethod) {
        ApplicationMethod method;
        if (const int16_t error = lineMethod(line, scope, method); error != result_code::kGoOn) return error;
        if (method.isSet())
            notification =
                NotificationMethod{method, line.testOption(kForOtherLibraries), line.testOption(kForGeneralEvents)};
    }
    ApplicationMethods& app = applicationMethods();
    // The old notification is copied with its options, but the library is held by reference, so
    // the record may run only while that library exists.
    if (MethodInstance* instance = MethodInstance::fromScope(scope))
        instance->addUndoRecord([&library, was = app.notificationMethod(library)]() {
            applicationMethods().setNotificationMethod(library, was);
        });
    app.setNotificationMethod(library, notification);
    return result_code::kGoOn;
}

// A row covers its first to its last number, so commands can share one only when no number that
// belongs elsewhere lies between them.
constexpr CommandRow kApplicationCommands[] = {
    {kSetLibraryFlag, kSetLibraryFlag, libraryFlagCommand},
    {kSetNotificationMethod, kClearNotificationMethod, notificationMethodCommand},
    {kOpenSettings, kOpenAbout, appWindowCommand},
    {kRecordChecksOff, kRecordChecksOn, engineSwitchCommand},
    {kTestMethod, kTestMethod, testMethodCommand},
    {kShortcutsOff, kShortcutsOn, engineSwitchCommand},
    {kBreaksContinue, kBreaksQuit, engineSwitchCommand},
    {kSetTimerMethod, kClearTimerMethod, applicationMethodCommand},
    {kSetAboutMethod, kSetAboutMethod, applicationMethodCommand},
};

namespace sys_code {
constexpr int32_t kVersion = 1;
constexpr int32_t kPlatformFamily = 6;
constexpr int32_t kSystemVersion = 7;
constexpr int32_t kPlatform = 8;
constexpr int32_t kLibraryFile = 10;
constexpr int32_t kFirstMenu = 30;
constexpr int32_t kLastWindow = 79;
constexpr int32_t kReportClass = 80;
constexpr int32_t kSearchClass = 81;
constexpr int32_t kMainFileClass = 82;
constexpr int32_t kMainFileStatus = 83;
constexpr int32_t kRunningMethod = 85;
constexpr int32_t kQueuedMethods = 90;
constexpr int32_t kOne = 112;
constexpr int32_t kFirstAbsentFeature = 113;
constexpr int32_t kSecondAbsentFeature = 114;
constexpr int32_t kProgramFolder = 115;
// Of the codes 3000 to 3999 only the first two act, and likewise for 4000 to 4019 below; the
// others are accepted without effect.
constexpr int32_t kSequenceLogOn = 3000;
constexpr int32_t kSequenceLogOff = 3001;
constexpr int32_t kLastSequenceLog = 3999;
constexpr int32_t kExternalDebugOn = 4000;
constexpr int32_t kExternalDebugOff = 4001;
constexpr int32_t kLastExternalDebug = 4019;
}  // namespace sys_code

constexpr std::string_view kExternalDebugOnLine = "external debug on";
constexpr std::string_view kExternalDebugOffLine = "external debug off";

/// Libraries compare this text: it stays what it always was.
constexpr std::string_view kPlatformName = "WIN32";
constexpr std::string_view kNotTheOldFamily = "N";

// Only the first two numbers of the release are kept, so 6.8.0-45-generic gives 6.8. The text is
// empty when uname fails or the release does not begin with two numbers joined by a point.
std::string kernelVersion() {
    utsname name{};
    if (uname(&name) != 0) return {};
    int major = 0;
    int minor = 0;
    if (std::sscanf(name.release, "%d.%d", &major, &minor) < 2) return {};  // NOLINT: fixed format
    return fmt::format("{}.{}", major, minor);
}

int32_t queuedMethods(const EventQueue& queue) {
    int32_t count = 0;
    for (const Event* e = queue.first(); e; e = e->next()) count += e->kind() == kMethodInstanceKind ? 1 : 0;
    return count;
}

// Names the instance at the head of the method queue as class/method, such as Orders/3, or by its
// number alone when there is no library or the class name is empty.
std::string firstMethodName() {
    const Event* first = methodQueue().first();
    // The kind must be checked before the cast below, which does no check of its own.
    if (!first || first->kind() != kMethodInstanceKind) return {};
    const auto& instance = static_cast<const MethodInstance&>(*first);
    const std::string name =
        instance.library() ? std::string(instance.library()->className(instance.classNumber()).view()) : "";
    return name.empty() ? fmt::format("{}", instance.methodNumber())
                        : fmt::format("{}/{}", name, instance.methodNumber());
}

}  // namespace

// Returns false for a code it does not know, leaving result as it was. The checks run from single
// codes to ranges, so a code listed in the switch is settled before a range can claim it.
bool sys(Library* library, int32_t code, Value& result) {
    using namespace sys_code;
    ExecutionState& state = execution();
    switch (code) {
        case kVersion: result.setText(""); return true;
        case kPlatformFamily: result.setText(kNotTheOldFamily); return true;
        case kSystemVersion: result.setText(kernelVersion()); return true;
        case kPlatform: result.setText(kPlatformName); return true;
        case kLibraryFile: result.setText(library ? library->segmentName(1) : std::string()); return true;
        case kReportClass:
        case kSearchClass:
        case kMainFileClass: result.setText(""); return true;
        case kMainFileStatus: result.setInt(0); return true;
        case kRunningMethod: result.setText(firstMethodName()); return true;
        case kQueuedMethods: result.setInt(queuedMethods(methodQueue()) + queuedMethods(mainEventQueue())); return true;
        case kOne: result.setInt(1); return true;
        case kProgramFolder: result.setText(host().programFolder().string()); return true;
        default: break;
    }
    if (code == kFirstAbsentFeature || code == kSecondAbsentFeature) {
        const bool available = code == kFirstAbsentFeature ? absentFeatureAvailable() : absentFeatureAvailable2();
        result.setNumber(available ? 1 : 0);
        return true;
    }
    // No menus are installed and no window instances are open without the layers that own them.
    if (code >= kFirstMenu && code <= kLastWindow) {
        result.setText("");
        return true;
    }
    if (code >= ListingFunctions::kFirst && code <= ListingFunctions::kLast)
        return listingFunctions().runListingFunction(code, result);
    if (code >= kSequenceLogOn && code <= kLastSequenceLog) {
        // The result is not written for these codes or for those of the external debug range, so
        // the caller keeps the value it passed in.
        if (code == kSequenceLogOn || code == kSequenceLogOff) state.sequenceLogOn = code == kSequenceLogOn;
        return true;
    }
    if (code >= kExternalDebugOn && code <= kLastExternalDebug) {
        if (code == kExternalDebugOn || code == kExternalDebugOff) {
            state.externalCallDebugging = code == kExternalDebugOn;
            engineTrace().addTraceLine(state.externalCallDebugging ? kExternalDebugOnLine : kExternalDebugOffLine);
        }
        return true;
    }
    return false;
}

void registerApplicationCommands() {
    command_table::registerFamily(kApplicationCommands);
}

}  // namespace pardo
