#pragma once

#include "kesbase/transport/file/backend/NetworkFile.h"
#include "kesbase/transport/network/CKesHTTP.h"

/// The backend of "http://" names, which can only be read.
/// Only an answer with a success status is the file: an error page or a redirection makes open() fail.
class KES_API CKesFileHTTP final : public kes::NetworkFile {
public:
    CKesFileHTTP() : NetworkFile("HTTP") {}
    ~CKesFileHTTP() override { closeQuietly(); }

    bool wasNotFound() const override { return m_http.wasNotFound(); }

private:
    CKesNetwork& transfer() override { return m_http; }
    const CKesNetwork& transfer() const override { return m_http; }
    bool startTransfer() override;
    bool probe() const override;

    CKesHTTP m_http;
};
