#include "tessnode/engine/model/CInterface.h"

#include <algorithm>
#include <array>
#include <span>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/util/crypto/CKesCrypto.h"
#include "kesbase/parse/script/CKesScript.h"
#include "platform/ScopeExit.h"
#include "tessnode/engine/model/OptionTables.h"

namespace QRNClasses {
namespace {

constexpr const char* kUnknown = "<unknown>";
constexpr const char* kDeclaringType = "2";
constexpr const char* kLookupToken = "[Lookup]";
constexpr int kFirstScriptLine = 1;

constexpr std::array kNamingOptions = {"ID", "COMPONENT", "CLASS", "TYPE", "NAME", "NAME"};
constexpr std::array kPhaseTexts = {"init", "perform", "finish"};
constexpr std::array kOperationTexts = {"create", "configure", "prepare", "wait",   "data in", "data out",
                                        "read",   "process",   "write",   "finish", "close",   "destroy"};
constexpr std::array kResultTexts = {"", "succeeded", "failure", "cancelled"};

template <class Code>
const char* textOf(std::span<const char* const> texts, Code code) {
    const auto index = static_cast<size_t>(code);
    return index < texts.size() ? texts[index] : kUnknown;
}

int64_t rankOf(const TypedProperty& property) {
    return kes::leadingInteger(property.type.toUtf8());
}

}  // namespace

CInterface::CInterface() : m_script(std::make_unique<CKesScript>()) {
    CInterface::init();
}

CInterface::~CInterface() = default;

bool CInterface::init() {
    for (const char* name : {"Name", "Id", "Description"}) declareOption(name, kUnknown);
    recordEvent(Phase::Init, Operation::Create, Result::Succeeded, "create project component");
    return true;
}

bool CInterface::cancel() {
    m_script->interrupt();
    return true;
}

void CInterface::declareOption(const KesString& name, const KesString& defaultValue) {
    const CKesAutoLock lock(this);
    m_options.add(name, defaultValue);
}

KesString CInterface::getOption(const KesString& name) const {
    const CKesAutoLock lock(this);
    return m_options.getText(name);
}

bool CInterface::getOption(const KesString& name, KesString& value) const {
    value = getOption(name);
    return m_options.isOptionAvailable(name) || m_options.isOptionAvailableParent(name);
}

bool CInterface::getOption(const char* name, CKesMemTable& table) const {
    return m_options.getValue(name, table);
}

CKesMemTable CInterface::getOptionTable(const char* name) const {
    CKesMemTable table;
    getOption(name, table);
    return table;
}

CKesMemTable CInterface::getShownOptions() const {
    CKesMemTable list;
    m_options.getOptionList(list);
    for (size_t row = 0; row < list.getRowCount(); ++row) {
        list.setValue(1, row, m_options.shownValue(list.getKesStringValue(0, row), list.getKesStringValue(1, row)));
    }
    return list;
}

bool CInterface::setOptions(CKesMemTable namesAndValues) {
    return m_options.addWithCheck(namesAndValues) || refuse(m_options.getLastError());
}

bool CInterface::setOptions(const CKesOptions& options) {
    return m_options.addWithCheck(options);
}

bool CInterface::setParentOptions(CKesOptions* parent) {
    return m_options.setParent(parent);
}

bool CInterface::setProperty(const KesString& name, const KesString& value) {
    KES_ASSERT_AS(!name.isNull(), "pcProperty != NULL");
    KES_ASSERT_AS(!value.isNull(), "pcValue != NULL");
    KES_TRACE(1, "%s='%s'", name, m_options.shownValue(name, value));
    const CKesAutoLock lock(this);
    return m_options.addWithCheck(name, value) || refuse(m_options.getLastError());
}

bool CInterface::setTypedProperty(TypedProperty property) {
    KES_ASSERT_AS(!property.name.isNull(), "pcProperty != NULL");
    KES_ASSERT_AS(!property.value.isNull(), "pcValue != NULL");
    KES_TRACE(1, "%s(%s)=%s", property.name, property.reference, kes::maskValue(property.name, property.value));
    if (property.encrypted) {
        KES_TRACE(1, "decrypting value");
        KesString plain;
        if (!CKesCrypto::decryptRC4(property.value.c_str(), plain)) {
            setError(KES_LOG_ERROR("Could not decrypt property: %s", property.name));
            return false;
        }
        property.value = std::move(plain);
        m_options.markSecret(property.name);
    }
    m_properties.push_back(std::move(property));
    return true;
}

bool CInterface::addAttributeTable(const KesString& name, const CKesMemTable& attributes) {
    m_pendingAttributes.push_back({name, attributes});
    return true;
}

bool CInterface::addParameterAttribute(const KesString& name, CKesMemTable& attributes) {
    NamedCells cells;
    for (size_t row = 0; row < attributes.getRowCount(); ++row) {
        auto& [column, value] =
            cells.emplace_back(attributes.getKesStringValue(0, row), attributes.getKesStringValue(1, row));
        column.toUpperCase();
        if (!expandBrackets(value)) return false;
    }
    KES_TRACE(3, "addParameterAttribute: add %s", name);
    return cells.empty() || appendOptionRow(m_options, name.c_str(), cells);
}

bool CInterface::parseProperties() {
    KES_TRACE_CALL();
    std::stable_sort(m_properties.begin(), m_properties.end(),
                     [](const TypedProperty& a, const TypedProperty& b) { return rankOf(a) > rankOf(b); });
    KES_TRACE(3, "Maximum property type: %d", m_properties.empty() ? 0 : rankOf(m_properties.front()));
    int64_t rank = -1;
    for (const TypedProperty& property : m_properties) {
        if (rankOf(property) < 0) break;
        if (std::exchange(rank, rankOf(property)) != rankOf(property))
            KES_TRACE(3, "Parsing all properties with type %d", rank);
        if (!applyProperty(property)) return false;
    }
    for (auto& [name, attributes] : std::exchange(m_pendingAttributes, {})) {
        if (!addParameterAttribute(name, attributes)) return false;
    }
    return true;
}

bool CInterface::applyProperty(const TypedProperty& property) {
    KES_TRACE(3, "Parsing property '%s' reference '%s' eval '%s'", property.name, property.reference,
              property.evaluate);
    KesString value = property.value;
    const bool isSecret = property.encrypted || kes::isSecretName(property.name);
    m_script->setConfidential(isSecret);
    const platform::ScopeExit endSecrecy([this] { m_script->setConfidential(false); });
    if (property.evaluate && !expandAroundLookups(value)) return false;
    // These can turn up under any name: in a query, in a driver's message, or in another parameter.
    if (property.encrypted || (isSecret && !property.reference.isEmpty())) m_secrets.emplace_back(value);
    if (!property.reference.isEmpty() && !assignReference(property.reference, value)) return false;
    if (property.type == kDeclaringType) declareOption(property.name);
    return setProperty(property.name, value);
}

bool CInterface::expandBrackets(KesString& value) {
    if (value.pos("[") == KesString::kNotFound) return true;
    KesString expanded;
    if (!m_script->evaluateSquareBracket(getName(), kFirstScriptLine, value, expanded))
        return refuse(m_script->getLastErrorText());
    value = std::move(expanded);
    return true;
}

/// "[Lookup]" is no expression: it waits for the component, which fills it in for each row.
bool CInterface::expandAroundLookups(KesString& value) {
    KesString marker = "|LOOKUP|";
    while (value.pos(marker) != KesString::kNotFound) marker = kes::concat('|', marker, '|');
    value.replace(kLookupToken, marker);
    if (!expandBrackets(value)) return false;
    value.replace(marker, kLookupToken);
    return true;
}

bool CInterface::assignReference(const KesString& reference, KesString value) {
    for (const char* lineBreak : {"\r\n", "\n", "\r"}) value.replace(lineBreak, " ");
    return m_script->setGlobal(reference, std::move(value)) || refuse(m_script->getLastErrorText());
}

KesString CInterface::getName(Naming kind) const {
    KesString name;
    if (const auto index = static_cast<size_t>(kind); index < kNamingOptions.size()) {
        name = getOption(kNamingOptions[index]);
    } else {
        KES_LOG_ERROR("Invalid naming type.");
    }
    if (name.isEmpty()) name = getOption("ID");
    if (name.isEmpty()) name = kUnknown;
    for (const char space : {'\t', '\n', '\r'}) name.replace(space, ' ');
    name.replace("  ", " ");
    return name;
}

bool CInterface::refuse(const KesString& reason) {
    setError(KES_LOG_ERROR("%s", reason));
    return false;
}

void CInterface::setError(const KesString& message) {
    const Event latest = m_events.latest();
    const KesString record =
        KES_LOG_ERROR("\nComponent : %s\nName      : %s\nPhase     : %s\nOperation : %s\nMessage   :\n%s",
                      getName(Naming::Type), getName(Naming::Name), getPhaseText(latest.phase),
                      getOperationText(latest.operation), kes::maskSecrets(message));
    const CKesAutoLock lock(this);
    CKesObject::setError(record);
}

KesString CInterface::getLastErrorText() const {
    const CKesAutoLock lock(this);
    return CKesObject::getLastErrorText();
}

bool CInterface::hasError() const {
    const CKesAutoLock lock(this);
    return CKesObject::hasError();
}

KesString CInterface::withoutOuterRecord(const KesString& text) {
    const KesString head = "\nComponent : ";
    const KesString headEnd = "\nMessage   :\n";
    const int64_t start = text.pos(head);
    const int64_t end = text.pos(headEnd);
    if (start == KesString::kNotFound || end < start) return text;
    const KesString message = text.mid(end + headEnd.length());
    return message.startsWith(head) ? kes::concat(text.left(start), message) : text;
}

KesString CInterface::writeLog(uint32_t line, const KesString& function, eLogType level, int32_t code,
                               const KesString& message) const {
    return write(getName(Naming::Type), getName(Naming::Name), line, function, level, code, "%s", message);
}

void CInterface::recordEvent(Phase phase, Operation operation, Result result, std::string text,
                             EventCounters counters) {
    m_events.record({phase, operation, result, std::move(text), counters, Event::Clock::now()});
    KES_TRACE(3, "Component changed event to class %s, name %s, blocks in %d, blocks out, %d", getPhaseText(phase),
              getOperationText(operation), counters.blocksIn, counters.blocksOut);
}

const char* CInterface::getPhaseText(Phase phase) {
    return textOf(kPhaseTexts, phase);
}

const char* CInterface::getOperationText(Operation operation) const {
    return textOf(kOperationTexts, operation == Operation::Current ? m_events.latest().operation : operation);
}

const char* CInterface::getResultText(Result result) const {
    return textOf(kResultTexts, result == Result::None ? m_events.latest().result : result);
}

}  // namespace QRNClasses
