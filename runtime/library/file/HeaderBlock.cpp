#include "runtime/library/file/HeaderBlock.h"

#include "runtime/foundation/core/Ticks.h"

namespace pardo {
namespace {

constexpr size_t kLockOffset = 1;
constexpr size_t kIdentifierOffset = 4;
constexpr size_t kNumbersOffset = 8;
constexpr size_t kIdentifierCopyOffset = 24;
constexpr size_t kNamesOffset = 28;
constexpr size_t kNameSize = 16;
constexpr int kLastLevel = 8;

constexpr uint8_t kScrambledMark = 1;
/// Odd, so that it permutes the positions and leaves that of the mark alone.
constexpr size_t kPositionMultiplier = 167;
/// Spreads tick counts that lie close together over all 32 bits.
constexpr uint32_t kIdentifierMultiplier = 0x9E3779B1;

size_t storedPosition(size_t position) {
    return position * kPositionMultiplier % HeaderBlock::kSize;
}

bool isName(int which) {
    return which >= 0 && which <= kLastLevel;
}

bool isNumber(int which) {
    return which >= 1 && which <= kLastLevel;
}

size_t nameOffset(int which) {
    return kNamesOffset + kNameSize * which;
}

size_t numberOffset(int which) {
    return kNumbersOffset + sizeof(uint16_t) * (which - 1);
}

}  // namespace

HeaderBlock HeaderBlock::ofNewLibrary() {
    const uint32_t identifier = tickCount60ths() * kIdentifierMultiplier | 1;
    HeaderBlock block;
    for (const size_t offset : {kIdentifierOffset, kIdentifierCopyOffset})
        storeBig<uint32_t>(block.m_plain, offset, identifier);
    return block;
}

HeaderBlock HeaderBlock::unscramble(Bytes stored) {
    HeaderBlock block;
    if (stored.size() != kSize || stored.front() != kScrambledMark) return block;
    uint8_t sum = 0;
    for (size_t position = 1; position < kSize; ++position) {
        block.m_plain[position] = static_cast<uint8_t>(stored[storedPosition(position)] - sum);
        sum += block.m_plain[position];
    }
    return block;
}

HeaderBlock::Stored HeaderBlock::scramble() const {
    Stored stored{kScrambledMark};
    uint8_t sum = 0;
    for (size_t position = 1; position < kSize; ++position) {
        sum += m_plain[position];
        stored[storedPosition(position)] = sum;
    }
    return stored;
}

bool HeaderBlock::isValid() const {
    return identifier() != 0 && identifier() == loadBig<uint32_t>(m_plain, kIdentifierCopyOffset);
}

uint32_t HeaderBlock::identifier() const {
    return loadBig<uint32_t>(m_plain, kIdentifierOffset);
}

bool HeaderBlock::isLocked() const {
    return m_plain[kLockOffset] != 0;
}

void HeaderBlock::lock() {
    m_plain[kLockOffset] = 1;
}

std::string_view HeaderBlock::name(int which) const {
    if (!isName(which)) return {};
    const Bytes entry = Bytes(m_plain).subspan(nameOffset(which), kNameSize);
    return asText(entry.subspan(1)).substr(0, entry.front());
}

uint16_t HeaderBlock::number(int which) const {
    return isNumber(which) ? loadBig<uint16_t>(m_plain, numberOffset(which)) : 0;
}

bool HeaderBlock::setName(int which, std::string_view name) {
    if (!isName(which)) return false;
    const MutableBytes entry = MutableBytes(m_plain).subspan(nameOffset(which), kNameSize);
    entry.front() = static_cast<uint8_t>(copyBytes(asBytes(name), entry.subspan(1)));
    zeroBytes(entry.subspan(size_t{1} + entry.front()));
    return true;
}

bool HeaderBlock::setNumber(int which, uint16_t number) {
    if (isNumber(which)) storeBig<uint16_t>(m_plain, numberOffset(which), number);
    return isNumber(which);
}

}  // namespace pardo
