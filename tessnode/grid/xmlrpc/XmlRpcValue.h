#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tessnode/engine/Export.h"
#include "tessnode/grid/xmlrpc/XmlRpcException.h"

namespace XmlRpc {

/// One parameter, result or fault of a call. Copies are deep, and a value is for one thread at a time.
///
/// A new value is invalid, which stands for "nothing yet": it reads as the empty value of whatever type is asked for,
/// and the modifying accessors give it that type. Asking a value for another type than its own throws XmlRpcException.
class TESS_API XmlRpcValue {
public:
    enum class Type { Invalid, Boolean, Int, Double, String, DateTime, Binary, Array, Struct };

    /// The numbers as the text shows them; no calendar or time zone is applied.
    struct DateTime {
        int year, month, day, hour, minute, second;
        bool operator==(const DateTime&) const = default;
    };
    struct Binary {
        std::string bytes;
        bool operator==(const Binary&) const = default;
    };
    using Array = std::vector<XmlRpcValue>;
    using Struct = std::map<std::string, XmlRpcValue, std::less<>>;

    /// Arrays and structs inside each other, in a text that is read.
    static constexpr int kMaxNesting = 64;

    XmlRpcValue() = default;
    XmlRpcValue(bool value) : m_value(value) {}
    XmlRpcValue(int32_t value) : m_value(value) {}
    XmlRpcValue(double value) : m_value(value) {}
    XmlRpcValue(const char* text) : m_value(std::string(text)) {}
    XmlRpcValue(std::string text) : m_value(std::move(text)) {}
    XmlRpcValue(DateTime value) : m_value(value) {}
    XmlRpcValue(Binary value) : m_value(std::move(value)) {}
    XmlRpcValue(Array elements) : m_value(std::move(elements)) {}
    XmlRpcValue(Struct members) : m_value(std::move(members)) {}

    Type getType() const { return static_cast<Type>(m_value.index()); }
    bool valid() const { return getType() != Type::Invalid; }
    void clear() { m_value = std::monostate(); }
    bool operator==(const XmlRpcValue& other) const;

    /// T is one of the types that the constructors take.
    template <typename T>
    T& as() {
        if (!valid()) m_value = T{};
        if (auto* own = std::get_if<T>(&m_value)) return *own;
        throwTypeError(XmlRpcValue(T{}).getType());
    }
    template <typename T>
    const T& as() const {
        static const T kEmpty{};
        if (const auto* own = valid() ? std::get_if<T>(&m_value) : &kEmpty) return *own;
        throwTypeError(XmlRpcValue(T{}).getType());
    }

    /// The bytes of a string or a binary value, or the entries of an array or a struct. Throws for all others.
    size_t size() const;

    /// Makes an array of at least that many elements.
    void setSize(size_t count);
    /// Grows the array to reach the element.
    XmlRpcValue& operator[](size_t index);
    /// Throws unless the element exists.
    const XmlRpcValue& operator[](size_t index) const;

    bool hasMember(std::string_view name) const;
    /// Throws, naming the members that there are, unless this one exists.
    void assertElement(std::string_view name) const;
    /// Adds the member when it is missing.
    XmlRpcValue& operator[](std::string_view name);
    /// An invalid value when the member is missing.
    const XmlRpcValue& operator[](std::string_view name) const;

    /// Reads the <value> element at `offset` and moves behind it. False, with the value invalid and the offset as it
    /// was, when none can be read there. Throws only beyond kMaxNesting.
    bool fromXml(std::string_view xml, size_t& offset);
    /// The <value> element; nothing for an invalid value.
    std::string toXml() const;
    void appendXml(std::string& xml) const;
    /// A short form for diagnostics.
    std::ostream& write(std::ostream& stream) const;

    /// The printf format with which doubles are written, at first "%f". Set it before other threads use values.
    static const std::string& getDoubleFormat();
    static void setDoubleFormat(const char* format);

private:
    static const char* getTypeName(Type type);
    [[noreturn]] static void throwTypeError(Type expected);

    std::variant<std::monostate, bool, int32_t, double, std::string, DateTime, Binary, Array, Struct> m_value;
};

inline std::ostream& operator<<(std::ostream& stream, const XmlRpcValue& value) {
    return value.write(stream);
}

}  // namespace XmlRpc
