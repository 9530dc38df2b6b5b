#include "kesbase/foundation/text/StreamConverter.h"

#include "kesbase/foundation/text/DirectConversion.h"
#include "kesbase/foundation/text/IcuConverter.h"

namespace kes {
namespace {

/// Whether the next piece can be converted on its own, given that no part of a character is waiting.
bool hasNoShiftStates(Encoding encoding) {
    return encoding.kind() != Encoding::Kind::Other;
}

IcuConverter& opened(std::unique_ptr<IcuConverter>& converter, Encoding encoding, OnBadInput onBadInput) {
    if (!converter) {
        converter = std::make_unique<IcuConverter>(encoding.name());
        converter->setOnBadInput(onBadInput);
    }
    return *converter;
}

}  // namespace

StreamDecoder::StreamDecoder(Encoding encoding, OnBadInput onBadInput)
    : m_encoding(encoding), m_onBadInput(onBadInput) {}
StreamDecoder::StreamDecoder(StreamDecoder&&) noexcept = default;
StreamDecoder& StreamDecoder::operator=(StreamDecoder&&) noexcept = default;
StreamDecoder::~StreamDecoder() = default;

ConversionResult StreamDecoder::decode(std::string_view piece, std::u16string& out) {
    const bool standsAlone = hasNoShiftStates(m_encoding) && !(m_converter && m_converter->hasPendingBytes());
    if (standsAlone && decodeDirectly(m_encoding, piece, out)) return {};
    return convert(piece, false, out);
}

ConversionResult StreamDecoder::finish(std::u16string& out) {
    return m_converter ? convert({}, true, out) : ConversionResult{};
}

void StreamDecoder::reset() noexcept {
    if (m_converter) m_converter->reset();
}

ConversionResult StreamDecoder::convert(std::string_view piece, bool last, std::u16string& out) {
    const ConversionResult result = opened(m_converter, m_encoding, m_onBadInput).decode(piece, last, out);
    if (!result || last) reset();
    return result;
}

StreamEncoder::StreamEncoder(Encoding encoding, OnBadInput onBadInput)
    : m_encoding(encoding), m_onBadInput(onBadInput) {}
StreamEncoder::StreamEncoder(StreamEncoder&&) noexcept = default;
StreamEncoder& StreamEncoder::operator=(StreamEncoder&&) noexcept = default;
StreamEncoder::~StreamEncoder() = default;

ConversionResult StreamEncoder::encode(std::u16string_view piece, std::string& out) {
    const bool standsAlone = hasNoShiftStates(m_encoding) && !(m_converter && m_converter->hasPendingUnits());
    if (piece.empty() || (standsAlone && encodeDirectly(m_encoding, piece, out))) return {};
    return convert(piece, false, out);
}

ConversionResult StreamEncoder::finish(std::string& out) {
    return m_converter ? convert({}, true, out) : ConversionResult{};
}

void StreamEncoder::reset() noexcept {
    if (m_converter) m_converter->reset();
}

ConversionResult StreamEncoder::convert(std::u16string_view piece, bool last, std::string& out) {
    const ConversionResult result = opened(m_converter, m_encoding, m_onBadInput).encode(piece, last, out);
    if (last) reset();
    return result;
}

}  // namespace kes
