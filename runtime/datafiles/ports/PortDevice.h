#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "platform/Port.h"
#include "runtime/datafiles/io/FileObject.h"

namespace pardo {

/// Serial and parallel ports as the destination of reports; see docs/ports.md. Once a port is open, the FileObject
/// reads and writes it like a file.

/// How densely print jobs set text that goes to a port. Both are 0 until a port or a report has said.
struct PortDensity {
    uint8_t portCharactersPerInch = 0;
    uint8_t portLinesPerInch = 0;
};

PortDensity& portDensity();

/// Opens a port for this object alone. After a failure the object is closed and has no name.
DataFileError openDevice(FileObject& device, std::string_view portName);

/// Applies a settings text such as "9600,n,8,1,x,10,6" or, when that is empty, the stored settings. A parallel port
/// takes only the densities, and a plain file nothing. BadPortSetting for a density that is no number from 0 to 255,
/// Declined for line settings that cannot be made; nothing is changed then.
DataFileError configureDevice(FileObject& device, const platform::SerialSettings& stored, std::string_view settings);

/// Takes the next field off a settings text, in upper case and without blanks.
std::string takeSettingsField(std::string_view& settings);

/// Declined for an error that has no number of its own.
DataFileError mapDeviceError(std::error_code code);

}  // namespace pardo
