#pragma once

#include <cstdint>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/text/KesString.h"
#include "kesbase/foundation/util/SystemHelpers.h"

enum class EGUIDFormat : int32_t {
    Hexadecimal = 0,  ///< 36 characters: upper-case digits in five groups
    Decimal = 1,      ///< the first four groups in decimal, without separators
    Base64 = 2,       ///< 24 characters and a line feed
    FileName = 3,     ///< the Base64 form with "$" for whatever a file name may not hold
};

/// A random 128-bit identifier and its text forms, for names that must not collide.
class KES_API CKesGUID : public CKesObject {
public:
    CKesGUID() { CreateUniqueId(m_id); }

    /// With `newId` a new identifier is made first. An empty text when that fails or the format is unknown.
    KesString getGUID(EGUIDFormat format, bool newId = false);

private:
    KesString hexadecimal() const;
    KesString decimal() const;
    KesString base64() const;

    kes::UniqueId m_id{};
};
