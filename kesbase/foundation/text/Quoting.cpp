#include "kesbase/foundation/text/Quoting.h"

#include <fmt/format.h>

#include <string_view>

namespace kes {
namespace {

/// It says no number: a message that quotes a cut message may cut again, and the first mark with it.
constexpr std::string_view kCutMark = " [... cut ...] ";

bool continuesCharacter(char byte) {
    constexpr unsigned char kContinuationMask = 0xC0;
    constexpr unsigned char kContinuation = 0x80;
    return (static_cast<unsigned char>(byte) & kContinuationMask) == kContinuation;
}

}  // namespace

std::string cutForMessage(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // The end of a message often says what went wrong, so it keeps a third.
    size_t headEnd = limit - limit / 3;
    while (headEnd > 0 && continuesCharacter(text[headEnd])) --headEnd;
    size_t tailStart = text.size() - limit / 3;
    while (tailStart < text.size() && continuesCharacter(text[tailStart])) ++tailStart;
    return fmt::format("{}{}{}", text.substr(0, headEnd), kCutMark, text.substr(tailStart));
}

}  // namespace kes
