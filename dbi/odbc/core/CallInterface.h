#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kesbase/foundation/text/KesString.h"

/// The ODBC call interface, and what it takes to pass numbers and texts through it.
namespace dqodbc {

constexpr bool succeeded(SQLRETURN result) {
    return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO;
}

/// Attributes and descriptor fields take their numbers in the place of a pointer.
inline SQLPOINTER attributeValue(intptr_t number) {
    return reinterpret_cast<SQLPOINTER>(number);
}

/// Structures travel in buffers of bytes, at any alignment.
template <typename Value>
Value structOf(const char* bytes) {
    Value value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <typename Value>
std::string_view bytesOf(const Value& value) {
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

/// The functions that take UTF-8 text.
struct NarrowCalls {
    using Char = SQLCHAR;
    static constexpr auto driverConnect = &SQLDriverConnect;
    static constexpr auto prepare = &SQLPrepare;
    static constexpr auto columns = &SQLColumns;
    static constexpr auto describeCol = &SQLDescribeCol;
    static constexpr auto colAttribute = &SQLColAttribute;
    static constexpr auto getDiagRec = &SQLGetDiagRec;

    static std::string encode(const KesString& text) { return text.toUtf8(); }
    static KesString decode(const Char* text) { return KesString::fromUtf8(reinterpret_cast<const char*>(text)); }
};

/// Their twins that take UTF-16.
struct WideCalls {
    using Char = SQLWCHAR;
    static_assert(sizeof(Char) == sizeof(char16_t));
    static constexpr auto driverConnect = &SQLDriverConnectW;
    static constexpr auto prepare = &SQLPrepareW;
    static constexpr auto columns = &SQLColumnsW;
    static constexpr auto describeCol = &SQLDescribeColW;
    static constexpr auto colAttribute = &SQLColAttributeW;
    static constexpr auto getDiagRec = &SQLGetDiagRecW;

    static std::u16string encode(const KesString& text) { return text.toUtf16(); }
    static KesString decode(const Char* text) {
        std::u16string units;
        for (; *text != 0; ++text) units.push_back(*text);
        return KesString::fromUtf8(KesString(std::move(units)).toUtf8());
    }
};

/// Runs `action` with a NarrowCalls or a WideCalls, so that a call with texts is written once.
template <typename Action>
auto withCalls(bool wide, Action action) {
    return wide ? action(WideCalls()) : action(NarrowCalls());
}

/// A zero-terminated text that a call reads or fills.
template <typename Calls>
class CallText {
public:
    CallText(Calls /*calls*/, const KesString& text) {
        const auto units = Calls::encode(text);
        m_units.assign(units.c_str(), units.c_str() + units.size() + 1);
    }
    /// Room for `characters` and the terminator.
    CallText(Calls /*calls*/, SQLSMALLINT characters) : m_units(static_cast<size_t>(characters) + 1) {}

    typename Calls::Char* data() { return m_units.data(); }
    typename Calls::Char* dataOrNull() { return m_units.front() == 0 ? nullptr : data(); }
    SQLSMALLINT capacity() const { return static_cast<SQLSMALLINT>(m_units.size()); }
    SQLSMALLINT capacityInBytes() const { return static_cast<SQLSMALLINT>(m_units.size() * sizeof m_units.front()); }
    KesString text() {
        m_units.back() = 0;
        return Calls::decode(m_units.data());
    }

private:
    std::vector<typename Calls::Char> m_units;
};

inline CallText<NarrowCalls> narrowText(const KesString& text) {
    return {NarrowCalls(), text};
}

}  // namespace dqodbc
