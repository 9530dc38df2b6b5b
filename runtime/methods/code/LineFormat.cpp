/*
 * Writes and reads the lines of a code block: a big-endian command, a length byte or one of two
 * longer forms, then the parameters. Sizing and writing share the same two helpers, so
 * encodeLine() fills exactly what encodedLineSize() announced. Reading rests on readLineHeader(),
 * which checks a line against the end of the block; LineWalker moves from header to header, and
 * the two functions at the end are plain walks.
 */
#include "runtime/methods/code/LineFormat.h"

#include <limits>

namespace pardo {

using namespace method_code;

namespace {

/// The header size for parameters of this length, once omitted parameters count as none.
size_t headerSizeFor(size_t parameterLength) {
    // 253 bytes fit the 3-byte header; 254 bytes need the 5-byte one, as 254 and 255 in the length
    // byte are markers; 65536 bytes need 7.
    if (parameterLength <= kLargestShortLength) return kHeaderBytes;
    if (parameterLength <= std::numeric_limits<uint16_t>::max()) return kHeader16Bytes;
    return kHeader32Bytes;
}

size_t storedParameterLength(CommandNumber command, size_t parameterLength) {
    return command == kEmptyLine || parameterLength <= kLargestOmittedParameters ? 0 : parameterLength;
}

}  // namespace

size_t encodedLineSize(CommandNumber command, size_t parameterLength) {
    const size_t stored = storedParameterLength(command, parameterLength);
    return headerSizeFor(stored) + stored;
}

void encodeLine(MutableBytes destination, CommandNumber command, Bytes parameters) {
    const size_t stored = storedParameterLength(command, parameters.size());
    storeBig<uint16_t>(destination, 0, command);
    const size_t header = headerSizeFor(stored);
    if (header == kHeaderBytes) {
        destination[2] = static_cast<uint8_t>(stored);
    } else if (header == kHeader16Bytes) {
        destination[2] = kLength16Marker;
        storeBig<uint16_t>(destination, kHeaderBytes, static_cast<uint16_t>(stored));
    } else {
        destination[2] = kLength32Marker;
        storeBig<uint32_t>(destination, kHeaderBytes, static_cast<uint32_t>(stored));
    }
    copyBytes(parameters.first(stored), destination.subspan(header, stored));
}

std::optional<LineHeader> readLineHeader(Bytes code, size_t offset) {
    // The offset is compared first, so the subtraction cannot wrap.
    if (offset >= code.size() || code.size() - offset < kHeaderBytes) return std::nullopt;
    const Bytes line = code.subspan(offset);
    LineHeader header;
    header.command = loadBig<uint16_t>(line);
    const uint8_t lengthByte = line[2];
    size_t start = kHeaderBytes;
    size_t length = lengthByte;
    if (lengthByte == kLength16Marker) {
        if (line.size() < kHeader16Bytes) return std::nullopt;
        start = kHeader16Bytes;
        length = loadBig<uint16_t>(line, kHeaderBytes);
    } else if (lengthByte == kLength32Marker) {
        if (line.size() < kHeader32Bytes) return std::nullopt;
        start = kHeader32Bytes;
        length = loadBig<uint32_t>(line, kHeaderBytes);
    }
    if (length > line.size() - start) return std::nullopt;
    // A line at offset 1 with 10 parameter bytes has its parameters at 4 and a size of 13.
    header.parameterOffset = length == 0 ? 0 : offset + start;
    header.parameterLength = length;
    header.size = start + length;
    return header;
}

bool LineWalker::next() {
    // Offset 0 means that no line is current, which works because no line can start at the
    // reserved byte.
    const size_t nextOffset = m_offset == 0 ? kFirstLineOffset : m_offset + m_line.size;
    if (nextOffset > 0 && nextOffset < m_code.size()) {
        if (const std::optional<LineHeader> header = readLineHeader(m_code, nextOffset)) {
            m_offset = nextOffset;
            m_line = *header;
            return true;
        }
        m_damaged = true;
    }
    // The position is reset but the damage mark is kept, so isDamaged() can be asked after the
    // walk.
    m_offset = 0;
    m_line = {};
    return false;
}

bool isCodeIntact(Bytes code) {
    LineWalker walker(code);
    while (walker.next()) {
    }
    return !walker.isDamaged();
}

int countLines(Bytes code) {
    LineWalker walker(code);
    int count = 0;
    while (walker.next()) ++count;
    return count;
}

}  // namespace pardo
