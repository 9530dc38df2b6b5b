#pragma once

#include <cstddef>

namespace platform {

/// A base for big objects that are accessed at random. On the heap they lie in large pages where the system has them,
/// which spares the processor most of its address translations. Their memory is a whole number of such pages.
struct LargePageObject {
    static constexpr size_t kPageSize = size_t{2} << 20;

    /// Throws std::bad_alloc.
    static void* operator new(size_t size);
    static void operator delete(void* memory);
};

}  // namespace platform
