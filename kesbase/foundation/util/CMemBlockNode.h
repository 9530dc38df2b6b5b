#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

/// The storage of a CKesHashTable: a chain of large blocks from which small pieces are carved, all to
/// be freed together. Pieces never move and are not aligned.
class CMemBlockNode {
public:
    /// Throws std::bad_alloc. A piece that does not fit opens a new block; the rest of the old one stays unused.
    char* allocate(size_t count);

    void release() noexcept { m_blocks.clear(); }

    /// Replaces the file by all pieces, in the order in which they were allocated.
    std::error_code writeFile(const std::filesystem::path& path) const;

private:
    struct Block {
        std::unique_ptr<char[]> data;
        size_t capacity = 0;
        size_t used = 0;
    };

    std::vector<Block> m_blocks;
};
