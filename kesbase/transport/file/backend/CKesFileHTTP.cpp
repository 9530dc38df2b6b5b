#include "kesbase/transport/file/backend/CKesFileHTTP.h"

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"

bool CKesFileHTTP::startTransfer() {
    if (m_mode != eFileMode::Read) KES_THROW("HTTP can only read or write");
    KES_TRACE(3, "HTTP GET '%s'", kes::maskSecrets(m_url));
    return m_http.GET(m_url) && m_http.awaitSuccess();
}

bool CKesFileHTTP::probe() const {
    CKesHTTP http;
    return http.GET(m_url) && http.awaitSuccess();
}
