#include "kesbase/transport/file/FileName.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/Ascii.h"
#include "platform/Path.h"

namespace kes {
namespace {

constexpr std::string_view kSchemeEnd = "://";

struct Scheme {
    std::string_view name;
    FileKind kind;
};

constexpr Scheme kSchemes[] = {{"http", FileKind::Http}, {"ftp", FileKind::Ftp}, {"pipe", FileKind::Pipe}};

bool isSchemeCharacter(char character) {
    return platform::ascii::isLetterOrDigit(character) || character == '+' || character == '-' || character == '.';
}

/// Empty when the name has none. A single letter is a drive, not a scheme.
std::string_view schemeOf(std::string_view name) {
    const size_t end = name.find(kSchemeEnd);
    if (end == std::string_view::npos || end < 2 || !platform::ascii::isLetter(name.front())) return {};
    const std::string_view scheme = name.substr(0, end);
    return std::all_of(scheme.begin(), scheme.end(), isSchemeCharacter) ? scheme : std::string_view();
}

}  // namespace

FileKind classifyFileName(const KesString& name) {
    const std::string text = name.toUtf8();
    // The bare word counts as its scheme too.
    const std::string_view start = std::string_view(text).substr(0, text.find(kSchemeEnd));
    for (const Scheme& scheme : kSchemes) {
        if (start == scheme.name) return scheme.kind;
    }
    return FileKind::Local;
}

KesString makeLocal(const KesString& name) {
    KesString local = name;
    local.ltrim(KesString("file://"));
    return local;
}

bool hasUrlScheme(const KesString& name) {
    return !schemeOf(name.toUtf8()).empty();
}

std::filesystem::path localPath(const KesString& name) {
    const std::string text = name.toUtf8();
    if (const std::string_view scheme = schemeOf(text); !scheme.empty()) {
        throw std::system_error(std::make_error_code(std::errc::protocol_not_supported),
                                "'" + std::string(scheme) + "://' is none of file://, ftp://, http:// and pipe://");
    }
    return platform::toPath(text);
}

}  // namespace kes
