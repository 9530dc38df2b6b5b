#pragma once

#include <cstdint>

#include "platform/Port.h"

namespace pardo {

/// The port settings of the run, as the port settings window keeps them: the chosen line of its port list, the
/// serial parameters of lines 1 to 4, and the characters and lines per inch that every new print job takes for its
/// text destinations. Nothing stores them beyond the run.
struct PortSettings {
    enum class Parity : uint8_t { None = 0, Odd = 1, Even = 2 };
    enum class StopBits : uint8_t { One = 0, Two = 2 };

    /// What a text destination counts in an inch while nothing is set.
    static constexpr int16_t kDefaultCharactersPerInch = 10;
    static constexpr int16_t kDefaultLinesPerInch = 6;

    int32_t line = 0;  ///< of the port list, from 1; 0 until the window first stores it
    uint32_t baudRate = 0;
    Parity parity = Parity::None;
    uint8_t dataBits = 0;
    StopBits stopBits = StopBits::One;
    bool hardwareHandshake = false;
    bool xonXoff = false;
    uint8_t charactersPerInch = 0;
    uint8_t linesPerInch = 0;
    /// Set when the port or the printer window was confirmed, cleared when it was cancelled.
    bool dialogConfirmed = false;

    int16_t textCharactersPerInch() const {
        return charactersPerInch != 0 ? charactersPerInch : kDefaultCharactersPerInch;
    }
    int16_t textLinesPerInch() const { return linesPerInch != 0 ? linesPerInch : kDefaultLinesPerInch; }

    /// What the system's serial port takes; unset numbers are the port's defaults.
    platform::SerialSettings serialSettings() const {
        platform::SerialSettings settings;
        if (baudRate != 0) settings.baudRate = baudRate;
        settings.parity = parity == Parity::Odd    ? platform::SerialSettings::Parity::Odd
                          : parity == Parity::Even ? platform::SerialSettings::Parity::Even
                                                   : platform::SerialSettings::Parity::None;
        if (dataBits != 0) settings.dataBits = dataBits;
        settings.twoStopBits = stopBits == StopBits::Two;
        settings.hardwareHandshake = hardwareHandshake;
        settings.xonXoff = xonXoff;
        return settings;
    }
};

}  // namespace pardo
