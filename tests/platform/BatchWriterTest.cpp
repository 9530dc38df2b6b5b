/*
 * Writes one block of bytes to scattered places in a file as a single batch, and checks that the
 * reported result matches what the file then holds.
 */
#include "platform/BatchWriter.h"

#include <gtest/gtest.h>

#include "tests/support/Files.h"

namespace platform {
namespace {

TEST(BatchWriter, WritesEveryExtentOrSaysThatItDidNot) {
    const test::TempDir folder;
    test::writeFile(folder / "file", "........");
    const BatchWriter::Extent extents[] = {{1, 2}, {4, 1}, {7, 3}};
    BatchWriter writer;

    File readOnly(folder / "file", File::Access::Read);
    EXPECT_FALSE(writer.tryWrite(readOnly, asBytes("abcdef"), extents));
    File full("/dev/full", File::Access::Write);
    EXPECT_FALSE(writer.tryWrite(full, asBytes("abcdef"), extents));

    File file(folder / "file", File::Access::Write);
    // False is accepted too, as long as the file is unchanged. On success the extents, each an
    // offset and a length, take ab, c and def in turn, and the last one lengthens the file from 8
    // to 10 bytes.
    const bool written = writer.tryWrite(file, asBytes("abcdef"), extents);
    EXPECT_EQ(readFile(folder / "file"), written ? ".ab.c..def" : "........");
}

}  // namespace
}  // namespace platform
