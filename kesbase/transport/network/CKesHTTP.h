#pragma once

#include <string>
#include <vector>

#include "kesbase/transport/network/CKesNetwork.h"

/// The HTTP verbs. Each starts a transfer and answers as connect() does; the answer's body is then taken with
/// read(), and disconnect() ends it. Texts are sent in the process encoding. Redirections are not followed.
class KES_API CKesHTTP : public CKesNetwork {
public:
    bool GET(const KesString& url);
    /// Posts the form as multipart data. The form is kept for further posts until shutdown().
    bool POST(const KesString& url);
    /// Posts a text, up to its first zero byte. An empty content type means URL-encoded form data.
    bool POST(const KesString& url, const KesString& data, const KesString& contentType);

    /// Each appends one part to the form.
    bool formAddVar(const KesString& name, const KesString& value);
    bool formAddVar(const KesString& name, const CKesBuffer& value);
    /// The local file is read when the form is posted.
    bool formAddFile(const KesString& name, const KesString& path);

    /// Waits for the answer; false, with the reason in getLastError(), unless its status is one of success (2xx).
    bool awaitSuccess();
    /// Whether the last answer said that there is no such resource.
    bool wasNotFound() const { return hasNotFoundStatus(); }

    /// Also applies the proxy for the URL's scheme.
    bool setup() override;
    bool shutdown() override;

private:
    struct FormPart {
        std::string name;
        std::string content;  ///< the path, for a file
        bool isFile = false;
    };

    bool attach(const FormPart& part);

    std::vector<FormPart> m_form;
};
