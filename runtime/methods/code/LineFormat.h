#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "runtime/foundation/core/Bytes.h"

/// The stored form of a method: a code block of encoded lines. See docs/formats/method-code.md.
namespace pardo {

using CommandNumber = uint16_t;

namespace method_code {
/// Offset 0 of a code block is a reserved byte that belongs to no line; an empty method is that byte alone.
constexpr size_t kReservedBytes = 1;
constexpr size_t kFirstLineOffset = 1;
/// The method store refuses a longer code.
constexpr size_t kMaxCodeBytes = 30000;
/// A method has this many line slots.
constexpr int kMaxLines = 120;
/// The command of an empty line.
constexpr CommandNumber kEmptyLine = 0;

/// The length byte: up to this the parameter length itself; then the markers of the 16- and 32-bit forms.
constexpr uint8_t kLargestShortLength = 253;
constexpr uint8_t kLength16Marker = 254;
constexpr uint8_t kLength32Marker = 255;
/// A line is its command (2 bytes) and its length byte, then the long form's length, then the parameters.
constexpr size_t kHeaderBytes = 3;
constexpr size_t kHeader16Bytes = 5;
constexpr size_t kHeader32Bytes = 7;
/// Parameters of this many bytes or fewer (an empty packed row is two) are stored as none.
constexpr size_t kLargestOmittedParameters = 2;
}  // namespace method_code

/// What the header of one encoded line says.
struct LineHeader {
    CommandNumber command = method_code::kEmptyLine;
    size_t parameterOffset = 0;  ///< From the start of the code block; 0 when there are no parameters.
    size_t parameterLength = 0;
    size_t size = 0;  ///< The whole line, header included.
};

/// The size of the line that encodeLine() writes. Parameters of two bytes or fewer, and those of command 0, are
/// left out.
size_t encodedLineSize(CommandNumber command, size_t parameterLength);

/// Writes a line in its shortest form. The destination holds exactly encodedLineSize() bytes.
void encodeLine(MutableBytes destination, CommandNumber command, Bytes parameters);

/// Reads the header of the line at an offset of the code. Nothing when the line, with its parameters, does not lie
/// wholly inside the code: a damaged block is never read beyond its end.
std::optional<LineHeader> readLineHeader(Bytes code, size_t offset);

/// Steps through the lines of a code block. It is the one reader of code blocks: everything that walks lines uses it,
/// so a line whose length runs past the end stops every walk in the same way, as damage.
class LineWalker {
public:
    explicit LineWalker(Bytes code) : m_code(code) {}

    /// Moves to the next line, the first one on the first call. False at the end of the code, or at a damaged line;
    /// after that the walk starts again from the first line.
    bool next();
    /// The current line; valid after next() answered true.
    const LineHeader& line() const { return m_line; }
    size_t offset() const { return m_offset; }
    /// Whether the walk stopped at a line that runs past the end of the code.
    bool isDamaged() const { return m_damaged; }
    /// The parameter bytes of the current line.
    Bytes parameters() const { return m_code.subspan(m_line.parameterOffset, m_line.parameterLength); }

private:
    Bytes m_code;
    size_t m_offset = 0;
    LineHeader m_line;
    bool m_damaged = false;
};

/// Whether every line of the code lies inside it; a method whose code is not is reported as damaged.
bool isCodeIntact(Bytes code);
/// The number of lines up to the end or to the first damaged line.
int countLines(Bytes code);

}  // namespace pardo
