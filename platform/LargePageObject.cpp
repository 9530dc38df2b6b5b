#include "platform/LargePageObject.h"

#include <sys/mman.h>

#include <new>

namespace platform {

void* LargePageObject::operator new(size_t size) {
    const size_t rounded = (size + kPageSize - 1) / kPageSize * kPageSize;
    void* memory = ::operator new (rounded, std::align_val_t{kPageSize});
    // When the advice is refused, ordinary pages serve.
    ::madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}

void LargePageObject::operator delete(void* memory) {
    ::operator delete (memory, std::align_val_t{kPageSize});
}

}  // namespace platform
