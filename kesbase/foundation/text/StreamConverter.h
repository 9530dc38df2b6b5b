#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/Encoding.h"

namespace kes {

class IcuConverter;

/// Decodes a text that arrives in pieces. A character that a piece cuts in two, a byte-order mark and
/// shift states are carried over to the next piece. One thread at a time.
class KES_API StreamDecoder {
public:
    explicit StreamDecoder(Encoding encoding = {}, OnBadInput onBadInput = OnBadInput::Stop);
    StreamDecoder(StreamDecoder&&) noexcept;
    StreamDecoder& operator=(StreamDecoder&&) noexcept;
    ~StreamDecoder();

    /// Appends the complete characters to `out`. After a failure `out` holds those before the bad
    /// input, and the decoder starts afresh.
    [[nodiscard]] ConversionResult decode(std::string_view piece, std::u16string& out);

    /// Ends the text: an unfinished character is bad input. The decoder is then ready for another text.
    [[nodiscard]] ConversionResult finish(std::u16string& out);

    /// Forgets what was carried over, as after a seek.
    void reset() noexcept;

    Encoding encoding() const noexcept { return m_encoding; }

private:
    ConversionResult convert(std::string_view piece, bool last, std::u16string& out);

    Encoding m_encoding;
    OnBadInput m_onBadInput;
    std::unique_ptr<IcuConverter> m_converter;  ///< opened on first use
};

/// Encodes a text that is written in pieces; an encoding with a byte-order mark gets it once, at the
/// start. One thread at a time.
class KES_API StreamEncoder {
public:
    explicit StreamEncoder(Encoding encoding = {}, OnBadInput onBadInput = OnBadInput::Stop);
    StreamEncoder(StreamEncoder&&) noexcept;
    StreamEncoder& operator=(StreamEncoder&&) noexcept;
    ~StreamEncoder();

    /// Appends the encoded piece to `out`. After a failure `out` holds what came before the bad
    /// character, and the next piece carries on from there.
    [[nodiscard]] ConversionResult encode(std::u16string_view piece, std::string& out);

    /// Ends the text, closing an open shift state. The encoder is then ready for another text.
    [[nodiscard]] ConversionResult finish(std::string& out);

    void reset() noexcept;

    Encoding encoding() const noexcept { return m_encoding; }

private:
    ConversionResult convert(std::u16string_view piece, bool last, std::string& out);

    Encoding m_encoding;
    OnBadInput m_onBadInput;
    std::unique_ptr<IcuConverter> m_converter;  ///< opened on first use
};

}  // namespace kes
