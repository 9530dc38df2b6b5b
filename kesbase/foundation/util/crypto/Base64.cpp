#include "kesbase/foundation/util/crypto/Base64.h"

#include <array>
#include <cstdio>

#include "platform/Ascii.h"

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPadding = '=';
constexpr int kBitsPerCharacter = 6;
constexpr int kBitsPerByte = 8;
constexpr int kBytesPerGroup = 3;
constexpr int kCharactersPerGroup = 4;
constexpr size_t kBytesPerLine = 48;
constexpr int8_t kNotInAlphabet = -1;

constexpr auto kValues = [] {
    std::array<int8_t, 1U << kBitsPerByte> values{};
    values.fill(kNotInAlphabet);
    for (size_t i = 0; i < kAlphabet.size(); ++i) values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return values;
}();

int valueOf(char character) {
    return kValues[static_cast<uint8_t>(character)];
}

void startGroup(Base64Stream& state) {
    state.pendingBits = 0;
    state.takenInGroup = 0;
}

/// How many bits of the bytes taken so far have not been written.
int unwrittenBits(const Base64Stream& state) {
    return state.takenInGroup * (kBitsPerByte - kBitsPerCharacter);
}

template <typename Emit>
void encodeByte(Base64Stream& state, unsigned char byte, Emit emit) {
    state.pendingBits = (state.pendingBits << kBitsPerByte) | byte;
    ++state.takenInGroup;
    emit(kAlphabet[(state.pendingBits >> unwrittenBits(state)) % kAlphabet.size()]);
    if (state.takenInGroup < kBytesPerGroup) return;
    emit(kAlphabet[byte % kAlphabet.size()]);
    startGroup(state);
}

template <typename Emit>
void encodeEnd(Base64Stream& state, Emit emit) {
    if (state.takenInGroup == 0) return;
    emit(kAlphabet[(state.pendingBits << (kBitsPerCharacter - unwrittenBits(state))) % kAlphabet.size()]);
    for (int missing = state.takenInGroup; missing < kBytesPerGroup; ++missing) emit(kPadding);
    startGroup(state);
}

template <typename Emit>
void decodeValue(Base64Stream& state, int value, Emit emit) {
    state.pendingBits = (state.pendingBits << kBitsPerCharacter) | static_cast<unsigned>(value);
    ++state.takenInGroup;
    const int bitsOfNextByte = state.takenInGroup * kBitsPerCharacter % kBitsPerByte;
    if (state.takenInGroup > 1) emit(static_cast<char>(state.pendingBits >> bitsOfNextByte));
    if (state.takenInGroup == kCharactersPerGroup) startGroup(state);
}

int writeToStandardOutput(char character) {
    return std::putchar(character);
}

Base64Stream& ready(Base64Stream* state, Base64Stream& processWide) {
    Base64Stream& chosen = state ? *state : processWide;
    if (!chosen.callback) chosen.callback = writeToStandardOutput;
    return chosen;
}

Base64Stream processEncoder;
Base64Stream processDecoder;

}  // namespace

std::string kes::toBase64(std::string_view bytes, Base64Form form) {
    std::string text;
    text.reserve(bytes.size() * kCharactersPerGroup / kBytesPerGroup + bytes.size() / kBytesPerLine +
                 kCharactersPerGroup + 1);
    const auto emit = [&text](char character) { text += character; };
    Base64Stream state{};
    for (size_t start = 0; start < bytes.size(); start += kBytesPerLine) {
        for (const char byte : bytes.substr(start, kBytesPerLine)) encodeByte(state, byte, emit);
        encodeEnd(state, emit);
        if (form == Base64Form::Lines) text += '\n';
    }
    return text;
}

std::optional<std::string> kes::fromBase64(std::string_view text) {
    constexpr int kShortestGroup = 2;
    std::string bytes;
    bytes.reserve(text.size() / kCharactersPerGroup * kBytesPerGroup);
    Base64Stream state{};
    bool inPadding = false;
    for (const char character : text) {
        if (const int value = valueOf(character); value != kNotInAlphabet && !inPadding) {
            decodeValue(state, value, [&bytes](char byte) { bytes += byte; });
        } else if (character == kPadding && state.takenInGroup >= kShortestGroup) {
            decodeValue(state, 0, [](char) {});
            inPadding = state.takenInGroup != 0;
        } else if (!platform::ascii::isSpace(character)) {
            return std::nullopt;
        }
    }
    if (state.takenInGroup != 0) return std::nullopt;
    return bytes;
}

void b64EncodeInit(Base64Stream* state, Base64Callback callback) {
    (state ? *state : processEncoder) = {0, 0, callback};
}

int b64EncodeByte(Base64Stream* state, unsigned char byte) {
    Base64Stream& encoder = ready(state, processEncoder);
    int result = 0;
    encodeByte(encoder, byte, [&](char character) { result = encoder.callback(character); });
    return result;
}

void b64EncodeEnd(Base64Stream* state) {
    Base64Stream& encoder = ready(state, processEncoder);
    encodeEnd(encoder, encoder.callback);
}

void b64DecodeInit(Base64Stream* state, Base64Callback callback) {
    (state ? *state : processDecoder) = {0, 0, callback};
}

void b64DecodeChar(Base64Stream* state, char character) {
    Base64Stream& decoder = ready(state, processDecoder);
    if (character == kPadding) startGroup(decoder);
    if (isBase64Char(character)) decodeValue(decoder, valueOf(character), decoder.callback);
}

void b64DecodeEnd(Base64Stream* state) {
    Base64Stream& decoder = ready(state, processDecoder);
    if (decoder.takenInGroup == 1) decodeValue(decoder, 0, decoder.callback);
    startGroup(decoder);
}

int isBase64Char(char character) {
    return valueOf(character) != kNotInAlphabet ? 1 : 0;
}
