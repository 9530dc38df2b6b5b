/*
 * Hands every caller the same constant sizes, built on first use.
 */
#include "runtime/desktop/app/SystemMetrics.h"

namespace pardo {

const ScreenMetrics& screenMetrics() {
    static const ScreenMetrics metrics;
    return metrics;
}

}  // namespace pardo
