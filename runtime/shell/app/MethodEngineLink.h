#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {

class LibraryFile;

/// What the hosts below learn from the method engine, which sits above the shell. The program that runs methods
/// installs its own; these methods answer for a runtime without one.
class MethodEngineLink {
public:
    virtual ~MethodEngineLink() = default;
    virtual bool errorItemsExpired() const { return false; }
    virtual void keepErrorItems() {}
    virtual void raiseRuntimeError(DataFileError /*error*/) {}
    virtual bool isWorkingMessageOfMethod() const { return false; }
    /// Posts a method of a library's class at the head of the method queue, the values its parameters 1 on. False
    /// when no method can run.
    virtual bool postMethod(LibraryFile& /*library*/, int32_t /*classNumber*/, int32_t /*methodNumber*/,
                            std::span<const Value> /*parameters*/ = {}) {
        return false;
    }
    /// The flag of the method language that commands set and conditional commands test. Without an engine the
    /// link keeps it, set from the start.
    virtual bool commandFlag() const { return m_commandFlag; }
    virtual void setCommandFlag(bool on) { m_commandFlag = on; }
    /// The method queue holds a method of the library.
    virtual bool hasQueuedMethods(LibraryFile& /*library*/) const { return false; }
    /// Deletes the queued methods of the library that have not started.
    virtual void removeQueuedMethods(LibraryFile& /*library*/) {}
    /// The text of the runtime error that was raised last; empty for none.
    virtual std::string lastErrorText() const { return {}; }
    /// The name of a method of a library's class; empty for none.
    virtual std::string methodName(LibraryFile& /*library*/, int32_t /*classNumber*/, int32_t /*methodNumber*/) {
        return {};
    }

private:
    bool m_commandFlag = true;
};

inline MethodEngineLink& methodEngineLink() {
    return Service<MethodEngineLink>::get();
}

}  // namespace pardo
