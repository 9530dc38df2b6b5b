/*
 * Puts the settings back to their defaults, either all of them or just the window options and
 * option bytes.
 */
#include "runtime/output/jobs/PrintSettings.h"

namespace pardo {

void PrintSettings::reset() {
    *this = PrintSettings();
}

void PrintSettings::resetWindowOptions(bool keepOpenFlag) {
    fitWindow = false;
    deferredDisplay = false;
    targetWindow = nullptr;
    targetSerial = 0;
    jobOptionBytes = {};
    keepOpen = keepOpenFlag;
    windowMenu = true;
}

}  // namespace pardo
