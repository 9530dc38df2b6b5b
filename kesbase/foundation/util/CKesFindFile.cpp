#include "kesbase/foundation/util/CKesFindFile.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <string_view>
#include <system_error>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Utf.h"
#include "platform/Ascii.h"
#include "platform/Path.h"

namespace fs = std::filesystem;

namespace {

std::u16string folded(std::string_view name) {
    std::u16string units = kes::toUtf16(name);
    for (char16_t& unit : units) unit = static_cast<char16_t>(u_foldCase(unit, U_FOLD_CASE_DEFAULT));
    return units;
}

/// On a mismatch only the latest star needs to take one more character.
bool matchesWildcards(std::u16string_view name, std::u16string_view mask) {
    constexpr size_t kNoStar = std::u16string_view::npos;
    size_t afterStar = kNoStar;
    size_t takenUpTo = 0;
    size_t inMask = 0;
    for (size_t inName = 0; inName < name.size();) {
        if (inMask < mask.size() && mask[inMask] == u'*') {
            afterStar = ++inMask;
            takenUpTo = inName;
        } else if (inMask < mask.size() && (mask[inMask] == u'?' || mask[inMask] == name[inName])) {
            ++inMask;
            ++inName;
        } else if (afterStar != kNoStar) {
            inMask = afterStar;
            inName = ++takenUpTo;
        } else {
            return false;
        }
    }
    return mask.find_first_not_of(u'*', inMask) == std::u16string_view::npos;
}

/// A name without a point counts as having an empty extension.
bool matchesMask(const std::string& name, std::u16string_view foldedMask) {
    const std::u16string units = folded(name);
    if (matchesWildcards(units, foldedMask)) return true;
    const bool maskNamesExtension = foldedMask.find(u'.') != std::u16string_view::npos;
    return maskNamesExtension && name.find('.') == std::string::npos && matchesWildcards(units + u'.', foldedMask);
}

std::vector<std::string> listMatches(const fs::path& folder, const std::string& mask) {
    std::vector<std::string> names{".", ".."};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::erase_if(names, [wanted = folded(mask)](const std::string& name) { return !matchesMask(name, wanted); });
    std::sort(names.begin(), names.end());  // Settles the order of names that differ only in case.
    std::stable_sort(names.begin(), names.end(), platform::ascii::LessNoCase());
    return names;
}

}  // namespace

bool CKesFindFile::first(const KesString& folder, const KesString& mask) {
    if (folder.isEmpty()) return false;
    m_matches.clear();
    m_nextMatch = 0;
    const std::string wanted = mask.isEmpty() ? "*.*" : mask.toUtf8();
    KES_TRACE(3, "Search mask: '%s'", folder.toUtf8() + '/' + wanted);
    try {
        const fs::path path = platform::toPath(folder.toUtf8());
        m_matches = listMatches(path, wanted);
        if (!m_matches.empty()) m_folder = path;
    } catch (const std::system_error& error) {
        setError(KesString::fromUtf8(error.what()));
    }
    if (!advance()) return false;
    KES_TRACE(3, "First file found. (%s)", m_name);
    return true;
}

bool CKesFindFile::next() {
    if (!advance()) return false;
    KES_TRACE(3, "Next file found. (%s)", m_name);
    return true;
}

bool CKesFindFile::advance() {
    m_atEnd = m_nextMatch == m_matches.size();
    if (!m_atEnd) m_name.assignUtf8(m_matches[m_nextMatch++]);
    return !m_atEnd;
}

uint64_t CKesFindFile::getSize() const {
    std::error_code error;
    const uint64_t size = fs::file_size(m_folder / m_name.toUtf8(), error);
    return error ? 0 : size;
}
