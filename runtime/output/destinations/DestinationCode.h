#pragma once

#include <cstdint>

namespace pardo {

/// Where a print job or a piece of text goes. Jobs and the destination layer share these numbers, and methods name
/// them, so they never change.
enum class DestinationCode : int32_t {
    Printer = 0,
    Screen = 1,
    File = 2,
    Port = 3,
    Clipboard = 4,
    Dde = 5,
    FeatureTarget = 6,
    ScreenPreview = 7,  ///< a job stores it as Screen with its preview flag
    ImportFile = 8,     ///< read only
    NoOutput = 9,
};

/// The destinations that receive pages as lines of characters.
constexpr bool isTextDestination(DestinationCode code) {
    return code >= DestinationCode::File && code <= DestinationCode::FeatureTarget;
}

}  // namespace pardo
