#include "kesbase/db/plugin/CKesDatabase.h"

#include "kesbase/foundation/log/Log.h"

namespace {

constexpr std::pair<const char*, const char*> kDefaultOptions[] = {
    {"TIMEOUT", "0"},     {"CONVERT", "0"},         {"USE_SCHEMA", ""}, {"ISOLATION_LEVEL", "DEFAULT"},
    {"LOCK_RESULT", "0"}, {"CONNECT_TIMEOUT", "0"},
};

[[noreturn]] void throwUnavailable(const char* operation) {
    KES_THROW_SYSTEM(kes::kLibraryCode, "The method '%s' is not available in subclass.", operation);
}

}  // namespace

CKesDatabase::CKesDatabase() {
    KES_TRACE(1, "CKesDatabase()");
    for (const auto& [name, value] : kDefaultOptions) m_options.add(name, value);
}

CKesDatabase::~CKesDatabase() {
    KES_TRACE(1, "~CKesDatabase()");
}

bool CKesDatabase::listSchemas(CKesMemTable& /*schemas*/) {
    return false;
}

bool CKesDatabase::isDataAvailable() {
    return m_dataAvailable;
}

bool CKesDatabase::truncateTable(const KesString& /*table*/) {
    throw ENotImplemented();
}

bool CKesDatabase::cancel() {
    throwUnavailable("CKesDatabase::cancel");
}

bool CKesDatabase::reInit() {
    throwUnavailable("CKesDatabase::reInit");
}

bool CKesDatabase::commit() {
    throwUnavailable("CKesDatabase::commit");
}

bool CKesDatabase::rollback() {
    throwUnavailable("CKesDatabase::rollback");
}

bool CKesDatabase::canConvert() {
    throwUnavailable("CKesDatabase::canConvert");
}

bool CKesDatabase::getOptionValues(const KesString& /*name*/, const KesString& /*values*/) {
    throwUnavailable("CKesDatabase::getOptionValues");
}

bool CKesDatabase::setOptionValue(const KesString& name, const KesString& value) {
    return m_options.addWithCheck(name, value);
}

bool CKesDatabase::getOptionValue(const KesString& name, KesString& value) {
    return m_options.getValue(name, value, "");
}

KesString CKesDatabase::optionText(const KesString& name) {
    KesString value;
    getOptionValue(name, value);
    return value;
}

bool CKesDatabase::getOptionList(CKesMemTable& list) {
    return m_options.getOptionList(list);
}

bool CKesDatabase::getInfoList(CKesMemTable& list) {
    return m_information.getOptionList(list);
}

bool CKesDatabase::setDefaultConversion(CKesMemTable* table) {
    m_defaultConversion = CKesMemTable(table);
    return true;
}

KesString CKesDatabase::getLastError() {
    return m_lastError;
}

KesString CKesDatabase::getDBErrorCode() {
    return m_dbErrorCode;
}

bool CKesDatabase::getErrorRows(CKesMemTable& table) const {
    table.resizeTable(1, 0);
    for (size_t row = 0; row < m_errorRows.size(); ++row) table.setValue(0, row, m_errorRows[row]);
    return true;
}

bool CKesDatabase::setSubType(const KesString& subType) {
    m_subType = subType;
    return true;
}

void CKesDatabase::setSessionOptions(CKesOptions& sessionOptions) {
    m_sessionOptions = &sessionOptions;
    m_options.setParent(m_sessionOptions);
}

void CKesDatabase::require(bool condition, const char* conditionText) {
    if (!condition) KES_THROW_SYSTEM(kes::kAssertionCode, "Assertion failed: %s", conditionText);
}

void CKesDatabase::publishOption(const KesString& name, const KesString& value) {
    m_options.setValue(name, value);
    if (m_sessionOptions != nullptr) m_sessionOptions->setValue(name, value);
}
