#include "kesbase/foundation/options/CKesRegistry.h"

#include <system_error>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"

namespace {

constexpr size_t kMaxRegistryValueSize = 1023;

const char* orEmpty(const char* text) {
    return text ? text : "";
}

}  // namespace

const char* CKesRegistry::getStringValue(const char* keyPath, const char* valueName) {
    if (!readValue(orEmpty(keyPath), orEmpty(valueName))) {
        KES_LOG_WARN("CKesRegistry::getStringValue: Could not open Key '%s'", keyPath);
        return nullptr;
    }
    KES_TRACE(3, "CKesRegistry::getStringValue: Read: '%s'/'%s' -> '%s'", keyPath, valueName,
              kes::maskValue(valueName, m_lastValue.c_str()));
    return m_lastValue.c_str();
}

bool CKesRegistry::readValue(const char* keyPath, const char* valueName) {
    try {
        const platform::Registry registry(m_root);
        if (!registry.hasKey(keyPath)) return false;
        m_lastValue = registry.value(keyPath, valueName).value_or("");
    } catch (const std::system_error&) {
        return false;
    }
    if (m_lastValue.size() > kMaxRegistryValueSize) m_lastValue.clear();
    return true;
}

bool CKesRegistry::setStringValue(const char* keyPath, const char* valueName, const char* value) {
    try {
        platform::Registry(m_root).setValue(orEmpty(keyPath), orEmpty(valueName), orEmpty(value));
        return true;
    } catch (const std::filesystem::filesystem_error&) {
        KES_LOG_WARN("CKesRegistry::setStringValue: Could not open Key '%s'", keyPath);
    } catch (const std::system_error&) {
        KES_LOG_WARN("CKesRegistry::setStringValue: Could not Write: '%s'/'%s' -> '%s'", keyPath, valueName,
                     kes::maskValue(valueName, value));
    }
    return false;
}
