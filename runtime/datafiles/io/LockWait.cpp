#include "runtime/datafiles/io/LockWait.h"

#include <algorithm>
#include <thread>

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/system/Cursor.h"

namespace pardo {
namespace {

constexpr std::chrono::milliseconds kFirstPause{2};
constexpr std::chrono::milliseconds kBreakInterval{16};

}  // namespace

bool lockRetryPause(std::chrono::milliseconds length) {
    for (auto left = length; left.count() > 0; left -= kBreakInterval) {
        if (host().checkUserBreak(true)) return false;
        std::this_thread::sleep_for(std::min(left, kBreakInterval));
    }
    return true;
}

LockWait::~LockWait() {
    if (m_lastPause.count() > 0) setCursorShape(CursorShape::Restore);
}

bool LockWait::pause() {
    if (m_lastPause.count() == 0) {
        setCursorShape(CursorShape::Save);
        setCursorShape(CursorShape::Waiting);
    }
    m_lastPause = std::clamp(2 * m_lastPause, kFirstPause, kLongestLockPause);
    return lockRetryPause(m_lastPause);
}

}  // namespace pardo
