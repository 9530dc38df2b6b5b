#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/protocol/ExternalProtocol.h"

namespace external {

/// The record that opens an external's description: what the external adds and the id of its first row.
struct ExternalInfoRecord {
    std::string tag;  ///< four characters
    uint16_t baseId = 0;
};

/// An external's description as its section holds it: the info record and the rows.
struct ExternalSection : ExternalInfoRecord {
    std::vector<std::string> rows;  ///< row id baseId + i is rows[i]

    /// The row of that id; nothing beyond the rows.
    std::optional<std::string_view> row(int id) const {
        const int index = id - baseId;
        if (index < 0 || static_cast<size_t>(index) >= rows.size()) return std::nullopt;
        return rows[static_cast<size_t>(index)];
    }
};

/// Nothing when the bytes are shorter than the info record; rows that lack their end are dropped.
inline std::optional<ExternalSection> parseExternalSection(std::string_view bytes) {
    if (bytes.size() < kInfoRecordSize) return std::nullopt;
    ExternalSection section;
    section.tag = std::string(bytes.substr(0, kTagSize));
    section.baseId = static_cast<uint16_t>(static_cast<unsigned char>(bytes[kBaseIdOffset]) |
                                           static_cast<unsigned char>(bytes[kBaseIdOffset + 1]) << 8);
    std::string_view rest = bytes.substr(kInfoRecordSize);
    for (;;) {
        const size_t end = rest.find('\0');
        if (end == std::string_view::npos || end == 0) break;
        section.rows.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    return section;
}

}  // namespace external
