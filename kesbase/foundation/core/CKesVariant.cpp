#include "kesbase/foundation/core/CKesVariant.h"

#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/text/Utf.h"

CKesVariant::CKesVariant(std::string_view text)
    : CKesVariant(kes::isValidUtf8(text) ? KesString::fromUtf8(text) : KesString(text)) {}

CKesVariant::CKesVariant(int64_t value) : m_null(false) {
    m_text.appendLong(value);
}

CKesVariant::CKesVariant(uint64_t value) : m_null(false) {
    m_text.appendULong(value);
}

CKesVariant::CKesVariant(double value) : m_null(false) {
    std::string text;
    kes::appendGeneral(value, kes::kDefaultPrecision, text);
    m_text.assignBytes(text);
}

CKesVariant::CKesVariant(const void* address) : m_text(fmt::format("{}", address)), m_null(!address) {}

CKesVariant::operator int64_t() const {
    return kes::leadingInteger(m_text.toUtf8());
}

bool CKesVariant::isNumber() const {
    return m_type != EVARIANTTYPE::Text && !m_null && kes::isNumericText(m_text.toUtf8());
}
