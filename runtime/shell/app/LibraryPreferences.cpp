/*
 * Translates a library's preference properties between their stored form and the values held in
 * memory. One table drives both directions: reading passes each property through `held`, and
 * writing passes each value back through `stored`. Lookups and changes go through `find` first, so
 * a number outside the table never indexes the array. A change only marks the set as changed; the
 * library receives it when `write` runs.
 */
#include "runtime/shell/app/LibraryPreferences.h"

#include <algorithm>

#include "runtime/library/Library.h"

namespace pardo {
namespace {

/// How a preference is held: a flag inverted, a bool as whether it is not 0, numbers in their width.
enum class Form : uint8_t { Flag, Bool, Int16, Int32 };

struct Preference {
    int number;
    Form form;
};

/// The preferences in the order in which they are read and written back.
constexpr Preference kPreferences[] = {
    {2, Form::Flag},  {3, Form::Bool},   {4, Form::Flag},   {5, Form::Bool},  {6, Form::Flag},   {7, Form::Flag},
    {8, Form::Bool},  {9, Form::Bool},   {10, Form::Bool},  {11, Form::Bool}, {12, Form::Int16}, {13, Form::Int16},
    {14, Form::Flag}, {15, Form::Flag},  {16, Form::Bool},  {17, Form::Bool}, {18, Form::Int16}, {19, Form::Bool},
    {22, Form::Bool}, {20, Form::Int16}, {21, Form::Int16}, {31, Form::Bool}, {40, Form::Int32}, {32, Form::Int16},
};

/// The column that commits the properties written before it.
constexpr int kCommitColumn = 0;

const Preference* find(int number) {
    const auto found = std::ranges::find(kPreferences, number, &Preference::number);
    return found == std::end(kPreferences) ? nullptr : found;
}

// A Flag inverts, so a stored 0 becomes 1 and a stored 7 becomes 0. Int16 keeps the low 16 bits:
// 40000 becomes -25536.
int32_t held(Form form, int32_t stored) {
    switch (form) {
        case Form::Flag: return stored == 0 ? 1 : 0;
        case Form::Bool: return stored != 0 ? 1 : 0;
        case Form::Int16: return static_cast<int16_t>(stored);
        case Form::Int32: return stored;
    }
    return stored;
}

int32_t stored(Form form, int32_t held) {
    return form == Form::Flag ? (held == 0 ? 1 : 0) : held;
}

}  // namespace

void LibraryPreferences::read(Library& library) {
    for (const Preference& preference : kPreferences)
        m_values[preference.number] = held(preference.form, library.libraryProperty(preference.number).getInt());
    m_changed = false;
}

DataFileError LibraryPreferences::write(Library& library) {
    if (!m_changed) return DataFileError::None;
    for (const Preference& preference : kPreferences) {
        const Value value = Value::ofInt(stored(preference.form, m_values[preference.number]));
        // An error leaves the loop with the changed mark still set, so a later call writes the
        // whole table again.
        if (const DataFileError error = library.setLibraryProperty(preference.number, value, false);
            error != DataFileError::None)
            return error;
    }
    m_changed = false;
    return library.setLibraryProperty(kCommitColumn, {}, true);
}

bool LibraryPreferences::flag(int number) const {
    const Preference* preference = find(number);
    return preference && (preference->form == Form::Flag || preference->form == Form::Bool) && m_values[number] != 0;
}

int32_t LibraryPreferences::value(int number) const {
    return find(number) ? m_values[number] : 0;
}

void LibraryPreferences::set(int number, int32_t value) {
    const Preference* preference = find(number);
    if (!preference) return;
    // Callers give a flag uninverted, so it is normalised as a Bool; Form::Flag here would turn it
    // round. set(14, 5) keeps 1, which `write` stores as 0.
    const int32_t kept = held(preference->form == Form::Flag ? Form::Bool : preference->form, value);
    m_changed = m_changed || kept != m_values[number];
    m_values[number] = kept;
}

}  // namespace pardo
