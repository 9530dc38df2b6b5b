#include "kesbase/bridge/KesCBWrapper.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "kesbase/bridge/ValueCodes.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/text/Encoding.h"
#include "kesbase/foundation/text/Utf.h"

namespace {

using external::ValueType;
using kes::bridge::code;
using kes::bridge::kLengthBufferSize;

/// Room beyond a text's length that readers give the runtime: its zero byte and a little slack.
constexpr uint32_t kTextSlack = 4;
constexpr int32_t kReferenceBufferSize = 2;
constexpr size_t kNotationBufferSize = 1024;
constexpr char kCountText[] = "%d parameters expected, but only %d given.";
constexpr char kBridgeModule[] = "KesBase";
constexpr char kConversionFailed[] = "Could not convert unicode data (UTF8 -> UTF16)";

std::string_view withoutMarker(std::string_view text) {
    if (text.starts_with(kes::kUtf8ByteOrderMark)) text.remove_prefix(kes::kUtf8ByteOrderMark.size());
    return text;
}

/// The leading decimal number of a text, as the C library reads one.
long leadingNumber(std::string_view text) {
    const std::string copy(withoutMarker(text));
    return std::strtol(copy.c_str(), nullptr, 10);
}

void checkCount(unsigned count, unsigned required, uint16_t code) {
    if (count < required) throw KesException("", code, __FILE__, __LINE__, kCountText, required, count);
}

}  // namespace

KesString decodeRuntimeText(std::string_view text) {
    if (!text.starts_with(kes::kUtf8ByteOrderMark)) return KesString(text);
    std::u16string units;
    if (!kes::appendUtf8AsUtf16(withoutMarker(text), units))
        throw KesException(kBridgeModule, 0, __FILE__, __LINE__, kConversionFailed);
    return KesString(std::move(units));
}

std::string encodeRuntimeText(const KesString& text) {
    if (!text.isUnicode()) return std::string(text.bytes());
    std::string encoded(kes::kUtf8ByteOrderMark);
    text.appendUtf8To(encoded);
    return encoded;
}

KesString runtimeTextOf(std::u16string units) {
    const std::optional<kes::Encoding> process = kes::Encoding::find(KesString::getEncoding().toUtf8());
    std::string bytes;
    if (process && process->encode(units, bytes)) return KesString(std::move(bytes));
    return KesString(std::move(units));
}

KesCBWrapper::~KesCBWrapper() {
    leaveScope();
}

bool KesCBWrapper::enterScope(const char* name, RuntimeCallback cb) {
    const int16_t reference = GetFldRef(name, cb);
    if (reference == 0) return false;
    m_name = name;
    return bindTo(reference, cb);
}

bool KesCBWrapper::enterScope(int16_t field, RuntimeCallback cb) {
    return bindTo(field, cb);
}

bool KesCBWrapper::bindTo(int16_t field, RuntimeCallback cb) {
    int16_t followed = 0;
    if (m_function)
        GetFuncParm(field, code(ValueType::Reference), kReferenceBufferSize, &followed, cb);
    else
        GetFldVal(field, code(ValueType::Reference), kReferenceBufferSize, &followed, cb);
    m_callback = cb;
    if (followed != 0) {
        m_reference = followed;
        m_followed = true;
        m_function = false;
    } else {
        m_reference = field;
    }
    return true;
}

void KesCBWrapper::leaveScope() {
    if (m_followed && m_callback) PurgeFldRef(m_reference, m_callback);
    m_followed = false;
    m_fetched.reset();
    m_reference = 0;
    m_callback = nullptr;
}

unsigned KesCBWrapper::parameterCount(RuntimeCallback cb) {
    return static_cast<unsigned>(static_cast<int16_t>(GetFldInt(external::field::kParameterCount, cb)));
}

unsigned KesCBWrapper::parameterFCount(RuntimeCallback cb) {
    return static_cast<unsigned>(GetFuncParmInt2(external::field::kParameterCount, cb));
}

void KesCBWrapper::checkParameterCount(unsigned required, RuntimeCallback cb, uint16_t code) {
    checkCount(parameterCount(cb), required, code);
}

void KesCBWrapper::checkParameterFCount(unsigned required, RuntimeCallback cb, uint16_t code) {
    checkCount(parameterFCount(cb), required, code);
}

int16_t KesCBWrapper::readField(ValueType valueType, int32_t length, void* buffer) const {
    if (m_function) return GetFuncParm(m_reference, code(valueType), length, buffer, m_callback);
    return GetFldVal(m_reference, code(valueType), length, buffer, m_callback);
}

uint32_t KesCBWrapper::readLength() const {
    if (!hasScope()) return 0;
    uint32_t length = 0;
    readField(ValueType::Length, kLengthBufferSize, &length);
    return length;
}

std::optional<std::string> KesCBWrapper::readRawText() const {
    const uint32_t length = readLength();
    if (length == 0) return std::nullopt;
    std::vector<char> buffer(size_t(length) + kTextSlack, '\0');
    readField(ValueType::Text, static_cast<int32_t>(length + 1), buffer.data());
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

void KesCBWrapper::writeText(const char* text) const {
    SetFldVal(m_reference, code(ValueType::Text), text, m_callback);
}

bool KesCBWrapper::isNullInRuntime() const {
    return hasScope() && IsNull(m_reference, m_callback) != 0;
}

void KesCBWrapper::setNullInRuntime() const {
    if (hasScope()) SetNull(m_reference, m_callback);
}

// The integer views.

int16_t KesCBShort::getValue() {
    const std::optional<std::string> text = readRawText();
    return text ? static_cast<int16_t>(leadingNumber(*text)) : 0;
}
bool KesCBShort::getValue(int16_t& value) {
    if (!hasScope()) return false;
    value = getValue();
    return true;
}
void KesCBShort::setValue(int16_t value) {
    if (hasScope()) SetFldInt(ref(), value, callback());
}
void KesCBShort::setNull() {
    setNullInRuntime();
}
bool KesCBShort::isNull() {
    return isNullInRuntime();
}

int32_t KesCBLong::getValue() {
    const std::optional<std::string> text = readRawText();
    return text ? static_cast<int32_t>(leadingNumber(*text)) : 0;
}
bool KesCBLong::getValue(int32_t& value) {
    if (!hasScope()) return false;
    value = getValue();
    return true;
}
void KesCBLong::setValue(int32_t value) {
    if (hasScope()) writeText(std::to_string(value).c_str());
}
void KesCBLong::setNull() {
    setNullInRuntime();
}
bool KesCBLong::isNull() {
    return isNullInRuntime();
}

// The text view.

const KesString& KesCBString::getValue() {
    if (!hasScope() || m_fetched) return m_value;
    m_value.clear();
    m_fetched = readRawText();
    if (m_fetched) m_value = decodeRuntimeText(*m_fetched);
    return m_value;
}
bool KesCBString::getValue(KesString& value) {
    if (!hasScope()) return false;
    value = getValue();
    if (isNull()) value.setNull();
    return true;
}
uint32_t KesCBString::getLength() {
    return readLength();
}
bool KesCBString::isUnicode() {
    return getValue().isUnicode();
}
void KesCBString::setValue(const char* text) {
    if (!hasScope() || !text) return;
    m_fetched.reset();
    writeText(text);
    m_value = KesString(std::string_view(text));
}
void KesCBString::setValue(const KesString& text) {
    if (text.isNull()) {
        setValue("");
        setNull();
        return;
    }
    if (!hasScope()) return;
    m_fetched.reset();
    // A text of bytes goes as it is: a long answer is not copied on its way.
    writeText(text.isUnicode() ? encodeRuntimeText(text).c_str() : text.c_str());
    m_value = text;
}
void KesCBString::setValue(KesString&& text) {
    if (text.isNull() || !hasScope()) {
        setValue(static_cast<const KesString&>(text));
        return;
    }
    m_fetched.reset();
    writeText(text.isUnicode() ? encodeRuntimeText(text).c_str() : text.c_str());
    m_value = std::move(text);
}
void KesCBString::setValue(int32_t number) {
    setValue(std::to_string(number).c_str());
}
void KesCBString::setNull() {
    if (!hasScope()) return;
    setNullInRuntime();
    m_value.setNull();
}
bool KesCBString::isNull() {
    const bool null = isNullInRuntime();
    if (null) m_value.setNull();
    return null;
}

// The notation view.

KesCBNotation::KesCBNotation(RuntimeCallback cb) : KesCBWrapper(external::field::kFirstParameter, cb) {}

KesCBNotation::KesCBNotation(const KesString& baseName, RuntimeCallback cb)
    : KesCBWrapper(external::field::kFirstParameter, cb) {
    setBaseRef(baseName);
}

KesCBNotation::~KesCBNotation() {
    if (callback()) PurgeFldRef(m_baseReference, callback());
}

bool KesCBNotation::setBaseRef(const KesString& name) {
    m_baseReference = GetFldRef(name.c_str(), callback());
    return m_baseReference != 0;
}

KesString KesCBNotation::getNotationValue(const KesString& baseName, const KesString& path) {
    const int16_t base = GetFldRef(baseName.c_str(), callback());
    std::vector<char> buffer(kNotationBufferSize, '\0');
    GetNamedVal(base, path.c_str(), code(ValueType::Text), kNotationBufferSize - 1, buffer.data(), callback());
    PurgeFldRef(base, callback());
    return KesString(std::string_view(buffer.data(), strnlen(buffer.data(), buffer.size())));
}

KesString KesCBNotation::getValue() {
    if (!hasScope()) return {};
    uint32_t length = 0;
    GetNamedVal(m_baseReference, "", code(ValueType::Length), kLengthBufferSize, &length, callback());
    if (isNull()) return KesString::null();
    if (length == 0) return KesString("");
    std::vector<char> buffer(size_t(length) + 2, '\0');
    GetNamedVal(m_baseReference, "", code(ValueType::Text), static_cast<int32_t>(length + 1), buffer.data(),
                callback());
    const std::string_view text(buffer.data(), strnlen(buffer.data(), buffer.size()));
    try {
        return decodeRuntimeText(text);
    } catch (const KesException&) {
        return KesString(text);  // a text that does not decode stays as it was read
    }
}

bool KesCBNotation::setValue(const KesString& text) {
    if (text.isNull()) {
        setNull();
        return true;
    }
    if (hasScope())
        SetNamedVal(m_baseReference, "", code(ValueType::Text), encodeRuntimeText(text).c_str(), callback());
    return true;
}

void KesCBNotation::setNull() {
    if (hasScope()) SetNull(m_baseReference, callback());
}

bool KesCBNotation::isNull() {
    return !hasScope() || IsNull(m_baseReference, callback()) != 0;
}

bool KesCBNotation::hasBOM(const char* text) {
    return text && std::string_view(text).starts_with(kes::kUtf8ByteOrderMark);
}

bool KesCBNotation::removeBOM(KesString& text) {
    if (hasBOM(text)) text = KesString(text.bytes().substr(kes::kUtf8ByteOrderMark.size()));
    return true;
}
