#pragma once

#include <cstdint>
#include <string_view>

#include "platform/File.h"

/// Serial and parallel ports. Every failure throws std::system_error.
namespace platform {

struct SerialSettings {
    enum class Parity { None, Odd, Even, Mark, Space };

    static constexpr uint32_t kDefaultBaudRate = 9600;
    static constexpr int kDefaultDataBits = 8;

    uint32_t baudRate = kDefaultBaudRate;
    Parity parity = Parity::None;
    int dataBits = kDefaultDataBits;
    bool twoStopBits = false;  ///< which are one and a half with five data bits
    bool hardwareHandshake = false;
    bool xonXoff = false;
};

/// Opens a port by its path, or by a name such as "COM1" or "LPT1:", and keeps everyone else who uses this call out
/// (device_or_resource_busy). A serial port passes bytes unchanged, and a read comes back at once with what is queued.
File openPortAlone(std::string_view name);

bool isSerialPort(const File& port);

/// Throws away what a serial port has received and not yet been read, and what waits to be sent. Other files are
/// left alone.
void purgeSerialPort(File& port);

/// Settings that the system cannot make give invalid_argument and change nothing.
void configureSerialPort(File& port, const SerialSettings& settings);

}  // namespace platform
