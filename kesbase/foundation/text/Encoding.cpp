/*
 * Looks up encodings by name and converts text between them, keeping ICU for what the direct
 * conversions turn down. A lookup tries the built-in entries first, then a locked catalogue that
 * opens a converter to describe the encoding. An Encoding is a pointer to such a Traits entry, so
 * an entry must not move or exist twice for one encoding: equality and the per-thread converter
 * maps go by address. transcode takes shortcuts between byte encodings and otherwise goes through
 * UTF-16.
 */
#include "kesbase/foundation/text/Encoding.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <unordered_map>

#include "kesbase/foundation/text/DirectConversion.h"
#include "kesbase/foundation/text/IcuConverter.h"
#include "kesbase/foundation/text/Utf.h"
#include "platform/Ascii.h"
#include "platform/Immortal.h"

namespace kes {
namespace {

using Kind = Encoding::Kind;
using Traits = Encoding::Traits;

// The names are spelled as ICU's canonical ones, so that describe() can lead an alias such as
// "latin1" back to these entries.
constexpr Traits kLatin1{"ISO-8859-1", Kind::Latin1, 1, true};
constexpr Traits kAscii{"US-ASCII", Kind::Ascii, 1, true};
constexpr Traits kUtf8{"UTF-8", Kind::Utf8, 1, true};
constexpr Traits kUtf16LE{"UTF-16LE", Kind::Utf16LE, sizeof(char16_t), false};

const Traits* findBuiltIn(std::string_view name) {
    for (const Traits* traits : {&kUtf8, &kLatin1, &kUtf16LE, &kAscii}) {
        if (platform::ascii::equalsNoCase(name, traits->name)) return traits;
    }
    return name == "iso8859-1" ? &kLatin1 : nullptr;
}

/// Tries all of ASCII in both directions. Encodings with shift states fail on their shift characters.
bool probeAsciiCompatible(IcuConverter& converter) {
    constexpr size_t kAsciiCount = 128;
    std::string ascii(kAsciiCount, '\0');
    std::iota(ascii.begin(), ascii.end(), 0);
    const std::u16string units = toUtf16(ascii);
    std::u16string decoded;
    std::string encoded;
    converter.setOnBadInput(OnBadInput::Stop);
    // UTF-16BE, for example, fails at the first comparison: the 128 bytes decode to 64 units.
    return converter.decode(ascii, true, decoded) && decoded == units && converter.encode(units, true, encoded) &&
           encoded == ascii;
}

/// The encodings that were found through ICU, under every name that was asked for.
class Catalogue {
public:
    const Traits* find(std::string_view name) {
        // The lock covers opening and probing too, so two threads cannot describe the same
        // encoding at once. Names that fail are not remembered and are tried afresh each time.
        const std::scoped_lock lock(m_mutex);
        if (const auto known = m_byName.find(name); known != m_byName.end()) return known->second;
        const std::string terminated(name);
        IcuConverter converter(terminated.c_str());
        if (!converter.isOpen()) return nullptr;
        return m_byName[terminated] = describe(converter);
    }

private:
    const Traits* describe(IcuConverter& converter) {
        if (const Traits* builtIn = findBuiltIn(converter.canonicalName())) return builtIn;
        const auto [entry, isNew] = m_byCanonicalName.try_emplace(converter.canonicalName());
        if (isNew) {
            // Nodes of a std::map stay where they are, so the key's c_str() and the address of the
            // entry remain valid as the catalogue grows.
            entry->second = {entry->first.c_str(), Kind::Other, converter.unitSize(), probeAsciiCompatible(converter)};
        }
        return &entry->second;
    }

    std::mutex m_mutex;
    std::map<std::string, Traits> m_byCanonicalName;
    std::map<std::string, const Traits*, platform::ascii::LessNoCase> m_byName;
};

// Has no destructor to run, so it can still be read after the thread's converters are destroyed.
thread_local bool threadConvertersGone = false;

struct ThreadConverters {
    std::unordered_map<const Traits*, IcuConverter> byEncoding;
    ~ThreadConverters() { threadConvertersGone = true; }
};

/// Converts a whole text with the calling thread's converter for the encoding.
template <typename Convert, typename Input, typename Output>
ConversionResult convertWithIcu(const Traits& traits, OnBadInput onBadInput, Convert convert, Input input,
                                Output& out) {
    const auto run = [&](IcuConverter& converter) {
        const size_t oldSize = out.size();
        // The converter is reused by later conversions on the thread: an earlier failure may have
        // left part of a character in it, and another call may have set another policy.
        converter.reset();
        converter.setOnBadInput(onBadInput);
        const ConversionResult result = std::invoke(convert, converter, input, true, out);
        // IcuConverter leaves partial output behind when it fails; callers of Encoding are
        // promised none.
        if (!result) out.resize(oldSize);
        return result;
    };
    if (threadConvertersGone) {  // Exit handlers run after the main thread's objects are destroyed.
        IcuConverter converter(traits.name);
        return run(converter);
    }
    // decode and encode instantiate the template separately, so each has its own map. A converter
    // is opened at its first use.
    thread_local ThreadConverters converters;
    return run(converters.byEncoding.try_emplace(&traits, traits.name).first->second);
}

void appendAliases(const char* converterName, std::vector<std::string>& names) {
    UErrorCode status = U_ZERO_ERROR;
    const uint16_t count = ucnv_countAliases(converterName, &status);
    for (uint16_t i = 0; i < count; ++i) {
        if (const char* alias = ucnv_getAlias(converterName, i, &status)) names.emplace_back(alias);
    }
}

}  // namespace

Encoding::Encoding() noexcept : m_traits(&kLatin1) {}

Encoding Encoding::latin1() noexcept {
    return Encoding(&kLatin1);
}

Encoding Encoding::utf8() noexcept {
    return Encoding(&kUtf8);
}

Encoding Encoding::utf16le() noexcept {
    return Encoding(&kUtf16LE);
}

std::optional<Encoding> Encoding::find(std::string_view name) {
    static platform::Immortal<Catalogue> catalogue;
    // The built-in names need no lock. An empty name reaches the catalogue, where IcuConverter
    // refuses to open.
    const Traits* traits = findBuiltIn(name);
    if (!traits) traits = catalogue.value.find(name);
    return traits ? std::optional(Encoding(traits)) : std::nullopt;
}

ConversionResult Encoding::decode(std::string_view bytes, std::u16string& out, OnBadInput onBadInput) const {
    // The direct route needs no onBadInput because it turns bad text down. The UTF-8 bytes 61 FF
    // therefore reach ICU, which gives "a" and U+FFFD under Substitute.
    if (decodeDirectly(*this, bytes, out)) return {};
    return convertWithIcu(*m_traits, onBadInput, &IcuConverter::decode, bytes, out);
}

ConversionResult Encoding::encode(std::u16string_view units, std::string& out, OnBadInput onBadInput) const {
    if (encodeDirectly(*this, units, out)) return {};
    return convertWithIcu(*m_traits, onBadInput, &IcuConverter::encode, units, out);
}

ConversionResult transcode(std::string_view bytes, Encoding from, Encoding to, std::string& out,
                           OnBadInput onBadInput) {
    if (from == to || (from.isAsciiCompatible() && to.isAsciiCompatible() && isAscii(bytes))) {
        out += bytes;
        return {};
    }
    if (from.kind() == Kind::Latin1 && to.kind() == Kind::Utf8) {
        appendLatin1AsUtf8(bytes, out);
        return {};
    }
    // A character beyond U+00FF has no Latin-1 byte, and the route through UTF-16 then applies
    // onBadInput: with Escape, U+20AC comes out as "&#x20AC;".
    if (from.kind() == Kind::Utf8 && to.kind() == Kind::Latin1 && appendUtf8AsLatin1(bytes, out)) return {};

    std::u16string units;
    const ConversionResult decoded = from.decode(bytes, units, onBadInput);
    return decoded ? to.encode(units, out, onBadInput) : decoded;
}

std::vector<std::string> encodingNames() {
    std::vector<std::string> names{"UTF-8", "UTF-16", "ISO-8859-1", "windows-1252", "US_ASCII"};
    const auto usual = std::ssize(names);
    for (int32_t i = 0; i < ucnv_countAvailable(); ++i) {
        names.emplace_back(ucnv_getAvailableName(i));
        appendAliases(ucnv_getAvailableName(i), names);
    }
    // unique() removes neighbours only, so the names must be sorted first. The usual names keep
    // their order in front and may come up again further down.
    std::sort(names.begin() + usual, names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace kes
