#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

class CKesBuffer;
class CKesObject;

enum class EVARIANTTYPE : uint8_t { Unset = 0, Text = 1 };

/// The general value argument of log calls, exceptions and options: a text and a null flag. Numbers
/// and pointers become text when the variant is built, so any of them can fill a placeholder.
class KES_API CKesVariant {
public:
    /// Null.
    CKesVariant() noexcept = default;
    CKesVariant(std::nullptr_t) noexcept {}
    CKesVariant(KesString text) noexcept : m_text(std::move(text)), m_null(m_text.isNull()) {}
    /// Process-encoding bytes; null for a null pointer.
    CKesVariant(const char* text) : CKesVariant(KesString(text)) {}
    /// UTF-8, or process-encoding bytes when it is not valid UTF-8.
    CKesVariant(std::string_view text);
    CKesVariant(const std::string& text) : CKesVariant(std::string_view(text)) {}
    CKesVariant(const char16_t* text) : CKesVariant(KesString(text)) {}
    CKesVariant(std::u16string_view text) : CKesVariant(KesString(text)) {}
    CKesVariant(const std::u16string& text) : CKesVariant(KesString(text)) {}

    CKesVariant(int32_t value) : CKesVariant(int64_t{value}) {}
    /// Written as the signed number with the same 32 bits.
    CKesVariant(uint32_t value) : CKesVariant(static_cast<int32_t>(value)) {}
    CKesVariant(int64_t value);
    CKesVariant(uint64_t value);
    CKesVariant(long long value) : CKesVariant(static_cast<int64_t>(value)) {}
    CKesVariant(unsigned long long value) : CKesVariant(static_cast<uint64_t>(value)) {}
    template <typename Enum, typename = std::enable_if_t<std::is_enum_v<Enum>>>
    CKesVariant(Enum value) : CKesVariant(static_cast<int64_t>(value)) {}
    /// Written as "%g" does: six significant digits.
    CKesVariant(double value);
    /// The address in hexadecimal; null for a null pointer.
    CKesVariant(const void* address);

    /// Buffers and objects have no text: these give an empty one.
    CKesVariant(const CKesBuffer& /*buffer*/) noexcept : m_null(false) {}
    CKesVariant(const CKesObject& /*object*/) noexcept : m_null(false) {}
    CKesVariant(const CKesObject* object) noexcept : m_null(!object) {}

    /// A copy starts without a type tag; assignment carries it over.
    CKesVariant(const CKesVariant& other) : m_text(other.m_text), m_null(other.m_null) {}
    CKesVariant(CKesVariant&&) noexcept = default;
    CKesVariant& operator=(const CKesVariant&) = default;
    CKesVariant& operator=(CKesVariant&&) noexcept = default;
    ~CKesVariant() = default;

    /// Every variant holds text, whatever its tag.
    static constexpr EVARIANTTYPE getType() noexcept { return EVARIANTTYPE::Text; }
    /// A variant tagged as text is never a number.
    void setType(EVARIANTTYPE type) noexcept { m_type = type; }

    const KesString& getLogStr() const noexcept { return m_text; }
    operator KesString() const { return m_text; }

    /// The number that the text begins with, or 0.
    explicit operator int64_t() const;
    explicit operator uint64_t() const { return static_cast<uint64_t>(operator int64_t()); }
    explicit operator int32_t() const { return static_cast<int32_t>(operator int64_t()); }
    explicit operator uint32_t() const { return static_cast<uint32_t>(operator int64_t()); }

    bool isNull() const noexcept { return m_null; }
    /// The text stays as it is.
    void setNull() noexcept { m_null = true; }
    bool isEmpty() const noexcept { return m_text.isEmpty(); }
    /// See kes::isNumericText.
    bool isNumber() const;

private:
    KesString m_text;
    bool m_null = true;
    EVARIANTTYPE m_type = EVARIANTTYPE::Unset;
};
