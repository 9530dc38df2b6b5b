#pragma once

#include "runtime/foundation/system/Appearance.h"

namespace pardo {

class Library;

/// The colours and fonts in which the windows and reports of one library are drawn: colour numbers 1 to 272 through
/// the library's colour map, fonts from its two font tables. A library whose tables were never loaded draws in the
/// tables' defaults.
class LibraryAppearance : public Appearance {
public:
    explicit LibraryAppearance(const Library& library) : m_library(library) {}

    Rgb colour(int number) const override;
    const FontTable& fontTable(FontTableChoice choice) const override;
    /// The window table's fallback font.
    FontRecord defaultFont() const override;

private:
    const Library& m_library;
};

}  // namespace pardo
