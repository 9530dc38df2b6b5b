#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pardo {

/// Unread input of the port, the import file or the DDE link, handed out a line or a number of bytes at a time.
/// A line ends at a carriage return, a line feed or both, since files of this system's own platform end lines with a
/// line feed alone; a pair split between two arrivals still ends one line.
class InputBuffer {
public:
    /// Byte 26 ends the data of the import file.
    static constexpr char kEndOfFile = 26;

    enum class Take { Taken, NeedMore };

    void append(std::string_view bytes);
    void clear();

    /// Without a whole line (or `count` bytes) held, nothing is taken. `keepPosition` leaves what was taken unread.
    Take take(size_t count, bool keepPosition, bool stopAtEndOfFile, std::string& out);

    /// The end of input: the rest becomes the last line. False when nothing was left.
    bool takeRest(bool keepPosition, std::string& out);

    bool endReached() const { return m_endReached; }
    void markEnd() { m_endReached = true; }

private:
    std::string_view unread() const { return std::string_view(m_bytes).substr(m_position); }
    void skipLineFeedOfPair();
    void consume(size_t length, bool keepPosition);

    std::string m_bytes;
    size_t m_position = 0;
    bool m_afterCarriageReturn = false;
    bool m_endReached = false;
};

}  // namespace pardo
