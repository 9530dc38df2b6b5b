#include "kesbase/transport/socket/CKesUrlParser.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

/// Removes the text up to and including the first `marker` and answers it without the marker.
std::optional<std::string_view> takeUntil(std::string_view& text, std::string_view marker) {
    const size_t end = text.find(marker);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view taken = text.substr(0, end);
    text.remove_prefix(end + marker.size());
    return taken;
}

/// Removes and answers the next piece between colons that is not empty; null when there is none.
KesString takeToken(std::string_view& text) {
    text.remove_prefix(std::min(text.find_first_not_of(':'), text.size()));
    const std::string_view token = text.substr(0, text.find(':'));
    text.remove_prefix(token.size());
    return token.empty() ? KesString::null() : KesString(token);
}

void splitPair(std::string_view text, KesString& first, KesString& second) {
    first = takeToken(text);
    if (const KesString token = takeToken(text); !token.isNull()) second = token;
}

}  // namespace

void CKesUrlParser::setUrl(const KesString& url) {
    *this = CKesUrlParser();
    parseUrl(url.c_str());
}

void CKesUrlParser::parseUrl(std::string_view text) {
    if (const auto protocol = takeUntil(text, "://")) m_protocol.assignBytes(*protocol);
    if (const auto login = takeUntil(text, "@")) splitPair(*login, m_user, m_password);
    const std::string_view address = text.substr(0, text.find('/'));
    splitPair(address, m_host, m_service);
    m_path.assignBytes(text.substr(address.size()));
}
