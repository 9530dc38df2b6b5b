#include "kesbase/foundation/util/CMemBlockNode.h"

#include "platform/File.h"

namespace {

constexpr size_t kBlockSize = 4096;

}  // namespace

char* CMemBlockNode::allocate(size_t count) {
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < count) {
        const size_t capacity = count < kBlockSize ? kBlockSize : 2 * count;
        m_blocks.push_back({std::make_unique<char[]>(capacity), capacity});
    }
    Block& block = m_blocks.back();
    block.used += count;
    return block.data.get() + block.used - count;
}

std::error_code CMemBlockNode::writeFile(const std::filesystem::path& path) const {
    using platform::File;
    try {
        File file(path, File::Access::Write, File::Creation::CreateOrTruncate);
        for (const Block& block : m_blocks) file.write(platform::asBytes({block.data.get(), block.used}));
        file.close();
        return {};
    } catch (const std::system_error& error) {
        return error.code();
    }
}
