#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "runtime/library/Library.h"
#include "runtime/programs/pardolib/LibraryText.h"

namespace test {

/// Builds the classes of a library's readable text into the library, in this process, with the builder that pardolib
/// uses; the library is open and holds none of them yet. A text that does not read or build is a fatal failure with
/// its line and the builder's message; a caller that must stop then wraps the call in ASSERT_NO_FATAL_FAILURE.
inline void buildLibraryText(pardo::Library& library, std::string_view text) {
    pardo::library_text::LibraryEntry entry;
    const pardo::library_text::Problem unread = pardo::library_text::parse(text, entry);
    ASSERT_FALSE(unread) << "line " << unread.line << ": " << unread.message;
    const pardo::library_text::Problem unbuilt = pardo::library_text::build(library, entry);
    ASSERT_FALSE(unbuilt) << "line " << unbuilt.line << ": " << unbuilt.message;
}

}  // namespace test
