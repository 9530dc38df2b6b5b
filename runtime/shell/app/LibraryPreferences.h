#pragma once

#include <array>
#include <cstdint>

#include "runtime/datafiles/DataFileError.h"

namespace pardo {

class Library;

/// The preferences that the runtime itself reads by their meaning; the others are kept for the libraries' methods.
namespace library_preference {
/// The library's fields tell their methods when the pointer enters or leaves them, or is pressed outside them.
constexpr int kMouseEvents = 8;
/// A second-button press on a field is a press for its methods, not a context menu's, and is told when outside it.
constexpr int kSecondaryMouseEvents = 9;
/// The keys typed into the library's windows reach their methods, after the menus' and the fields' shortcuts.
constexpr int kKeyEvents = 10;
/// A scroll bar's thumb scrolls while it is dragged, not only when it is let go; set until the library clears it.
constexpr int kLiveScrolling = 14;
/// The first year of the hundred that two-digit years stand for.
constexpr int kBaseYear = 40;
}  // namespace library_preference

/// The preferences that a library keeps in its properties row, as the runtime holds them while the library is open:
/// read when it opens, written back when it closes. A flag is held inverted (a stored 0 reads as set), as the
/// libraries have always kept it.
class LibraryPreferences {
public:
    /// The highest preference number.
    static constexpr int kLast = 40;

    /// Reads every preference of the library.
    void read(Library& library);
    /// Writes the preferences back when one has changed since they were read, then commits the header.
    DataFileError write(Library& library);

    /// A flag or a bool preference; false for any other number.
    bool flag(int number) const;
    /// A number preference, or a flag or bool as 1 or 0; 0 for a number that is no preference.
    int32_t value(int number) const;
    /// Changes a preference as its accessors give it (a flag as set or clear).
    void set(int number, int32_t value);

private:
    std::array<int32_t, kLast + 1> m_values{};
    bool m_changed = false;
};

}  // namespace pardo
