#include "kesbase/transport/network/CKesFTP.h"

#include <algorithm>
#include <iterator>

#include "kesbase/transport/network/CurlHandle.h"
#include "platform/Ascii.h"

namespace {

constexpr std::string_view kSizeReply = "213 ";
constexpr std::string_view kUnavailableReply = "550";
constexpr std::string_view kRefusals[] = {"permission denied", "access denied", "access is denied", "privileges"};

/// FTP has one reply code for a missing and for a forbidden file, so only the rest of the dialogue tells them apart.
bool hintsAtExistingFile(const std::string& reply) {
    if (reply.starts_with(kSizeReply)) return true;
    if (!reply.starts_with(kUnavailableReply)) return false;
    const std::string text = platform::ascii::lower(reply);
    return std::any_of(std::begin(kRefusals), std::end(kRefusals),
                       [&text](std::string_view words) { return text.find(words) != std::string::npos; });
}

}  // namespace

bool CKesFTP::setup() {
    // An HTTP proxy tells of an FTP failure with an error page, which must not pass for the file or for success.
    return CKesNetwork::setup() && curl().set(CURLOPT_FAILONERROR, 1L);
}

bool CKesFTP::GET(const KesString& url) {
    return prepare(url) && connect();
}

bool CKesFTP::PUT(const KesString& url) {
    if (!prepare(url)) return false;
    makeUpload();
    return connect();
}

bool CKesFTP::wasNotFound() const {
    const Report outcome = report();
    if (outcome.curlCode == CURLE_HTTP_RETURNED_ERROR) return hasNotFoundStatus();
    return outcome.curlCode == CURLE_REMOTE_FILE_NOT_FOUND &&
           std::none_of(outcome.headerLines.begin(), outcome.headerLines.end(), hintsAtExistingFile);
}
