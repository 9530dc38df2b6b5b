#include "kesbase/foundation/util/CKesGUID.h"

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/util/crypto/Base64.h"
#include "kesbase/foundation/util/crypto/Hex.h"
#include "platform/ByteOrder.h"

namespace {

/// Where the second to the fifth group start in the identifier's bytes.
constexpr size_t kGroupOffsets[] = {4, 6, 8, 10};

KesString withFileNameCharacters(KesString base64) {
    for (const char invalid : {'+', '/', '=', '\n'}) base64.replace(invalid, '$');
    return base64;
}

}  // namespace

KesString CKesGUID::getGUID(EGUIDFormat format, bool newId) {
    if (newId && !CreateUniqueId(m_id)) return {};
    switch (format) {
        case EGUIDFormat::Hexadecimal: return hexadecimal();
        case EGUIDFormat::Decimal: return decimal();
        case EGUIDFormat::Base64: return base64();
        case EGUIDFormat::FileName: return withFileNameCharacters(base64());
    }
    KES_LOG_ERROR("Invalid GUID format given.");
    return {};
}

KesString CKesGUID::hexadecimal() const {
    const std::string_view bytes = platform::asText(m_id);
    std::string text;
    size_t start = 0;
    for (const size_t end : kGroupOffsets) {
        text += kes::toHex(bytes.substr(start, end - start), kes::HexCase::Upper) + '-';
        start = end;
    }
    return KesString(text + kes::toHex(bytes.substr(start), kes::HexCase::Upper));
}

KesString CKesGUID::decimal() const {
    using platform::loadBig;
    return kes::format("{}{}{}{}", loadBig<uint32_t>(m_id), loadBig<uint16_t>(m_id, kGroupOffsets[0]),
                       loadBig<uint16_t>(m_id, kGroupOffsets[1]), loadBig<uint16_t>(m_id, kGroupOffsets[2]));
}

KesString CKesGUID::base64() const {
    return KesString(kes::toBase64(platform::asText(m_id), kes::Base64Form::Lines));
}
