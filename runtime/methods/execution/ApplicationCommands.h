#pragma once

#include <cstdint>
#include <optional>

#include "runtime/foundation/core/Service.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;
class Value;

/// A method that the application starts by itself. Without a library it is none.
struct ApplicationMethod {
    Library* library = nullptr;
    ClassNumber classNumber = 0;
    int32_t methodNumber = 0;

    bool isSet() const { return library != nullptr; }
    bool operator==(const ApplicationMethod&) const = default;
};

/// The method that a library starts on library events, and whose events it then hears of.
struct NotificationMethod {
    ApplicationMethod method;
    bool forOtherLibraries = false;
    bool forGeneralEvents = false;

    bool operator==(const NotificationMethod&) const = default;
};

/// The application's timer method, about method, each library's notification method and library flag, which the
/// application shell keeps. The methods here answer for a runtime without a shell, where nothing keeps them.
class ApplicationMethods {
public:
    virtual ~ApplicationMethods() = default;

    virtual ApplicationMethod timerMethod() { return {}; }
    virtual int32_t timerSeconds() { return 0; }
    /// Starts the method every `seconds`; none stops the timer.
    virtual void setTimerMethod(const ApplicationMethod& /*method*/, int32_t /*seconds*/) {}
    virtual ApplicationMethod aboutMethod() { return {}; }
    /// None brings the shell's own about window back.
    virtual void setAboutMethod(const ApplicationMethod& /*method*/) {}
    /// None for a library that has none, or that the application does not hold open.
    virtual std::optional<NotificationMethod> notificationMethod(Library& /*library*/) { return std::nullopt; }
    virtual void setNotificationMethod(Library& /*library*/, std::optional<NotificationMethod> /*method*/) {}
    /// The library's own flag, which its menu of library commands shows checked.
    virtual void setLibraryFlag(Library& /*library*/, bool /*on*/) {}
};

inline ApplicationMethods& applicationMethods() {
    return Service<ApplicationMethods>::get();
}

/// The answers of sys(): false for a code it does not know, which leaves the result as it was.
bool sys(Library* library, int32_t code, Value& result);

/// The commands that switch the engine's own settings (breaks, record checks, keyboard shortcuts) and the library
/// flag, post the settings and about windows' commands, set the timer, about and notification methods and test a
/// method reference.
void registerApplicationCommands();

}  // namespace pardo
