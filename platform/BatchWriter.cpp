#include "platform/BatchWriter.h"

#include <linux/aio_abi.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

// These are the calls for asynchronous I/O. On a buffered file they do the writes at once and in order.

namespace platform {

BatchWriter::BatchWriter() {
    if (::syscall(SYS_io_setup, kMaxExtents, &m_context) != 0) m_context = 0;
}

BatchWriter::~BatchWriter() {
    if (m_context != 0) ::syscall(SYS_io_destroy, m_context);
}

bool BatchWriter::tryWrite(File& file, Bytes bytes, std::span<const Extent> extents) {
    if (m_context == 0 || extents.size() > kMaxExtents) return false;
    std::array<iocb, kMaxExtents> requests;
    std::array<iocb*, kMaxExtents> list;
    for (size_t index = 0; index < extents.size(); ++index) {
        iocb& request = requests[index] = {};
        request.aio_lio_opcode = IOCB_CMD_PWRITE;
        request.aio_fildes = static_cast<uint32_t>(file.descriptor());
        request.aio_buf = reinterpret_cast<uintptr_t>(bytes.data());
        request.aio_nbytes = request.aio_data = extents[index].length;
        request.aio_offset = static_cast<int64_t>(extents[index].offset);
        list[index] = &request;
        bytes = bytes.subspan(extents[index].length);
    }
    const long submitted = ::syscall(SYS_io_submit, m_context, extents.size(), list.data());
    return awaitCompletion(submitted) && submitted == std::ssize(extents);
}

/// Each request carries its length as its data, to be compared with its result.
bool BatchWriter::awaitCompletion(long submitted) const {
    std::array<io_event, kMaxExtents> events;
    for (long done = 0; done < submitted;) {
        const long count = ::syscall(SYS_io_getevents, m_context, 1L, submitted - done, &events[done], nullptr);
        if (count < 0 && errno != EINTR) return false;
        done += std::max(count, 0L);
    }
    return std::all_of(events.begin(), events.begin() + std::max(submitted, 0L),
                       [](const io_event& event) { return event.res == static_cast<int64_t>(event.data); });
}

}  // namespace platform
