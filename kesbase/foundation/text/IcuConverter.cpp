/*
 * Wraps one ICU converter and feeds it text in bounded pieces, growing the output as needed.
 * decode and encode share one loop, pump, and differ in the ICU function that they pass to it.
 * State carries over between calls until the text is ended or reset, so a character may be split
 * across pieces. canonicalName, unitSize and the pending queries need an open converter; they do
 * not check for one.
 */
#include "kesbase/foundation/text/IcuConverter.h"

#include <algorithm>

namespace kes {
namespace {

/// ICU takes at most 2^31 bytes in one call.
constexpr size_t kMaxPiece = size_t{1} << 24U;
/// Room for a byte-order mark, a shift sequence or what the last piece left over.
constexpr size_t kSpareRoom = 32;

/// Runs ucnv_toUnicode or ucnv_fromUnicode until the input is used up or found bad.
template <typename From, typename To, typename Step>
ConversionResult pump(Step step, UConverter* converter, std::basic_string_view<From> input, bool last,
                      std::basic_string<To>& out) {
    static constexpr From kNothing{};
    // An empty view may hold a null pointer; this gives ICU a real address with nothing to read.
    const From* source = input.empty() ? &kNothing : input.data();
    const From* const end = source + input.size();
    UErrorCode status = U_ZERO_ERROR;
    // Runs at least once, so that an empty last piece still flushes what the converter holds. When
    // the room runs out, the next round goes on from the advanced source: 100 units of three bytes
    // each need 300 bytes, and the first round has room for 132.
    do {
        const size_t piece = std::min(static_cast<size_t>(end - source), kMaxPiece);
        const size_t used = out.size();
        out.resize(used + piece + kSpareRoom);
        To* target = out.data() + used;
        status = U_ZERO_ERROR;
        // Flushing is asked for only with the piece that reaches the end; earlier it would break a
        // character that spans two pieces.
        step(converter, &target, out.data() + out.size(), &source, source + piece, nullptr,
             last && source + piece == end, &status);
        out.resize(static_cast<size_t>(target - out.data()));
    } while (status == U_BUFFER_OVERFLOW_ERROR || (U_SUCCESS(status) && source != end));
    // ICU warnings are negative codes, and ConversionResult takes any nonzero value as a failure,
    // so they become zero.
    return {U_FAILURE(status) ? status : U_ZERO_ERROR};
}

}  // namespace

IcuConverter::IcuConverter(const char* name) {
    if (*name == '\0') {
        m_openError = U_FILE_ACCESS_ERROR;  // ICU would choose an encoding from the environment.
        return;
    }
    m_converter.adoptInstead(ucnv_open(name, &m_openError));
}

const char* IcuConverter::canonicalName() const {
    UErrorCode status = U_ZERO_ERROR;
    return ucnv_getName(m_converter.getAlias(), &status);
}

uint8_t IcuConverter::unitSize() const {
    return static_cast<uint8_t>(ucnv_getMinCharSize(m_converter.getAlias()));
}

void IcuConverter::setOnBadInput(OnBadInput onBadInput) {
    // m_onBadInput is empty at first, so the first call installs callbacks even for Stop; until
    // then ICU's default, substitution, applies.
    if (!isOpen() || m_onBadInput == onBadInput) return;
    m_onBadInput = onBadInput;

    UConverterToUCallback whenDecoding = UCNV_TO_U_CALLBACK_STOP;
    UConverterFromUCallback whenEncoding = UCNV_FROM_U_CALLBACK_STOP;
    const char* option = nullptr;
    if (onBadInput == OnBadInput::Escape) {
        whenDecoding = UCNV_TO_U_CALLBACK_ESCAPE;
        whenEncoding = UCNV_FROM_U_CALLBACK_ESCAPE;
        option = UCNV_ESCAPE_XML_HEX;
    } else if (onBadInput == OnBadInput::Substitute) {
        whenDecoding = UCNV_TO_U_CALLBACK_SUBSTITUTE;
        whenEncoding = UCNV_FROM_U_CALLBACK_SUBSTITUTE;
    }
    UErrorCode status = U_ZERO_ERROR;  // Setting a callback cannot fail.
    ucnv_setToUCallBack(m_converter.getAlias(), whenDecoding, option, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(m_converter.getAlias(), whenEncoding, option, nullptr, nullptr, &status);
}

ConversionResult IcuConverter::decode(std::string_view bytes, bool last, std::u16string& out) {
    if (!isOpen()) return {m_openError};
    return pump(ucnv_toUnicode, m_converter.getAlias(), bytes, last, out);
}

ConversionResult IcuConverter::encode(std::u16string_view units, bool last, std::string& out) {
    if (!isOpen()) return {m_openError};
    return pump(ucnv_fromUnicode, m_converter.getAlias(), units, last, out);
}

bool IcuConverter::hasPendingBytes() const {
    UErrorCode status = U_ZERO_ERROR;
    return ucnv_toUCountPending(m_converter.getAlias(), &status) != 0;
}

bool IcuConverter::hasPendingUnits() const {
    UErrorCode status = U_ZERO_ERROR;
    return ucnv_fromUCountPending(m_converter.getAlias(), &status) != 0;
}

void IcuConverter::reset() noexcept {
    // Drops the state of both directions but keeps the callbacks, so m_onBadInput still describes
    // them.
    if (isOpen()) ucnv_reset(m_converter.getAlias());
}

}  // namespace kes
