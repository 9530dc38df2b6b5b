#include "runtime/widgets/help/PathText.h"

namespace pardo {

std::pair<std::string, std::string> splitPath(std::string_view path) {
    const size_t end = path.find_last_of("\\:");
    if (end == std::string_view::npos) return {std::string(), std::string(path)};
    return {std::string(path.substr(0, end + 1)), std::string(path.substr(end + 1))};
}

bool hasChar(std::string_view text, char character) {
    return text.find(character) != std::string_view::npos;
}

std::string ensureTrailingSeparator(std::string_view path) {
    std::string result(path);
    if (!path.empty() && !path.ends_with('\\') && !path.ends_with(':')) result += '\\';
    return result;
}

std::string defaultExtension(std::string_view name, std::string_view extension) {
    const std::string_view file =
        name.substr(name.find_last_of("\\:/") == std::string_view::npos ? 0 : name.find_last_of("\\:/") + 1);
    if (hasChar(file, '.') || hasChar(name, '*') || hasChar(name, '?')) return std::string(name);
    std::string result(name);
    if (!extension.starts_with('.')) result += '.';
    result += extension;
    return result;
}

std::string trimTrailingControls(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) < '!') --end;
    return std::string(text.substr(0, end));
}

bool LineTable::add(std::string_view line) {
    if (m_count == kMaxLines) return false;
    m_lines[m_count++] = std::string(line.substr(0, kMaxLineLength));
    return true;
}

}  // namespace pardo
