#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kesbase/bridge/CallbackGlue.h"
#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/text/KesString.h"

/// The binding of a view to one runtime item: a parameter field of the running command (by number), a parameter of
/// the running external function (by number, with the function flag) or a field or variable named in text. Bound by
/// number to a parameter for which the caller passed a variable, the view follows it to that variable, so writes
/// reach it; the followed reference is released when the view leaves its scope. Every operation of an unbound view
/// does nothing and gives 0, false or an empty value. A view belongs to one call of an external on one thread.
class KES_API KesCBWrapper : public CKesObject {
public:
    KesCBWrapper() = default;
    KesCBWrapper(int16_t field, RuntimeCallback cb) { enterScope(field, cb); }
    KesCBWrapper(const KesString& name, RuntimeCallback cb) { enterScope(name.c_str(), cb); }
    KesCBWrapper(const char* name, RuntimeCallback cb) { enterScope(name, cb); }
    KesCBWrapper(int16_t field, RuntimeCallback cb, bool function) : m_function(function) { enterScope(field, cb); }
    KesCBWrapper(const KesCBWrapper&) = delete;
    KesCBWrapper& operator=(const KesCBWrapper&) = delete;
    ~KesCBWrapper() override;

    /// False, and the view as it was, when the runtime does not know the name.
    bool enterScope(const char* name, RuntimeCallback cb);
    /// Always true. Binding again does not release a reference followed before.
    bool enterScope(int16_t field, RuntimeCallback cb);
    void leaveScope();

    bool hasScope() const { return m_reference != 0 && m_callback; }
    int16_t ref() const { return m_reference; }
    RuntimeCallback callback() const { return m_callback; }
    bool isFunction() const { return m_function; }
    const char* getName() const { return m_name.c_str(); }

    /// The parameter count of the running command, or of the running external function.
    static unsigned parameterCount(RuntimeCallback cb);
    static unsigned parameterFCount(RuntimeCallback cb);
    /// Throw KesException with `code` and "%d parameters expected, but only %d given." when fewer were passed.
    static void checkParameterCount(unsigned required, RuntimeCallback cb, uint16_t code);
    static void checkParameterFCount(unsigned required, RuntimeCallback cb, uint16_t code);

protected:
    /// Reads the item into a buffer: by op 51 with the function flag, else by op 38.
    int16_t readField(external::ValueType type, int32_t length, void* buffer) const;
    uint32_t readLength() const;
    /// The item's text as it comes, the marker included; nothing when unbound or of length 0.
    std::optional<std::string> readRawText() const;
    void writeText(const char* text) const;
    bool isNullInRuntime() const;
    void setNullInRuntime() const;

    std::optional<std::string> m_fetched;  ///< the last text fetched, until a write or the end of the scope

private:
    bool bindTo(int16_t field, RuntimeCallback cb);

    bool m_followed = false;
    KesString m_name;
    int16_t m_reference = 0;
    RuntimeCallback m_callback = nullptr;
    bool m_function = false;
};

/// A 16-bit integer view.
class KES_API KesCBShort : public KesCBWrapper {
public:
    using KesCBWrapper::KesCBWrapper;
    /// The text's leading decimal number: 12.7 gives 12, a text without digits 0; the low 16 bits.
    int16_t getValue();
    bool getValue(int16_t& value);
    /// Writes the number as a number.
    void setValue(int16_t value);
    void setNull();
    bool isNull();
};

/// A 32-bit integer view.
class KES_API KesCBLong : public KesCBWrapper {
public:
    using KesCBWrapper::KesCBWrapper;
    int32_t getValue();
    bool getValue(int32_t& value);
    /// Writes the number's decimal text.
    void setValue(int32_t value);
    void setNull();
    bool isNull();
};

/// A text view. The text is fetched once and kept until it is written; a text behind the marker EF BB BF is UTF-8
/// and becomes a unicode string, any other is bytes in the process encoding.
class KES_API KesCBString : public KesCBWrapper {
public:
    using KesCBWrapper::KesCBWrapper;
    KesCBString(const KesString& name, RuntimeCallback cb) : KesCBWrapper(name, cb) {}

    /// Throws KesException (code 0) when the text behind the marker is no UTF-8.
    const KesString& getValue();
    /// Null when the item is; false when unbound.
    bool getValue(KesString& value);
    uint32_t getLength();
    bool isUnicode();
    void setValue(const char* text);
    /// A unicode string is written as the marker and UTF-8; a null one makes the item null.
    void setValue(const KesString& text);
    /// The same, keeping the text without a copy.
    void setValue(KesString&& text);
    void setValue(int32_t number);
    void setNull();
    bool isNull();

private:
    KesString m_value;
};

/// An item reached by a name and a notation path below it. The base binding is the first command parameter.
class KES_API KesCBNotation : public KesCBWrapper {
public:
    explicit KesCBNotation(RuntimeCallback cb);
    KesCBNotation(const KesString& baseName, RuntimeCallback cb);

    /// The previous base reference is not released.
    bool setBaseRef(const KesString& name);
    /// The text at `path` below the item named `baseName`, as it comes: at most 1023 characters.
    KesString getNotationValue(const KesString& baseName, const KesString& path);
    /// The base item's text, the marker decoded.
    KesString getValue();
    bool setValue(const KesString& text);
    void setNull();
    bool isNull();
    ~KesCBNotation() override;

    static bool hasBOM(const char* text);
    static bool hasBOM(const KesString& text) { return hasBOM(text.c_str()); }
    static bool removeBOM(KesString& text);

private:
    int16_t m_baseReference = 0;
};

/// Decodes a text read from the runtime: UTF-8 behind the marker into unicode, anything else as bytes.
KES_API KesString decodeRuntimeText(std::string_view text);
/// A text for the runtime: the marker and UTF-8 for a unicode string, else its bytes.
KES_API std::string encodeRuntimeText(const KesString& text);
/// A text to hand back: bytes in the process encoding when every character fits there, else unicode.
KES_API KesString runtimeTextOf(std::u16string units);
