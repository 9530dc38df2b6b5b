#pragma once

#include <cstdint>

#include "runtime/foundation/text/Resources.h"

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

/// What the working message says while a listing or a whole report goes to a destination.
constexpr TextId workingMessageText(DestinationCode code) {
    switch (code) {
        case DestinationCode::Screen:
        case DestinationCode::ScreenPreview: return TextId{9105};
        case DestinationCode::File: return TextId{9103};
        case DestinationCode::Clipboard: return TextId{9104};
        case DestinationCode::FeatureTarget: return TextId{24014};
        default: return TextId{9102};
    }
}

}  // namespace pardo
