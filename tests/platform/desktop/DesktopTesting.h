#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/Display.h"

namespace test {

/// Opens the offscreen display once for the whole test program.
inline void openOffscreenDisplay() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ASSERT_TRUE(platform::desktop::Display::open("desktop-tests", "offscreen"));
}

}  // namespace test
