#pragma once

#include <cstdint>

#include "kesbase/foundation/core/CKesVariant.h"
#include "kesbase/foundation/text/KesString.h"

/// A value as log text: what a CKesVariant makes of it, except that 16-bit numbers are read as unsigned.
class CKesLogParam {
public:
    explicit CKesLogParam(const CKesVariant& value) : m_text(value.getLogStr()) {}
    explicit CKesLogParam(int32_t number) : CKesLogParam(CKesVariant(number)) {}
    explicit CKesLogParam(uint32_t number) : CKesLogParam(CKesVariant(number)) {}
    explicit CKesLogParam(int64_t number) : CKesLogParam(CKesVariant(number)) {}
    explicit CKesLogParam(uint64_t number) : CKesLogParam(CKesVariant(number)) {}
    explicit CKesLogParam(int16_t number) : CKesLogParam(int32_t{static_cast<uint16_t>(number)}) {}

    KesString getLogStr() const { return m_text; }

private:
    KesString m_text;
};
