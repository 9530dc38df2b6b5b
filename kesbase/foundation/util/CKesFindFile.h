#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/text/KesString.h"

/// Walks the entries of one folder whose names match a mask, in alphabetical order. In a mask "*" stands
/// for any characters and "?" for one; case does not matter, and "name.*" also matches "name".
/// Sub-folders match like files, and so do "." and "..". Nothing throws.
class KES_API CKesFindFile : public CKesObject {
public:
    /// Starts a search and makes its first match current; an empty mask matches everything.
    /// False, with the current name unchanged, when nothing matches or the folder cannot be read.
    bool first(const KesString& folder, const KesString& mask);
    /// False once there is no further match.
    bool next();
    bool eof() const noexcept { return m_atEnd; }

    /// The current match, without its folder.
    const KesString& getName() const noexcept { return m_name; }
    /// Its size in bytes; 0 when it is not a file.
    uint64_t getSize() const;
    /// The search does not keep times: both are always 0.
    static constexpr int64_t getAtime() noexcept { return 0; }
    static constexpr int64_t getMtime() noexcept { return 0; }

private:
    bool advance();

    std::filesystem::path m_folder;
    std::vector<std::string> m_matches;
    size_t m_nextMatch = 0;
    KesString m_name;
    bool m_atEnd = false;
};
