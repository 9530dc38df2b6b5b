#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/File.h"

namespace platform {

/// Writes to many places of a file with one call to the system, where a call for each would cost more than the
/// writing itself. One thread may use it at a time.
class BatchWriter {
public:
    static constexpr size_t kMaxExtents = 256;

    struct Extent {
        uint64_t offset = 0;
        size_t length = 0;
    };

    BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;
    ~BatchWriter();

    /// `bytes` holds the contents of the extents one after another. False when any was not written whole, as happens
    /// where the system offers no such call: the caller then writes them one by one, and so learns of any error.
    [[nodiscard]] bool tryWrite(File& file, Bytes bytes, std::span<const Extent> extents);

private:
    bool awaitCompletion(long submitted) const;

    unsigned long m_context = 0;  ///< 0 when there is none
};

}  // namespace platform
