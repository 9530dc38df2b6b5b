#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/datafiles/io/FileObject.h"
#include "runtime/output/destinations/OutputError.h"

namespace pardo {

/// The output file's write buffer. Lines collect in it until the next one would fill it; a line that fills it alone
/// goes straight to the file and only its line end stays behind. It exists from the first write until a flush.
class FileWriteBuffer {
public:
    static constexpr size_t kCapacity = 10000;

    /// On a failed write the file is closed and FileWriteFailed given, a user break excepted.
    OutputError write(FileObject& file, std::string_view data, std::string_view lineEnd);

    /// Writes what is held and frees the buffer.
    OutputError flush(FileObject& file);

    bool isAllocated() const { return m_allocated; }
    size_t used() const { return m_bytes.size(); }

private:
    OutputError writeOut(FileObject& file, std::string_view bytes);
    OutputError writeHeld(FileObject& file);

    std::string m_bytes;
    bool m_allocated = false;
};

}  // namespace pardo
