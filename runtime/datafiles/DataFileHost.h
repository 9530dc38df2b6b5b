#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/memory/Memory.h"

namespace pardo {

class MemHandle;

/// What data files ask of the application around them. The methods here answer for a process without a user interface
/// or an open library; the application shell, and tests, override them.
class DataFileHost {
public:
    virtual ~DataFileHost() = default;

    /// Asks a yes/no question. Without a user nothing is agreed to.
    virtual bool confirm(std::string_view /*question*/) { return false; }
    virtual void alert(std::string_view /*message*/) {}

    /// Whether the working message that is open was asked for by a method, whose text then stays.
    virtual bool isWorkingMessageOfMethod() const { return false; }
    virtual void setWorkingMessageText(std::string_view /*text*/) {}

    /// Turns picture data into a bitmap in place; false when it is no picture. Without a desktop it stays as it is.
    virtual bool convertPictureToBitmap(MemHandle& /*picture*/) { return true; }

    /// Tells the running method of an error that it can handle; the command goes on. It must not throw.
    virtual void raiseRuntimeError(DataFileError /*error*/) {}
    /// The bytes that one sort may take.
    virtual uint64_t sortMemory() const { return availableMemory(); }

    /// Full paths of library files; empty when there is no such library.
    virtual std::string currentLibraryPath() const { return {}; }
    virtual std::string activeLibraryPath() const { return {}; }

    /// The runtime's settings, by default those of the user's registry. Empty when there is no such setting.
    virtual std::string readSetting(std::string_view section, std::string_view key);
    /// A setting that cannot be written is left out.
    virtual void writeSetting(std::string_view section, std::string_view key, std::string_view value);
};

inline DataFileHost& dataFileHost() {
    return Service<DataFileHost>::get();
}

}  // namespace pardo
