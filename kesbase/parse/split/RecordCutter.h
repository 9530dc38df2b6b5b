#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"

class CKesFile;

namespace kes {

/// Cuts the bytes of a file into pieces of whole records at the bytes of their delimiter, without decoding them. That
/// is right only for an encoding in which those bytes never stand inside another character, such as UTF-8 or Latin-1.
/// The file stays the caller's and must outlive the cutter. One thread at a time.
class KES_API RecordCutter {
public:
    RecordCutter(CKesFile& file, std::string delimiter);

    /// Replaces `piece` by the bytes of the next `count` records (0: all that are left), each with its delimiter but a
    /// last one at the end of the file. Fewer at the end; false when nothing is left. Failures of the file throw.
    bool cut(size_t count, std::string& piece);

private:
    size_t endOfRecords(size_t count);
    bool readMore();

    CKesFile& m_file;
    std::string m_delimiter;
    std::string m_bytes;  ///< read; what lies before m_start has been handed out
    size_t m_start = 0;
    size_t m_scanned = 0;   ///< how far m_bytes is known to hold no delimiter after the records found so far
    size_t m_found = 0;     ///< records that end between m_start and m_scanned
    size_t m_foundEnd = 0;  ///< the end of the last of them
    bool m_ended = false;
};

}  // namespace kes
