#include "platform/settings/IniFile.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <system_error>

#include "platform/Ascii.h"
#include "platform/Descriptor.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Entry {
    std::string_view key;
    std::string_view value;
};

bool isQuoted(std::string_view value) {
    return value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'');
}

std::optional<std::string_view> parseSectionName(std::string_view line) {
    line = ascii::trim(line);
    const size_t end = line.find(']');
    if (!line.starts_with('[') || end == line.npos) return std::nullopt;
    return ascii::trim(line.substr(1, end - 1));
}

std::optional<Entry> parseEntry(std::string_view line) {
    line = ascii::trim(line);
    const size_t equals = line.find('=');
    if (equals == line.npos || line.find_first_of(";#[") == 0) return std::nullopt;
    const std::string_view value = ascii::trim(line.substr(equals + 1));
    return Entry{ascii::trim(line.substr(0, equals)), isQuoted(value) ? value.substr(1, value.size() - 2) : value};
}

template <class Lines>
auto findKey(Lines& lines, std::string_view key) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        const auto entry = parseEntry(line);
        return entry && ascii::equalsNoCase(entry->key, key);
    });
}

std::string makeEntry(std::string_view key, std::string_view value) {
    const char* quote = isQuoted(value) || ascii::trim(value) != value ? "\"" : "";
    return std::string(key) + '=' + quote + std::string(value) + quote;
}

/// The file itself cannot carry the lock, since an edit replaces it.
Descriptor lockFolder(const fs::path& folder) {
    Descriptor lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!lock || retryInterrupted([&] { return ::flock(lock.get(), LOCK_EX); }) == -1) throwLastError(folder.native());
    return lock;
}

}  // namespace

IniFile::IniFile(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(line.size() + 1, text.size()));
        if (const auto name = parseSectionName(line)) m_sections.push_back({std::string(*name), {}});
        (m_sections.empty() ? m_preamble : m_sections.back().lines).emplace_back(line);
    }
}

IniFile IniFile::load(const fs::path& path) {
    return IniFile(fs::exists(path) ? readFile(path) : "");
}

void IniFile::edit(const fs::path& path, File::Readers readers, const std::function<void(IniFile&)>& change) {
    const fs::path target = fs::weakly_canonical(fs::absolute(path));  // A link stays a link.
    const Descriptor lock = lockFolder(target.parent_path());
    // Replacing a file asks only the folder's permission.
    if (::access(target.c_str(), W_OK) == -1 && errno != ENOENT) throwLastError(target.native());
    IniFile file = load(target);
    change(file);
    replaceFile(target, file.text(), readers);
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    for (const Section& candidate : m_sections) {
        if (!ascii::equalsNoCase(candidate.name, ascii::trim(section))) continue;
        const auto line = findKey(candidate.lines, ascii::trim(key));
        if (line != candidate.lines.end()) return std::string(parseEntry(*line)->value);
    }
    return std::nullopt;
}

bool IniFile::hasSection(const SectionTest& matches) const {
    return std::any_of(m_sections.begin(), m_sections.end(), [&](const Section& one) { return matches(one.name); });
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
    section = ascii::trim(section);
    key = ascii::trim(key);
    const std::string heading = '[' + std::string(section) + ']';
    const std::string entry = makeEntry(key, value);
    if (IniFile(heading + '\n' + entry).value(section, key) != value)
        throw std::system_error(std::make_error_code(std::errc::invalid_argument), "no valid INI entry");

    auto target = std::find_if(m_sections.begin(), m_sections.end(),
                               [&](const Section& one) { return ascii::equalsNoCase(one.name, section); });
    if (target == m_sections.end()) target = m_sections.insert(target, {std::string(section), {heading}});

    std::vector<std::string>& lines = target->lines;
    if (const auto old = findKey(lines, key); old != lines.end()) {
        *old = entry;
        return;
    }
    const auto lastUsed =
        std::find_if(lines.rbegin(), lines.rend(), [](const std::string& line) { return !ascii::trim(line).empty(); });
    lines.insert(lastUsed.base(), entry);
}

void IniFile::removeSections(const SectionTest& matches) {
    std::erase_if(m_sections, [&](const Section& one) { return matches(one.name); });
}

std::string IniFile::text() const {
    std::string text;
    for (const std::string& line : m_preamble) text.append(line).push_back('\n');
    for (const Section& section : m_sections) {
        for (const std::string& line : section.lines) text.append(line).push_back('\n');
    }
    return text;
}

}  // namespace platform
