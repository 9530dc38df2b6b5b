#include "kesbase/transport/file/backend/CKesFileFTP.h"

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"

bool CKesFileFTP::startTransfer() {
    switch (m_mode) {
        case eFileMode::Read: KES_TRACE(3, "FTP RETR '%s'", kes::maskSecrets(m_url)); return m_ftp.GET(m_url);
        case eFileMode::Write: KES_TRACE(3, "FTP STOR '%s'", kes::maskSecrets(m_url)); return m_ftp.PUT(m_url);
        default: KES_THROW("FTP can only read or write");
    }
}

bool CKesFileFTP::probe() const {
    CKesFTP ftp;
    return ftp.GET(m_url) && ftp.awaitData();
}
