#pragma once

#include <curl/curl.h>

#include <array>
#include <memory>
#include <string>

namespace kes {

/// One libcurl transfer handle, with everything that the library goes on reading while the transfer runs.
/// It belongs to the caller's thread until perform() starts, and to the thread inside perform() until that returns.
class CurlHandle {
public:
    /// Throws the C string "cURL initialization failed".
    CurlHandle();
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    /// False when the library refuses the option.
    template <typename Value>
    bool set(CURLoption option, Value value) {
        return curl_easy_setopt(m_handle.get(), option, value) == CURLE_OK;
    }
    bool addHeader(const std::string& line);
    /// Appends an empty part to the form that is posted; null when the library refuses it.
    curl_mimepart* addFormPart();

    CURLcode perform() { return curl_easy_perform(m_handle.get()); }
    /// The latest HTTP status or FTP reply code; 0 before the first.
    long responseCode() const;
    /// Describes the result of perform().
    std::string errorText(CURLcode result) const;

private:
    template <typename Type, void (*Release)(Type*)>
    struct Releaser {
        void operator()(Type* object) const { Release(object); }
    };
    template <typename Type, void (*Release)(Type*)>
    using Owned = std::unique_ptr<Type, Releaser<Type, Release>>;

    std::array<char, CURL_ERROR_SIZE> m_errorBuffer{};
    Owned<curl_slist, curl_slist_free_all> m_headers;
    Owned<curl_mime, curl_mime_free> m_form;
    Owned<CURL, curl_easy_cleanup> m_handle;  ///< last, so that it goes before what it points to
};

}  // namespace kes
