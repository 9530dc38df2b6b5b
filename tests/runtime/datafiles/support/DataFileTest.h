#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/runtime/datafiles/support/Session.h"
#include "tests/support/Files.h"

namespace test {

/// Gives a test the path of a data file that does not exist yet, in a folder of its own.
class DataFileTest : public testing::Test {
protected:
    TempDir folder;
    std::filesystem::path path = folder / "Sales.df1";
};

}  // namespace test
