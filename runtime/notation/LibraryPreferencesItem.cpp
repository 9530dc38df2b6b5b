/*
 * Answers requests about the preferences of an open library by translating property numbers into
 * preference numbers through the table kSettings. A request is matched first against the item's
 * own value and owner, then against the groups of table entries, then against the settings, and
 * whatever is left goes to the common handling of items. The item stores just the library; the
 * LibraryPreferences object is fetched from the host for each request, so a library closed in
 * between is noticed. Plain changes are stored in that object here, while checked ones are handed
 * to the host.
 */
#include "runtime/notation/LibraryPreferencesItem.h"

#include <algorithm>
#include <array>

#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryItem.h"
#include "runtime/notation/LibraryTableItems.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/shell/app/LibraryPreferences.h"

namespace pardo::paths {
namespace {

// Holds the 24 properties of kSettings and the 9 groups of table entries (686 to 689, 700, 735 to
// 738). A property added to either table has to be added here too, with the array size raised.
constexpr auto kPreferenceProperties = withCommonProperties(
    std::array<int16_t, 33>{680, 681, 682, 683, 684, 685, 686, 687, 688, 689, 692, 693, 694, 695, 696, 697, 698,
                            699, 700, 702, 703, 704, 705, 869, 706, 707, 708, 735, 736, 737, 738, 713, 714});

/// How a property shows its preference.
enum class Form : uint8_t {
    Flag,
    Number,
    /// A flag shown the other way round.
    Inverted,
    /// A year, shown as 1980 while none is set; one from 1 to 9899 may be set.
    Year,
};

/// What a change of the preference needs besides storing it.
enum class Change : uint8_t {
    Plain,
    /// The runtime carries the change out, and may refuse it.
    Checked,
    /// Only switching it off is checked.
    CheckedOff,
    /// Changes only while the flag of the next number (preference 4) is clear.
    WhileNextClear,
};

struct PreferenceProperty {
    int16_t property;
    int8_t preference;
    Form form;
    Change change = Change::Plain;
};

// Each property stands in one row, because settingOf takes the first match. For example, 683 shows
// 1 while preference 4 is 0, and assigning 1 to it asks the host to set preference 4 to 0.
constexpr PreferenceProperty kSettings[] = {
    {680, 7, Form::Flag},
    {681, 3, Form::Flag},
    {682, 2, Form::Flag, Change::Checked},
    {683, 4, Form::Inverted, Change::Checked},
    {684, 5, Form::Flag, Change::WhileNextClear},
    {685, 6, Form::Flag, Change::CheckedOff},
    {692, 9, Form::Flag},
    {693, 8, Form::Flag},
    {694, 10, Form::Flag},
    {695, 11, Form::Flag},
    {696, 12, Form::Number},
    {697, 13, Form::Number},
    {698, 14, Form::Flag},
    {699, 15, Form::Flag},
    {702, 16, Form::Flag},
    {703, 18, Form::Number},
    {704, 17, Form::Flag},
    {705, 19, Form::Flag},
    {706, 20, Form::Number},
    {707, 21, Form::Number},
    {708, 22, Form::Flag},
    {713, 31, Form::Flag},
    {714, 32, Form::Number},
    {869, 40, Form::Year},
};

// The same preference that property 683 shows inverted, so 684 can change only while 683 shows 1.
constexpr int8_t kNeededClear = 4;
constexpr int32_t kNoYear = 1980;
constexpr int32_t kFirstYear = 1;
constexpr int32_t kLastYear = 9899;

// Null for a property without a row, among them the groups of table entries. The pointer leads
// into the constant table and stays valid.
const PreferenceProperty* settingOf(int16_t property) {
    const auto found = std::ranges::find(kSettings, property, &PreferenceProperty::property);
    return found == std::end(kSettings) ? nullptr : found;
}

// Any non-zero flag is shown as 1, so callers see only 0 or 1 for the two flag forms.
int32_t shown(const PreferenceProperty& setting, const LibraryPreferences& preferences) {
    const int32_t value = preferences.value(setting.preference);
    switch (setting.form) {
        case Form::Flag: return value != 0 ? 1 : 0;
        case Form::Inverted: return value != 0 ? 0 : 1;
        case Form::Number: return value;
        case Form::Year: return value <= 0 ? kNoYear : value;
    }
    return value;
}

bool canChange(const PreferenceProperty& setting, const LibraryPreferences& preferences) {
    return setting.change != Change::WhileNextClear || !preferences.flag(kNeededClear);
}

/// Stores the value asked for; false when the preference refuses it.
bool assign(Library& library, const PreferenceProperty& setting, LibraryPreferences& preferences, int32_t asked) {
    if (!canChange(setting, preferences)) return false;
    if (setting.form == Form::Year) {
        // A year of 0 is refused, so an assignment cannot bring back the state in which none is
        // set; assigning 1980 stores 1980 itself.
        if (asked < kFirstYear || asked > kLastYear) return false;
        preferences.set(setting.preference, asked);
        return true;
    }
    if (setting.form == Form::Number) {
        preferences.set(setting.preference, static_cast<int16_t>(asked));
        return true;
    }
    const bool on = asked != 0;
    // From here on the stored sense counts, not the shown one: for an inverted property, asking
    // for 1 gives stored = false.
    const bool stored = setting.form == Form::Inverted ? !on : on;
    // Assigning the value already held succeeds without asking the host.
    if (preferences.flag(setting.preference) == stored) return true;
    // With CheckedOff, property 685 going from 1 to 0 passes through the host, while 0 to 1 is
    // stored directly below.
    const bool checked = setting.change == Change::Checked || (setting.change == Change::CheckedOff && !stored);
    if (checked) return notationHost().changeLibraryPreference(library, setting.preference, stored);
    preferences.set(setting.preference, stored ? 1 : 0);
    return true;
}

// False leaves the request to the common handling. A change that assign refuses is still answered,
// with 0.
bool answerSetting(LibraryPreferencesItem& item, Request request, const CallRecord& call, Value& result) {
    const auto [asked, what, about] = request.codes;
    const PreferenceProperty* setting = settingOf(asked);
    if (!setting || about != 0) return false;
    LibraryPreferences* preferences = item.library() ? notationHost().libraryPreferences(*item.library()) : nullptr;
    if (!preferences) return false;
    switch (what) {
        case property::kValue: result.setInt(shown(*setting, *preferences)); return true;
        // Covers only the WhileNextClear rule; a checked change or a year out of range can still
        // be refused when it is assigned.
        case property::kCanAssign: answerFlag(result, canChange(*setting, *preferences)); return true;
        case property::kAssign:
            if (!canChange(*setting, *preferences)) return false;
            answerFlag(result, assign(*item.library(), *setting, *preferences, argumentInt(call, 1)));
            return true;
        default: return false;
    }
}

}  // namespace

LibraryPreferencesItem::LibraryPreferencesItem(Library* library, int16_t propertyCode)
    : NotationItem(ItemClass::LibraryPreferences, propertyCode, kPreferenceProperties), m_library(library) {}

// The cast requires the other item to be of this class, so the classes have to be compared before
// this is called.
bool LibraryPreferencesItem::sameFields(const NotationItem& other) const {
    return static_cast<const LibraryPreferencesItem&>(other).m_library == m_library;
}

void LibraryPreferencesItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [asked, what, about] = request.codes;
    const bool open = m_library && notationHost().libraryPreferences(*m_library) != nullptr;
    if (about == 0 && what == property::kValue && (asked == property::kValue || asked == property::kOwner)) {
        // With the library closed, the item's value is none, while its owner is left to the common
        // handling.
        if (!open) return asked == property::kValue ? answerNone(result) : handleCommonRequest(request, call, result);
        return answerItem(
            result, asked == property::kValue ? makeLibraryPreferencesItem(m_library) : makeLibraryItem(m_library));
    }
    if (asked == property::kOwner && what == property::kCanUse && about == 0) return answerFlag(result, true);
    if (isLibraryTableGroup(asked)) return answerLibraryTableGroup(*this, request, call, result);
    if (!answerSetting(*this, request, call, result)) handleCommonRequest(request, call, result);
}

std::span<const int16_t> libraryPreferencesProperties() {
    return kPreferenceProperties;
}

// Built from the library item downwards, so the result carries its whole path and can name its
// owner.
std::unique_ptr<NotationItem> makeLibraryPreferencesItem(Library* library) {
    std::unique_ptr<NotationItem> owner = makeLibraryItem(library);
    return NotationItem::childOf(owner, kPreferencesProperty, false);
}

}  // namespace pardo::paths
