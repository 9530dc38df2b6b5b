#include "kesbase/transport/network/CurlHandle.h"

namespace kes {
namespace {

CURL* createHandle() {
    static const bool isLibraryReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CURL* handle = isLibraryReady ? curl_easy_init() : nullptr;
    if (!handle) throw "cURL initialization failed";
    return handle;
}

}  // namespace

CurlHandle::CurlHandle() : m_handle(createHandle()) {
    set(CURLOPT_ERRORBUFFER, m_errorBuffer.data());
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
}

bool CurlHandle::addHeader(const std::string& line) {
    curl_slist* list = curl_slist_append(m_headers.get(), line.c_str());
    if (!list) return false;
    if (!m_headers) m_headers.reset(list);
    return set(CURLOPT_HTTPHEADER, list);
}

curl_mimepart* CurlHandle::addFormPart() {
    if (!m_form) {
        m_form.reset(curl_mime_init(m_handle.get()));
        if (!m_form || !set(CURLOPT_MIMEPOST, m_form.get())) return nullptr;
    }
    return curl_mime_addpart(m_form.get());
}

long CurlHandle::responseCode() const {
    long code = 0;
    curl_easy_getinfo(m_handle.get(), CURLINFO_RESPONSE_CODE, &code);
    return code;
}

std::string CurlHandle::errorText(CURLcode result) const {
    return m_errorBuffer.front() != '\0' ? m_errorBuffer.data() : curl_easy_strerror(result);
}

}  // namespace kes
