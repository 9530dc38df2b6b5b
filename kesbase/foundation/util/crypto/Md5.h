#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "kesbase/foundation/Export.h"

struct evp_md_ctx_st;

namespace kes {

/// The MD5 digest (RFC 1321) of bytes that arrive in pieces. It is a checksum, not a protection against
/// forgery. Throws KesSystemException when OpenSSL does not offer MD5.
class KES_API Md5 {
public:
    using Digest = std::array<uint8_t, 16>;

    Md5();

    void update(std::string_view bytes);
    /// The digest of everything given so far; the object then starts afresh.
    Digest finalise();

private:
    void start();

    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> m_context;
};

}  // namespace kes
