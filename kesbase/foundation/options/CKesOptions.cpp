#include "kesbase/foundation/options/CKesOptions.h"

#include <optional>

#include "kesbase/foundation/app/CKesTranslate.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/LetterCase.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/table/CKesMemTable.h"
#include "platform/Immortal.h"

namespace {

constexpr size_t kNameColumn = 0;
constexpr size_t kValueColumn = 1;

std::string keyOf(const KesString& name) {
    return kes::upperCased(name).toUtf8();
}

/// The text as ISO-8859-1 bytes; nothing when it has other characters.
std::optional<KesString> toSingleByte(const KesString& text) {
    if (text.isNull()) return KesString::null();
    std::string bytes;
    if (!text.encodeTo(bytes, kes::Encoding::latin1())) return std::nullopt;
    return KesString(std::move(bytes));
}

KesString requireSingleByte(const KesString& text, const KesString& name) {
    auto bytes = toSingleByte(text);
    if (!bytes) KES_THROW("The option '%s' contains unsupported unicode data", getGlobalTranslator().translate(name));
    return std::move(*bytes);
}

}  // namespace

bool CKesOptions::setValue(const KesString& name, const KesString& value) {
    KES_TRACE(1, "Option::setValue(%s, %s)", name, shownValue(name, value));
    const std::string key = keyOf(name);
    const KesString& stored = m_values.insert_or_assign(key, KesString(value)).first->second;
    m_assignedNames.push_back(kes::upperCased(name));
    if (const auto binding = m_bindings.find(key); binding != m_bindings.end())
        updateVariables(binding->second, key, stored);
    return true;
}

void CKesOptions::updateVariables(const Binding& binding, const std::string& key, const KesString& value) const {
    const KesString name = KesString::fromUtf8(key);
    if (binding.text) {
        const bool asItIs = binding.textType == OPTION_UNICODE || !value.isUnicode();
        *binding.text = asItIs ? KesString(value) : requireSingleByte(value, name);
    }
    if (binding.flag) *binding.flag = isTrue(name);
    if (binding.number) *binding.number = kes::leadingInt32(value.toUtf8());
}

bool CKesOptions::set(const KesString& name, const CKesVariant& value) {
    return setValue(name, value.getLogStr());
}

CKesOptions::Entries CKesOptions::entriesOf(CKesMemTable& tabOptions) {
    KES_ASSERT_AS(tabOptions.getRowCount() == 0 || tabOptions.getColumnCount() > kValueColumn,
                  "tabOptions.getColumnCount () >= 2");
    Entries rows;
    for (size_t row = 0; row < tabOptions.getRowCount(); ++row)
        rows.emplace_back(tabOptions.getKesStringValue(kNameColumn, row),
                          tabOptions.getKesStringValue(kValueColumn, row));
    return rows;
}

CKesOptions::Entries CKesOptions::entries() const {
    Entries all = m_parent ? m_parent->entries() : Entries();
    std::map<std::string, size_t> inherited;
    for (size_t row = 0; row < all.size(); ++row) inherited.emplace(all[row].first.toUtf8(), row);
    for (const auto& [key, value] : m_values) {
        if (const auto row = inherited.find(key); row != inherited.end())
            all[row->second].second = KesString(value);
        else
            all.emplace_back(KesString::fromUtf8(key), value);
    }
    return all;
}

bool CKesOptions::add(CKesMemTable& tabOptions) {
    for (const auto& [name, value] : entriesOf(tabOptions)) setValue(name, value);
    return true;
}

bool CKesOptions::add(const CKesOptions& other) {
    for (const auto& [name, value] : other.entries()) setValue(name, value);
    return true;
}

bool CKesOptions::isKnown(const KesString& name) const {
    return isOptionAvailable(name) || isOptionAvailableParent(name);
}

bool CKesOptions::addWithCheck(const KesString& name, const KesString& value) {
    if (isKnown(name)) return setValue(name, value);
    m_lastError = kes::format("'{}' is no valid option name.", name);
    return false;
}

bool CKesOptions::addWithCheck(CKesMemTable& tabOptions) {
    return setKnown(entriesOf(tabOptions));
}

bool CKesOptions::addWithCheck(const CKesOptions& other) {
    return setKnown(other.entries());
}

bool CKesOptions::setKnown(const Entries& entries) {
    for (const auto& [name, value] : entries) {
        if (!isKnown(name)) {
            m_lastError = kes::format("{} is no valid option name.", name);
            return false;
        }
        setValue(name, value);
    }
    return true;
}

const KesString* CKesOptions::find(const std::string& key) const {
    if (m_child && m_child->m_values.contains(key)) return m_child->find(key);
    if (const auto own = m_values.find(key); own != m_values.end()) return &own->second;
    return m_parent ? m_parent->find(key) : nullptr;
}

bool CKesOptions::getValue(const KesString& name, KesString& value, const KesString& defaultValue) const {
    const KesString* found = find(keyOf(name));
    if (found && !toSingleByte(*found))
        KES_THROW("The option '%s' contains unsupported Unicode data",
                  getGlobalTranslator().translate(kes::upperCased(name)));
    value = found ? *found : defaultValue;
    return found != nullptr;
}

KesString CKesOptions::getText(const KesString& name) const {
    const KesString* found = find(keyOf(name));
    return found && !found->isNull() ? *found : KesString();
}

void CKesOptions::markSecret(const KesString& name) {
    m_secrets.insert(keyOf(name));
}

KesString CKesOptions::shownValue(const KesString& name, const KesString& value) const {
    if (m_secrets.contains(keyOf(name))) return KesString(kes::kSecretMask);
    return m_parent ? m_parent->shownValue(name, value) : kes::maskValue(name, value);
}

CKesVariant CKesOptions::get(const KesString& name, const CKesVariant& defaultValue) const {
    KesString value;
    getValue(name, value, defaultValue.getLogStr());
    return requireSingleByte(value, name);
}

bool CKesOptions::isTrue(const KesString& name) const {
    const KesString value = kes::upperCased(get(name));
    return value == "1" || value == "YES" || value == "ON" || value == "TRUE";
}

bool CKesOptions::isEmpty(const KesString& name) const {
    return get(name).isEmpty();
}

bool CKesOptions::isEqual(const char* pcOptionName, const char* pcOptionValue, bool caseSensitive) const {
    KES_ASSERT_AS(pcOptionName, "pcOptionName != NULL");
    KES_ASSERT_AS(pcOptionValue, "pcOptionValue != NULL");
    if (!isOptionAvailable(pcOptionName)) return false;
    KesString value;
    getValue(pcOptionName, value);
    return caseSensitive ? value == pcOptionValue : kes::upperCased(value) == kes::upperCased(pcOptionValue);
}

bool CKesOptions::isOptionAvailable(const KesString& name) const {
    return m_values.contains(keyOf(name));
}

bool CKesOptions::isOptionAvailableParent(const KesString& name) const {
    return m_parent && m_parent->isOptionAvailable(name);
}

bool CKesOptions::add(const char* pcOptionString, const CKesMemTable& table) {
    KES_ASSERT_AS(pcOptionString, "pcOptionString != NULL");
    const auto held = m_tables.find(keyOf(pcOptionString));
    if (held == m_tables.end() || table.getRowCount() == 0) return set(pcOptionString, table);
    auto longer = std::make_shared<CKesMemTable>(*held->second);
    longer->appendTable(&table);
    held->second = std::move(longer);
    return true;
}

bool CKesOptions::set(const char* pcOptionString, const CKesMemTable& table) {
    KES_ASSERT_AS(pcOptionString, "pcOptionString != NULL");
    if (table.getRowCount() > 0) m_tables[keyOf(pcOptionString)] = std::make_shared<CKesMemTable>(table);
    return true;
}

bool CKesOptions::getValue(const char* name, CKesMemTable& table) const {
    const auto held = m_tables.find(keyOf(name));
    if (held == m_tables.end()) return false;
    table.assign(held->second.get());
    return true;
}

bool CKesOptions::getOptionList(CKesMemTable& table) const {
    table.resizeTable(0, 0);
    size_t row = 0;
    for (const auto& [name, value] : entries()) {
        table.setValue(kNameColumn, row, name);
        table.setValue(kValueColumn, row++, value);
    }
    return true;
}

bool CKesOptions::getOptionTablesList(CKesMemTable& table) const {
    table.resizeTable(table.getColumnCount(), 0);
    size_t row = 0;
    for (const auto& [key, held] : m_tables) {
        table.setValue(kNameColumn, row, KesString::fromUtf8(key));
        table.setValue(kValueColumn, row++, static_cast<int64_t>(reinterpret_cast<intptr_t>(held.get())));
    }
    return true;
}

const char* CKesOptions::getOptionName(size_t index) const {
    KES_ASSERT(index < m_assignedNames.size());
    return m_assignedNames[index].c_str();
}

bool CKesOptions::setParent(CKesOptions* parent) {
    m_parent = parent;
    return true;
}

bool CKesOptions::setChild(CKesOptions* child) {
    m_child = child;
    return true;
}

bool CKesOptions::assignStringVar(const char* name, const char* defaultValue, KesString* variable, EOptionType type) {
    Binding& binding = m_bindings[keyOf(name)];
    binding.text = variable;
    binding.textType = type;
    return setValue(name, defaultValue);
}

bool CKesOptions::assignBoolVar(const char* name, const char* defaultValue, bool* variable) {
    m_bindings[keyOf(name)].flag = variable;
    return setValue(name, defaultValue);
}

bool CKesOptions::assignIntVar(const char* name, const char* defaultValue, int* variable) {
    m_bindings[keyOf(name)].number = variable;
    return setValue(name, defaultValue);
}

CKesOptions& getGlobalOptions() {
    static platform::Immortal<CKesOptions> options;
    return options.value;
}
