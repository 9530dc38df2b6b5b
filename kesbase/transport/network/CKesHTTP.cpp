#include "kesbase/transport/network/CKesHTTP.h"

#include <system_error>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/transport/file/FileName.h"
#include "kesbase/transport/network/CurlHandle.h"
#include "platform/Ascii.h"

namespace {

constexpr long kFirstSuccessStatus = 200;
constexpr long kFirstRedirectionStatus = 300;

}  // namespace

bool CKesHTTP::setup() {
    if (!CKesNetwork::setup()) return false;
    const std::string address = url().toUtf8();
    for (const char* protocol : {"https", "http"}) {
        if (platform::ascii::startsWithNoCase(address, protocol)) return setproxy(protocol);
    }
    return true;
}

bool CKesHTTP::shutdown() {
    m_form.clear();
    return CKesNetwork::shutdown();
}

bool CKesHTTP::GET(const KesString& url) {
    return prepare(url) && connect();
}

bool CKesHTTP::POST(const KesString& url) {
    if (!prepare(url)) return false;
    if (m_form.empty()) return setError("CKesHTTP::GET: You have to add form variables before you can POST()");
    for (const FormPart& part : m_form) {
        if (!attach(part)) return setError(kes::concat("Could not add '", KesString(part.name), "' to the form"));
    }
    return connect();
}

bool CKesHTTP::attach(const FormPart& part) {
    curl_mimepart* entry = curl().addFormPart();
    if (!entry || curl_mime_name(entry, part.name.c_str()) != CURLE_OK) return false;
    const CURLcode result = part.isFile ? curl_mime_filedata(entry, part.content.c_str())
                                        : curl_mime_data(entry, part.content.data(), part.content.size());
    return result == CURLE_OK;
}

bool CKesHTTP::POST(const KesString& url, const KesString& data, const KesString& contentType) {
    if (!prepare(url)) return false;
    if (!curl().set(CURLOPT_POST, 1L)) return setError("Could not set POST mode");
    if (!curl().set(CURLOPT_COPYPOSTFIELDS, data.c_str())) return setError("Unable to assign POST data");
    if (!contentType.isEmpty()) {
        const std::string header = std::string("Content-Type: ") + contentType.c_str();
        const bool isOneLine = header.find_first_of("\r\n") == std::string::npos;
        if (!isOneLine || !curl().addHeader(header)) return setError("Failed to set content-type");
    }
    return connect();
}

bool CKesHTTP::formAddVar(const KesString& name, const KesString& value) {
    KES_TRACE(5, "Adding the form variable '%s'", name);
    m_form.push_back({name.c_str(), value.c_str()});
    return true;
}

bool CKesHTTP::formAddVar(const KesString& name, const CKesBuffer& value) {
    m_form.push_back({name.c_str(), std::string(value.view())});
    return true;
}

bool CKesHTTP::formAddFile(const KesString& name, const KesString& path) {
    try {
        m_form.push_back({name.c_str(), kes::localPath(path).native(), true});
        return true;
    } catch (const std::system_error& error) {
        return setError(KesString::fromUtf8(error.what()));
    }
}

bool CKesHTTP::awaitSuccess() {
    if (!awaitData()) return setError("The answer broke off.");
    const long status = report().responseCode;
    const bool isSuccess = status >= kFirstSuccessStatus && status < kFirstRedirectionStatus;
    return isSuccess || setError(kes::format("The server answered with status {}.", status));
}
