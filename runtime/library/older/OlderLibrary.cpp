/*
 * Opens an older library by checking the directory block for version and byte order, then reading
 * the header and the directory as chains of linked blocks. Each later record goes through the same
 * chain reader, which joins the blocks, checks the stated sizes and upgrades a version 3 record in
 * memory. The order in open matters, because the chain reader depends on the version and byte
 * order, and the check words of the directory depend on the identifier from the header.
 */
#include "runtime/library/older/OlderLibrary.h"

#include "runtime/foundation/text/CharMap.h"

#include <set>

namespace pardo::older {
namespace {

constexpr uint32_t kDirectoryBlock = 0;
constexpr uint32_t kHeaderBlock = 1;
// Compared after the byte order bit has been masked off, so that big-endian files pass the same
// test.
constexpr uint8_t kFirstScrambledFormat = 3;
constexpr uint8_t kFormatWithoutOrder = 0x7F;
constexpr size_t kScrambleMultiplier = 37;  // odd, so that it permutes the positions modulo 512

namespace directory {
// The table ends exactly here: 2000 entries of 10 bytes from byte 128 on end at 20128. A count
// within the limit therefore keeps the entries inside the header.
constexpr int kHeaderLength = 20128;
constexpr size_t kCount = 32;
constexpr size_t kSettings = 36;
constexpr size_t kLibraryText = 46;
constexpr size_t kLibraryTextCapacity = 71;
// Entries count from 1, so this lies one entry before the first, which starts at 128.
constexpr size_t kEntries = 118;
constexpr size_t kEntrySize = 10;
constexpr int kMaxEntries = 2000;
}  // namespace directory

namespace library_header {
constexpr int kHeaderLength = 192;
constexpr size_t kLock = 24;
constexpr size_t kIdentifier = 26;
constexpr size_t kNumbers = 32;
constexpr size_t kNames = 48;
// A length byte and up to 15 characters. Nine such names from byte 48 end at 192, the header's
// length.
constexpr size_t kNameSize = 16;
constexpr size_t kNameCapacity = 15;
}  // namespace library_header

constexpr int kFirstVersion = 3;
constexpr int kUpgradedVersion = 3;
constexpr int kLastVersion = 5;

// Position 0 maps to itself, and for example 14 goes to 518 modulo 512 = 6.
size_t scrambledPosition(size_t i) {
    return (i * kScrambleMultiplier) % kBlockSize;
}

}  // namespace

// Folds the identifier to 16 bits and mixes in the class number. Identifier 0x00010002 and number
// 2 give 0x0001 ^ 0x00010002 ^ 0x00013C6E, of which the low word 0x3C6D is kept.
uint16_t classCheckWord(uint32_t libraryIdentifier, uint16_t number) {
    constexpr uint32_t kSpread = 0x9E37;
    return static_cast<uint16_t>((libraryIdentifier >> 16) ^ libraryIdentifier ^ (number * kSpread));
}

// Bytes 1 to 511 are moved to position i × 37 modulo 512 and offset by the sum of the plain bytes before them.
void scrambleHeaderBlock(std::span<uint8_t, kBlockSize> block) {
    // The plain bytes are copied first, since writing to scattered positions would overwrite bytes
    // that are still to be read.
    std::array<uint8_t, kBlockSize> plain{};
    std::ranges::copy(block, plain.begin());
    // The sum wraps at 256, as does the subtraction that reverses it.
    uint8_t sum = 0;
    for (size_t i = 1; i < kBlockSize; ++i) {
        block[scrambledPosition(i)] = static_cast<uint8_t>(plain[i] + sum);
        sum = static_cast<uint8_t>(sum + plain[i]);
    }
}

// Must go through the bytes in the same order as the scrambling, because each restored byte feeds
// the sum for the next. Plain bytes 5 and 7 are stored as 5 and 12, and come back as 5 - 0 and 12
// - 5.
void unscrambleHeaderBlock(std::span<uint8_t, kBlockSize> block) {
    std::array<uint8_t, kBlockSize> stored{};
    std::ranges::copy(block, stored.begin());
    uint8_t sum = 0;
    for (size_t i = 1; i < kBlockSize; ++i) {
        block[i] = static_cast<uint8_t>(stored[scrambledPosition(i)] - sum);
        sum = static_cast<uint8_t>(sum + block[i]);
    }
}

// All blocks come through here, so block 1 is unscrambled however it is reached. Block 0 of a file
// stays as it is stored.
DataFileError OlderLibrary::readBlock(uint32_t number, std::array<uint8_t, kBlockSize>& block) {
    if (number >= m_fileBlocks) return DataFileError::NotALibrary;
    const DataFileError error = m_file.read(block, static_cast<int64_t>(number) * kBlockSize);
    if (error != DataFileError::None) return error;
    // Byte 0 can be tested before unscrambling because the scrambling leaves it in place.
    if (number == kHeaderBlock && (block[0] & kFormatWithoutOrder) >= kFirstScrambledFormat)
        unscrambleHeaderBlock(block);
    return DataFileError::None;
}

// Joins a record's blocks into one buffer. The first block stays in the local buffer and supplies
// both the header for the checks and the data for the loop's first pass.
DataFileError OlderLibrary::readChain(uint32_t first, OlderRecordBlock& record) {
    std::array<uint8_t, kBlockSize> block{};
    if (const DataFileError error = readBlock(first, block); error != DataFileError::None) return error;
    // A number that points into the middle of a chain is refused here; only the directory block is
    // exempt.
    if (first != kDirectoryBlock && !(block[kStartOffset] & kRecordStart)) return DataFileError::NotALibrary;
    // Version 3 marked the byte order of the library alone, not of each record.
    const bool bigEndian = m_version == kUpgradedVersion ? m_bigEndian : (block[header::kFormat] & kBigEndianFlag) != 0;
    if (block[header::kKind] == 0) block[header::kKind] = block[kKindOffset];
    const OlderRecordBlock head(std::vector<uint8_t>(block.begin(), block.begin() + header::kSize), bigEndian);
    const uint64_t length = head.statedLength();
    const uint16_t chainBlocks = head.u16(header::kBlockCount);
    // These limits come before the reserve below, so a false length cannot ask for more memory
    // than the stated blocks hold, nor the chain claim more blocks than the file has.
    if (head.headerLength() < static_cast<int>(header::kSize) || chainBlocks == 0 ||
        length > uint64_t{chainBlocks} * kBlockData || chainBlocks > m_fileBlocks)
        return DataFileError::NotALibrary;

    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(length));
    std::set<uint32_t> visited;
    for (uint32_t current = first; bytes.size() < length;) {
        visited.insert(current);
        // The last block usually gives only a part: just the bytes still needed for the stated
        // length.
        const size_t take = std::min<size_t>(kBlockData, static_cast<size_t>(length) - bytes.size());
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(take));
        const uint32_t next =
            m_littleLinks ? loadLittle<uint16_t>(block, kLinkOffset) : loadBig<uint16_t>(block, kLinkOffset);
        // A chain that ends early is read short; one that comes back to a block it visited stops there.
        if (next == 0 || visited.contains(next) || visited.size() >= chainBlocks) break;
        if (const DataFileError error = readBlock(next, block); error != DataFileError::None) return error;
        current = next;
    }
    if (bytes.size() > header::kKind) bytes[header::kKind] = head.kind();
    record = OlderRecordBlock(std::move(bytes), bigEndian);
    if (m_version == kUpgradedVersion) upgradeVersion3Record(record);
    return DataFileError::None;
}

DataFileError OlderLibrary::open(const std::filesystem::path& path) {
    m_file.close();
    m_classes.clear();
    if (const DataFileError error = m_file.open(path.string(), {}, OpenMode::ReadOnly); error != DataFileError::None)
        return error;
    // An incomplete block at the file's end is not counted, so readBlock refuses it.
    m_fileBlocks = static_cast<uint32_t>(m_file.size() / static_cast<int64_t>(kBlockSize));
    std::array<uint8_t, kBlockSize> first{};
    if (readBlock(kDirectoryBlock, first) != DataFileError::None || first[header::kKind] != record_kind::kDirectory)
        return DataFileError::NotALibrary;
    // Version and byte order must be set before readHeader, whose chain reader uses both.
    m_version = first[header::kFormat] & kVersionMask;
    m_bigEndian = first[header::kFormat] & kBigEndianFlag;
    if (m_version < kFirstVersion || m_version > kLastVersion) return DataFileError::NotALibrary;
    m_littleLinks = m_version == kUpgradedVersion && !m_bigEndian;
    if (const DataFileError error = readHeader(); error != DataFileError::None) return error;
    return readDirectory();
}

DataFileError OlderLibrary::readHeader() {
    OlderRecordBlock record;
    if (const DataFileError error = readChain(kHeaderBlock, record); error != DataFileError::None) return error;
    using namespace library_header;
    if (record.kind() != record_kind::kLibraryHeader || record.headerLength() != kHeaderLength)
        return DataFileError::NotALibrary;
    m_locked = record.byte(kLock) != 0;
    m_identifier = record.u32(kIdentifier);
    for (size_t i = 0; i < m_headerNumbers.size(); ++i) m_headerNumbers[i] = record.u16(kNumbers + 2 * i);
    for (size_t i = 0; i < m_headerNames.size(); ++i)
        m_headerNames[i] = record.countedText(kNames + kNameSize * i, kNameCapacity);
    return record.damaged() ? DataFileError::NotALibrary : DataFileError::None;
}

// Fills the class list, checking the header's length and the count before the first entry is read.
DataFileError OlderLibrary::readDirectory() {
    OlderRecordBlock record;
    if (const DataFileError error = readChain(kDirectoryBlock, record); error != DataFileError::None) return error;
    using namespace directory;
    const int count = static_cast<int16_t>(record.u16(kCount));
    if (record.headerLength() != kHeaderLength || count < 0 || count > kMaxEntries) return DataFileError::NotALibrary;
    for (size_t i = 0; i < m_settings.size(); ++i) m_settings[i] = record.byte(kSettings + i);
    m_libraryText = record.countedText(kLibraryText, kLibraryTextCapacity);
    for (int i = 1; i <= count; ++i) {
        const size_t at = kEntries + kEntrySize * static_cast<size_t>(i);
        DirectoryEntry entry;
        entry.kind = static_cast<LibraryClassKind>(record.byte(at));
        entry.fileClassNumber = record.byte(at + 1);
        entry.number = record.u16(at + 2);
        entry.checkWord = record.u16(at + 4);
        const OlderRecordBlock::NameItem item = record.nameItem(record.u32(at + 6));
        entry.name = item.name;
        entry.description = item.description;
        // Blocks 0 and 1 belong to the directory and the header, so a class can begin at block 2
        // at the earliest.
        if (entry.number < kFirstClass || entry.number > kLastClass) return DataFileError::NotALibrary;
        m_classes.push_back(std::move(entry));
    }
    if (record.damaged()) return DataFileError::NotALibrary;
    if (m_version == kUpgradedVersion) return upgradeOlderVersion3();
    return DataFileError::None;
}

// The character map is attached after the chain has been read; it is null except for a
// little-endian library of version 3.
DataFileError OlderLibrary::readRecord(uint16_t number, OlderRecordBlock& record) {
    if (number < kFirstClass || number > kLastClass) return DataFileError::NotALibrary;
    const DataFileError error = readChain(number, record);
    record.setTextMap(textMap());
    return error;
}

DataFileError OlderLibrary::upgradeOlderVersion3() {
    if (!m_bigEndian) {
        CharMap& characters = m_textMap.emplace();
        if (!characters.loadResource(kVersion3Characters)) {
            // Leaves textMap() null after a failure instead of pointing at a map that was not
            // loaded.
            m_textMap.reset();
            return DataFileError::CharacterMapMissing;
        }
        for (DirectoryEntry& entry : m_classes) {
            // The conversion runs in the string's own buffer, byte for byte, so the length of the
            // text does not change.
            for (std::string* text : {&entry.name, &entry.description})
                (void)characters.convertBuffer(MutableBytes(reinterpret_cast<uint8_t*>(text->data()), text->size()));
            // Only a word that matched by the older rule is replaced. Another keeps its value and
            // goes on to be compared by isClassLocked with the version 4 word.
            if (entry.checkWord == version3CheckWord(m_identifier, entry.number))
                entry.checkWord = classCheckWord(m_identifier, entry.number);
        }
    }
    renameFontTables(m_classes, m_bigEndian);
    return DataFileError::None;
}

bool OlderLibrary::isClassLocked(const DirectoryEntry& entry) const {
    return m_locked || entry.checkWord != classCheckWord(m_identifier, entry.number);
}

// Looks the property up by its position in the table: property 2 stands second and so comes from
// byte 37. The byte is returned as stored, and a property that is not listed gives 0.
uint8_t OlderLibrary::setting(int property) const {
    // Bytes 36 to 41 of the directory become properties 3, 2, 4, 7, 5 (negated) and 6.
    constexpr int kProperties[] = {3, 2, 4, 7, 5, 6};
    for (size_t i = 0; i < m_settings.size(); ++i)
        if (kProperties[i] == property) return m_settings[i];
    return 0;
}

}  // namespace pardo::older
