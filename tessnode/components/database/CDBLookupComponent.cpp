/*
 * Answers keys from a hash table that prepare() fills with the whole query result, or hands each
 * step to the base class, which queries for each row. configure() settles which of the two
 * applies, and prepare() and step() both follow that choice. The table is opened in configure(),
 * before prepare() can fill it, and closed in finish().
 */
#include "tessnode/components/database/CDBLookupComponent.h"

#include <cstdint>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/util/CKesGUID.h"

namespace QRNClasses {

CDBLookupComponent::CDBLookupComponent() {
    declareOption("Flavor");
    declareOption("LookupSize", "1000");
    declareOption("LookupEmpty", "0");
    declareOption("LookupKeyValue");
}

bool CDBLookupComponent::configure() {
    if (!checkPorts(1, 2, 1, 1)) return false;
    m_dynamic = flavor() == "dynamic";
    if (!m_dynamic && !flavor().isEmpty())
        return fail(KES_LOG_ERROR("A lookup has the flavor 'dynamic' or none, not '%s'.", getOption("Flavor")));
    m_lookupEmpty = getOptions()->isTrue("LookupEmpty");

    const int64_t size = kes::leadingInteger(getOption("LookupSize").toUtf8());
    if (size <= 0)
        return fail(KES_LOG_ERROR("LookupSize must be a positive number, not '%s'.", getOption("LookupSize")));
    if (!m_values.open(CKesGUID().getGUID(EGUIDFormat::Hexadecimal), size))
        return fail(KES_LOG_ERROR("%s", m_values.getLastError()));
    return KeyQueryComponent::configure();
}

bool CDBLookupComponent::prepare() {
    if (m_dynamic) return true;
    if (!executeQuery(getOption("Query"))) return false;
    for (CKesMemTable pairs; fetchBlock(pairs);) {
        if (!m_values.write(&pairs)) return fail(KES_LOG_ERROR("%s", m_values.getLastError()));
    }
    // The loop ends both at the end of the result and on a failed fetch; only the first counts as
    // success.
    return isEndOfResult();
}

bool CDBLookupComponent::step() {
    if (m_dynamic) return KeyQueryComponent::step();
    return fillValues([this](Columns& columns, size_t row) {
        lookUp(columns, row);
        return true;
    });
}

// An empty key gets the default without a search unless LookupEmpty is set. This differs from the
// dynamic flavor, where a row with an empty key keeps the value it came with.
void CDBLookupComponent::lookUp(Columns& columns, size_t row) {
    m_key.assignUtf16(columns.keys.utf16(row));
    if ((m_lookupEmpty || !m_key.isEmpty()) && m_values.read(m_key, m_value)) {
        writeValue(columns, row, m_value);
    } else {
        writeDefault(columns, row);
    }
}

bool CDBLookupComponent::finish() {
    m_values.close();
    return true;
}

KesString CDBLookupComponent::reportDuplicateKey(const KesString& key, size_t matches) const {
    return KES_LOG_ERROR("Key is not unique '%s'. Found %s matches.", key, matches);
}

}  // namespace QRNClasses
