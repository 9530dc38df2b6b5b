#pragma once

#include "kesbase/transport/file/backend/NetworkFile.h"
#include "kesbase/transport/network/CKesFTP.h"

/// The backend of "ftp://" names: a download in mode Read, an upload in mode Write.
/// open() returns at the server's greeting, so a missing file or a refusal shows at the first read or write.
class KES_API CKesFileFTP final : public kes::NetworkFile {
public:
    CKesFileFTP() : NetworkFile("FTP") {}
    ~CKesFileFTP() override { closeQuietly(); }

    bool wasNotFound() const override { return m_ftp.wasNotFound(); }

private:
    CKesNetwork& transfer() override { return m_ftp; }
    const CKesNetwork& transfer() const override { return m_ftp; }
    bool startTransfer() override;
    bool probe() const override;

    CKesFTP m_ftp;
};
