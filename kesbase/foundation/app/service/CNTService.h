#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "kesbase/foundation/Export.h"
#include "platform/service/ServiceManager.h"

/// The base of a program that is nothing but a service. It overrides Run() and the On... operations, makes one object,
/// names it, and calls Install(), Uninstall() or StartServiceA() as its command line says. Every step is reported to
/// the system log; nothing throws and nothing ends the process.
class KES_API CNTService {
public:
    using State = platform::ServiceState;

    /// The requests that Handler() takes. SIGTERM arrives as kStop.
    enum Control : uint32_t {
        kStop = 1,
        kPause,
        kContinue,
        kInterrogate,
        kShutdown,
        kFirstUserControl = 128,
        kLastUserControl = 255,
    };

    /// The object that ServiceMain() and Handler() work on: the first of the process, for as long as it lives.
    static std::atomic<CNTService*> m_pThis;

    CNTService();
    virtual ~CNTService();
    CNTService(const CNTService&) = delete;
    CNTService& operator=(const CNTService&) = delete;

    void setServiceInfo(const char* name, const char* description);

    bool IsInstalled() const;
    /// Installs the running program, without arguments, to start at boot.
    bool Install();
    bool Uninstall();

    /// Runs the service until it has stopped. False when the service manager did not start this process.
    bool StartServiceA();
    static void ServiceMain();
    /// Runs on another thread than Run().
    static void Handler(uint32_t control);

    /// Calls OnInit() and reports the outcome.
    bool Initialize();
    void SetStatus(State state);
    State status() const { return m_state; }

    /// The service's work; it returns when isRunning() turns false.
    virtual void Run() {}
    virtual bool OnInit() { return true; }
    virtual bool OnStop() { return false; }
    virtual bool OnInterrogate() { return false; }
    virtual bool OnPause() { return false; }
    virtual bool OnContinue() { return false; }
    virtual bool OnShutdown() { return false; }
    /// False when the control is not supported.
    virtual bool OnUserControl(uint32_t /*control*/) { return false; }

protected:
    bool isRunning() const { return m_running; }

private:
    bool handle(uint32_t control);

    std::atomic<State> m_state = State::Stopped;
    std::atomic<bool> m_running = false;
    std::string m_name = "KesBase";
    std::string m_description;
};
