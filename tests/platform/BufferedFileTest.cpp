/*
 * Runs the same random operations on a buffered file and on a string in memory and compares the
 * two, then checks that bytes which cannot be stored make both the write and the close fail.
 */
#include "platform/BufferedFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

#include "tests/support/Files.h"

namespace platform {
namespace {

TEST(BufferedFile, MixedReadsWritesAndSeeksMatchAString) {
    const test::TempDir folder;
    BufferedFile file(File(folder / "data", File::Access::ReadWrite, File::Creation::CreateNew));
    std::string model;
    size_t position = 0;

    const size_t sizes[] = {1, 7, 4096, 32767, 32768, 300000};
    // The fixed seed repeats the same steps in each run, so a reported step number can be reached
    // again.
    std::mt19937 random(1);
    for (int step = 0; step < 2000; ++step) {
        std::string block(sizes[random() % std::size(sizes)], static_cast<char>(step));
        switch (random() % 3) {
            case 0:
                file.write(block);
                // The string cuts the count at its end, so a block that reaches past it overwrites
                // the tail and lengthens the model, as in a file.
                model.replace(position, block.size(), block);
                position += block.size();
                break;
            case 1: {
                const std::string expected = model.substr(position, block.size());
                // Near the end of the file fewer bytes come back than asked for, and substr
                // shortens the expected text in the same way.
                block.resize(file.read(block));
                ASSERT_TRUE(block == expected) << "step " << step;
                position += block.size();
                break;
            }
            // The added 1 lets the end itself be chosen, but no place beyond it, where replace and
            // substr would throw.
            default: position = random() % (model.size() + 1); file.seek(position);
        }
        ASSERT_EQ(file.position(), position);
    }
    file.close();
    EXPECT_TRUE(readFile(folder / "data") == model);
}

TEST(BufferedFile, LostBytesAlsoFailTheClose) {
    BufferedFile file(File("/dev/full", File::Access::Write));
    EXPECT_THROW(file.write(std::string(1000000, 'x')), std::system_error);
    EXPECT_THROW(file.close(), std::system_error);
}

}  // namespace
}  // namespace platform
