#pragma once

#include <cstdint>

namespace pardo {

/// Application command 701: after another kind of window came to the front, the first window instance takes the
/// front again, with its current field. Nothing happens in import mode, while a window of id 900 is on top outside
/// entry mode, or when a window instance is on top already. The library browser's format browser is passed over for
/// a while after the browser opened a class, so that the class it opened stays in front.
void bringWindowInstanceForward(int32_t applicationMode);

/// The library browser opened a class: the format browser stays behind for kFormatBrowserPause from `now`, and the
/// command 701 events already queued do nothing.
void noteLibraryBrowserOpenedClass(uint32_t now);
/// Turns every queued command 701 of the main and the method queue into command 0.
void cancelQueuedCommand701();

namespace window_order {
constexpr int32_t kBringForwardCommand = 701;
/// Ticks of 1/60 second.
constexpr uint32_t kFormatBrowserPause = 360;
constexpr int32_t kReportScreenWindowId = 900;
}  // namespace window_order

}  // namespace pardo
