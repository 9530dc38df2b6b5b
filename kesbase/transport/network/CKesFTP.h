#pragma once

#include "kesbase/transport/network/CKesNetwork.h"

/// The FTP verbs. Each starts a transfer and answers as connect() does, that is at the server's greeting;
/// the data then flows through read() or write(), and disconnect() ends it.
class KES_API CKesFTP : public CKesNetwork {
public:
    bool GET(const KesString& url);
    /// Creates or replaces the file.
    bool PUT(const KesString& url);

    /// Whether the last download failed because there is no such file, as opposed to one that may not be read.
    bool wasNotFound() const;

    bool setup() override;
};
