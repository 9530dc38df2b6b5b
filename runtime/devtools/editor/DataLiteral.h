#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pardo {

/// The settings that an external command's design dialog keeps in its line's parameter text, written there as a
/// literal: "DATA( and pairs of hexadecimal digits, the first pair the count of bytes, then )". The external edits
/// the block in place: a count, then room for 255 bytes.
struct DataBlock {
    static constexpr size_t kRoom = 255;
    /// At most this many pairs are read and written, the count's among them.
    static constexpr size_t kMaxPairs = 64;
    std::array<uint8_t, 1 + kRoom> bytes{};

    uint8_t count() const { return bytes[0]; }
};

/// The block held by the parameter text's literal. It starts empty unless the text begins with "(" and holds ")"
/// and an opening marker. Decoding stops at the first character that is not a hexadecimal digit, and the count is
/// capped by the bytes that were decoded.
DataBlock decodeDataLiteral(std::string_view text);

/// The literal of the block, its count capped at 63; empty for a count of 0.
std::string encodeDataLiteral(const DataBlock& block);

/// The text with its old literal (the first opening marker up to the first closing marker after it) removed and
/// the new one, when there is one, put before the text's last character as the last argument of its list.
std::string replaceDataLiteral(std::string_view text, std::string_view literal);

}  // namespace pardo
