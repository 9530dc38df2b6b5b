#pragma once

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

/// Cuts a text of the shape protocol://user:password@host:service/path into its parts, each of which may be absent.
///
/// It checks and decodes nothing. The first "@" ends the login wherever it stands, and empty pieces between colons
/// are skipped, so the host of ":8080" is "8080". A missing host is null, and so is the user before a lone "@".
class KES_API CKesUrlParser {
public:
    CKesUrlParser() = default;
    explicit CKesUrlParser(const KesString& url) { setUrl(url); }

    /// Nothing of an earlier URL remains.
    void setUrl(const KesString& url);

    KesString getProtocol() const { return m_protocol; }
    KesString getUser() const { return m_user; }
    KesString getPassword() const { return m_password; }
    KesString getHost() const { return m_host; }
    /// A port number or a service name; "80" when the URL has none.
    KesString getService() const { return m_service.isEmpty() ? "80" : m_service; }
    /// With its leading "/".
    KesString getPath() const { return m_path; }

private:
    void parseUrl(std::string_view text);

    KesString m_protocol;
    KesString m_user;
    KesString m_password;
    KesString m_host;
    KesString m_service;
    KesString m_path;
};
