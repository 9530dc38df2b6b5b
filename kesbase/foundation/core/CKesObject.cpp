#include "kesbase/foundation/core/CKesObject.h"

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"

CKesObject::~CKesObject() = default;

CKesObject& CKesObject::operator=(const CKesObject& /*other*/) {
    KES_THROW("CKesObject::operator= is illegal");
}

void CKesObject::setError(const KesString& text) {
    KES_TRACE(3, "CKesObject::setError('%s')", kes::maskSecrets(text));
    m_errorText = text.isNull() ? KesString() : text;
    m_hasError = true;
}

bool CKesObject::lock() const {
    m_mutex.lock();
    m_everLocked.store(true, std::memory_order_relaxed);
    return true;
}

bool CKesObject::release() const noexcept {
    const bool everLocked = m_everLocked.load(std::memory_order_relaxed);
    m_mutex.unlock();  // Last: another thread may destroy the object as soon as it is free.
    return everLocked;
}

CKesLog* CKesObject::getLog() {
    return &globalLog();
}

KesString CKesObject::write(const KesString& module, const KesString& file, uint32_t line, const KesString& function,
                            eLogType type, int32_t code, const KesString& text, const CKesVariant& a1,
                            const CKesVariant& a2, const CKesVariant& a3, const CKesVariant& a4,
                            const CKesVariant& a5) {
    return globalLog().write(module, file, line, function, type, code, text, a1, a2, a3, a4, a5);
}
