#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "runtime/library/file/LibraryErrors.h"
#include "runtime/library/file/LibraryFile.h"
#include "tests/support/LibraryText.h"

namespace pardo::library_test {

/// A library whose class data can be made to fail to reach the disk, and whose file can be kept from growing.
class FailingLibrary final : public LibraryFile {
public:
    using LibraryFile::LibraryFile;
    DataFileError writeClassData(ClassNumber number, std::optional<DateTime> modified) override {
        return failWrites ? DataFileError::DiskFull : LibraryFile::writeClassData(number, modified);
    }
    /// The file keeps its size, as a full disk would leave it, and the library prepares its message for that.
    DataFileError ensureSize(int64_t bytes) override {
        constexpr TextId kDidNotGrow{13013};
        return failGrowth ? prepareMessage(kDidNotGrow, "4096") : LibraryFile::ensureSize(bytes);
    }
    bool failWrites = false;
    bool failGrowth = false;
};

/// Creates the library in the file and builds the classes of the text into it.
inline void buildLibrary(LibraryFile& into, const std::filesystem::path& file, std::string_view text) {
    ASSERT_EQ(into.open(file.native(), {}, {.create = true}), DataFileError::None);
    test::buildLibraryText(into, text);
}

}  // namespace pardo::library_test
