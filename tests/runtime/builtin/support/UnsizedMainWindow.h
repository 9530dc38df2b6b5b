#pragma once

#include <algorithm>

#include "runtime/builtin/BuiltInServices.h"
#include "runtime/builtin/placements/WindowPlacements.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/library/file/LibraryFile.h"

namespace pardo::builtin_test {

/// The main window without a size, as at start-up before it is first shown, with the library current: the
/// placements wait for the size. size() gives back the size it had, at least 640 by 480.
class UnsizedMainWindow {
public:
    explicit UnsizedMainWindow(LibraryFile& library)
        : m_width(std::max(windowManager().mainImage().width(), kLeastWidth)),
          m_height(std::max(windowManager().mainImage().height(), kLeastHeight)) {
        windowManager().resizeMain(0, 0);
        windowPlacements().reset(PlacementMetrics{});
        BuiltInServices::libraryBecameCurrent(library);
    }

    void size() const { windowManager().resizeMain(m_width, m_height); }

private:
    static constexpr int kLeastWidth = 640;
    static constexpr int kLeastHeight = 480;
    int m_width;
    int m_height;
};

}  // namespace pardo::builtin_test
