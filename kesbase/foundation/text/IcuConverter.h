#pragma once

#include <unicode/ucnv.h>

#include <optional>
#include <string>
#include <string_view>

#include "kesbase/foundation/text/Encoding.h"

namespace kes {

/// One open ICU converter, with the state of a conversion in each direction. For this folder only.
class IcuConverter {
public:
    /// When the converter cannot be opened, isOpen() is false and every conversion fails.
    explicit IcuConverter(const char* name);

    bool isOpen() const noexcept { return m_converter.isValid(); }
    const char* canonicalName() const;
    uint8_t unitSize() const;

    void setOnBadInput(OnBadInput onBadInput);

    /// Both append what they could convert, also when they fail; `last` ends the text.
    ConversionResult decode(std::string_view bytes, bool last, std::u16string& out);
    ConversionResult encode(std::u16string_view units, bool last, std::string& out);

    /// Whether the last piece ended inside a character.
    bool hasPendingBytes() const;
    bool hasPendingUnits() const;

    void reset() noexcept;

private:
    UErrorCode m_openError = U_ZERO_ERROR;
    icu::LocalUConverterPointer m_converter;
    std::optional<OnBadInput> m_onBadInput;
};

}  // namespace kes
