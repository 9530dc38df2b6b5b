#include "runtime/foundation/text/CharMap.h"

#include <algorithm>
#include <system_error>

#include "platform/File.h"
#include "platform/Path.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/text/Windows1252.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {
namespace {

constexpr TextId kMapFolder{335};
constexpr size_t kTableSize = std::tuple_size_v<CharTable>;

/// What the codes from 128 on of the other platform's character set are in ours.
constexpr uint8_t kForeignSet[] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,  //
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,  //
    0x8A, 0xB0, 0xA2, 0xA3, 0xA7, 0xAF, 0xB6, 0xDF, 0xAE, 0xA9, 0x81, 0xB4, 0xA8, 0x82, 0xC6, 0xD8,  //
    0x83, 0xB1, 0x84, 0x85, 0xA5, 0xB5, 0xF0, 0x86, 0x87, 0x88, 0x89, 0xAA, 0xBA, 0x8B, 0xE6, 0xF8,  //
    0xBF, 0xA1, 0xAC, 0x8C, 0x8D, 0x8E, 0x8F, 0xAB, 0xBB, 0x90, 0xA0, 0xC0, 0xC3, 0xD5, 0x94, 0x95,  //
    0xAD, 0x96, 0x97, 0x98, 0x91, 0x92, 0xF7, 0xA4, 0xFF, 0x93, 0xA6, 0x80, 0xB2, 0xB3, 0xB7, 0xB8,  //
    0xB9, 0xBC, 0xBD, 0xBE, 0xC1, 0xC2, 0xC8, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD2, 0xD3,  //
    0xD4, 0xD9, 0xDA, 0xDB, 0xDD, 0xDE, 0xFD, 0xFE, 0xD7, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x9A, 0x99,
};

/// Only an entry of the map folder itself is found, whatever separators the name has.
std::optional<std::filesystem::path> findMapFile(std::string_view name) {
    if (name.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
    const auto folder = platform::findIgnoringCase(host().programFolder(), toUtf8(resourceText(kMapFolder)));
    return folder ? platform::findIgnoringCase(*folder, toUtf8(name)) : std::nullopt;
}

/// The translations that a map file holds behind its header text and first code; nothing when it ends too soon.
std::optional<Bytes> translationsOf(Bytes file) {
    if (file.empty()) return std::nullopt;
    const size_t firstCodeAt = file.front() + size_t{1};
    if (firstCodeAt >= file.size()) return std::nullopt;
    const size_t count = kTableSize - file[firstCodeAt];
    if (!fitsWithin(file.size(), firstCodeAt + 1, count)) return std::nullopt;
    return file.subspan(firstCodeAt + 1, count);
}

}  // namespace

void CharMap::copyFrom(const CharMap& other) {
    *this = other;
    m_loaded = m_active;
}

void CharMap::loadTail(Bytes translations) {
    m_firstCode = static_cast<uint8_t>(kTableSize - translations.size());
    std::copy(translations.begin(), translations.end(), m_table.begin() + m_firstCode);
    m_loaded = m_active = true;
}

bool CharMap::loadResource(int number) {
    constexpr uint8_t kForeignSetResource = 1;
    reset();
    if (number != kFromForeignSet && number != kToForeignSet) return false;
    loadTail(kForeignSet);
    m_mapNumber = kForeignSetResource;
    if (number == kToForeignSet) invert();
    return true;
}

ErrorCode CharMap::loadFile(std::string_view name) {
    reset();
    try {
        const auto path = findMapFile(name);
        if (!path) return ErrorCode::FileNotFound;
        std::array<uint8_t, 2 * kTableSize + 1> longestFile;
        const size_t length = platform::File(*path, platform::File::Access::Read).readAt(0, longestFile);
        const std::optional<Bytes> translations = translationsOf(Bytes(longestFile).first(length));
        if (!translations) return ErrorCode::ShortRead;
        loadTail(*translations);
        return ErrorCode::None;
    } catch (const std::system_error& error) {
        return error.code() == std::errc::permission_denied ? ErrorCode::AccessDenied : ErrorCode::FileError;
    }
}

void CharMap::setTable(uint8_t mapNumber, const CharTable& table) {
    loadTail(CharTable(table));
    m_mapNumber = mapNumber;
}

void CharMap::composeWith(const CharTable& next) {
    CharTable composed = m_table;
    memTranslate(next, composed);
    loadTail(composed);
}

void CharMap::invert() {
    if (!m_loaded) return;
    CharTable inverse = identityTable();
    for (size_t code = m_firstCode; code < kTableSize; ++code) {
        inverse[m_table[code]] = static_cast<uint8_t>(code);
        m_firstCode = std::min(m_firstCode, m_table[code]);
    }
    m_table = inverse;
}

void CharMap::suspend() {
    m_loaded = std::exchange(m_active, false);
}

size_t CharMap::convertBuffer(MutableBytes bytes) const {
    if (!m_active) return 0;
    memTranslate(m_table, bytes);
    return bytes.size();
}

void CharMap::convertValue(Value& value) const {
    if (m_active && value.type() == DataType::Character) convertBuffer(value.mutableBytes());
}

void CharMap::convertCalculationText(MutableBytes text, int tokenizerOption) const {
    constexpr uint8_t kContinues = 0;
    constexpr uint8_t kLiteralStarts[] = {1, 3};
    if (!m_active) return;
    const std::vector<uint8_t> classes = evaluator().classifyParameterText(asText(text), tokenizerOption);
    bool inLiteral = false;
    for (size_t i = 0; i < std::min(text.size(), classes.size()); ++i) {
        if (classes[i] != kContinues) inLiteral = std::ranges::count(kLiteralStarts, classes[i]) != 0;
        if (inLiteral) text[i] = m_table[text[i]];
    }
}

CharMap& inboundMap() {
    static CharMap map;
    return map;
}

CharMap& outboundMap() {
    static CharMap map;
    return map;
}

}  // namespace pardo
