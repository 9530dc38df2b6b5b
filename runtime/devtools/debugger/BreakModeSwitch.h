#pragma once

namespace pardo {

/// Switches the application's break mode (its mode flag); false when there is no application to switch.
bool switchApplicationBreakMode(bool on);

}  // namespace pardo
