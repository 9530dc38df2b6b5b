#pragma once

#include <array>
#include <cstdint>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class NativeWindow;

/// One level of a report's sort: the field, and how its subtotals print.
struct SortLevel {
    ItemRef field;
    bool upperCase = false;  ///< compares in upper case
    bool newPageAfterSubtotals = false;
    bool printSubtotals = false;
};

/// What a report or a listing hands to its print job: whom it prints for, its title and margins (thousandths of an
/// inch), labels, export, the sort, and how a screen job shows its window. Copies are deep: references are copied
/// through their own copy.
struct PrintSettings {
    static constexpr int kTitleCapacity = 255;
    static constexpr size_t kSortEntries = 10;
    static constexpr size_t kJobOptions = 3;

    PrintSettings() = default;

    /// Everything 0 and the references empty, but one label across, one record repeat and the window menu.
    void reset();
    void assign(const PrintSettings& other) { *this = other; }
    /// Clears what places the screen window; the window menu is on again.
    void resetWindowOptions(bool keepOpenFlag);

    ClassRef owner;
    CountedString title = CountedString::withCapacity(kTitleCapacity);
    int16_t leftMargin = 0;
    int16_t topMargin = 0;
    int16_t bottomMargin = 0;
    bool labels = false;
    int16_t labelsAcross = 1;
    int16_t labelWidth = 0;
    bool exportRows = false;
    int16_t recordSpacing = 0;
    int16_t recordRepeat = 1;
    int16_t exportFormat = 0;
    int16_t sortCount = 0;
    std::array<SortLevel, kSortEntries> sortTable;
    std::array<ItemRef, 2> furtherReferences;
    std::array<uint8_t, 2> reportOptions{};  ///< the report engine's
    bool keepOpen = false;                   ///< the report leaves the job to its screen windows
    bool deferredDisplay = false;            ///< screen windows are not refreshed page by page
    bool fitWindow = false;                  ///< the screen page is as high as the report window
    bool windowMenu = true;
    NativeWindow* targetWindow = nullptr;
    int32_t targetSerial = 0;
    /// Handed to the job's open; the last two are also the job's report option and its page-split flag.
    std::array<uint8_t, kJobOptions> jobOptionBytes{};
    std::array<int32_t, kJobOptions> jobOptionValues{};
};

}  // namespace pardo
