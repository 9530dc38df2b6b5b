#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kesbase/foundation/Export.h"

namespace kes {

/// What a conversion does with bytes that it cannot decode or characters that it cannot encode.
enum class OnBadInput : uint8_t {
    Stop,        ///< the conversion fails
    Escape,      ///< a hexadecimal XML character reference takes their place
    Substitute,  ///< U+FFFD, or the encoding's substitution character, takes their place
};

/// The outcome of a conversion; true when it succeeded.
struct ConversionResult {
    int32_t icuError = 0;
    explicit operator bool() const noexcept { return icuError == 0; }
};

/// A character encoding whose name has been looked up once. It is a small value: keep it beside a
/// column or a file and convert with it as often as needed, from any thread. Latin-1, ASCII, UTF-8 and
/// UTF-16LE need no converter for well-formed text; the others use one that each thread opens once.
///
/// "UTF-16" and "UTF-32" write a byte-order mark and read big-endian without one: name the byte order
/// for bare cells. Text that arrives in pieces needs a StreamDecoder.
class KES_API Encoding {
public:
    enum class Kind : uint8_t { Latin1, Ascii, Utf8, Utf16LE, Other };

    /// What is known about one encoding; lives as long as the process.
    struct Traits {
        const char* name;
        Kind kind;
        uint8_t unitSize;
        bool asciiCompatible;
    };

    /// Latin-1.
    Encoding() noexcept;

    /// Looks up an ICU converter name or alias; nothing for an empty or unknown name.
    static std::optional<Encoding> find(std::string_view name);

    static Encoding latin1() noexcept;
    static Encoding utf8() noexcept;
    static Encoding utf16le() noexcept;

    /// The canonical ICU name.
    const char* name() const noexcept { return m_traits->name; }
    Kind kind() const noexcept { return m_traits->kind; }
    /// The fewest bytes that a character takes, which is also the size of a terminator.
    size_t unitSize() const noexcept { return m_traits->unitSize; }
    /// True when ASCII text is the same bytes in this encoding.
    bool isAsciiCompatible() const noexcept { return m_traits->asciiCompatible; }

    /// Both append a whole text to `out`, which a failure leaves as it was. Nothing is logged.
    [[nodiscard]] ConversionResult decode(std::string_view bytes, std::u16string& out,
                                          OnBadInput onBadInput = OnBadInput::Stop) const;
    [[nodiscard]] ConversionResult encode(std::u16string_view units, std::string& out,
                                          OnBadInput onBadInput = OnBadInput::Stop) const;

    bool operator==(const Encoding&) const = default;

private:
    friend class EncodingSetting;
    explicit Encoding(const Traits* traits) noexcept : m_traits(traits) {}

    const Traits* m_traits;
};

/// Appends `bytes`, re-encoded, to `out`, which a failure leaves as it was. Between equal encodings
/// the bytes are copied unchecked.
[[nodiscard]] KES_API ConversionResult transcode(std::string_view bytes, Encoding from, Encoding to, std::string& out,
                                                 OnBadInput onBadInput = OnBadInput::Stop);

/// The encoding of byte-mode strings: the one set with KesString::setEncoding, else the default code
/// page. Takes no lock. After an unknown name was set, every conversion with the result fails.
KES_API Encoding processEncoding() noexcept;

/// The code page of single characters; Latin-1 until KesString::setDefaultCodepage changes it.
KES_API Encoding defaultCodepage() noexcept;

/// The five usual encodings, then every name and alias that Encoding::find accepts, sorted.
KES_API std::vector<std::string> encodingNames();

}  // namespace kes
