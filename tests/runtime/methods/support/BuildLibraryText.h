#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/library/file/LibraryFile.h"
#include "runtime/programs/pardolib/LibraryText.h"

namespace test {

/// Builds the classes of a library text into the library; a text that does not read or build fails the test with the
/// line at fault.
inline void buildLibraryText(pardo::LibraryFile& library, const std::string& text) {
    pardo::library_text::LibraryEntry entry;
    ASSERT_FALSE(pardo::library_text::parse(text, entry)) << text;
    const pardo::library_text::Problem problem = pardo::library_text::build(library, entry);
    ASSERT_FALSE(problem) << problem.line << ": " << problem.message;
}

}  // namespace test
