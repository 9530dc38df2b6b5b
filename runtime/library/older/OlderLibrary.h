#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datafiles/DataFileError.h"
#include "runtime/datafiles/io/FileObject.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/library/older/OlderRecordBlock.h"

namespace pardo::older {

/// One class of an older library's directory.
struct DirectoryEntry {
    LibraryClassKind kind = LibraryClassKind::None;
    uint8_t fileClassNumber = 0;  ///< the number that a file class keeps; 0 for other kinds
    uint16_t number = 0;          ///< the first block of the class's record
    uint16_t checkWord = 0;
    std::string name;
    std::string description;
};

/// The check word of a class that is not locked.
uint16_t classCheckWord(uint32_t libraryIdentifier, uint16_t number);
/// The same in a little-endian library of version 3.
uint16_t version3CheckWord(uint32_t libraryIdentifier, uint16_t number);

/// The character map through which the names of a little-endian library of version 3 are read.
constexpr int kVersion3Characters = 1;
/// Brings a record of a version-3 library to version 4, in memory: its areas in the order of version 4, the fixes
/// of its kind, and in a little-endian library its window style numbers and its positions in pixels instead of
/// character units.
void upgradeVersion3Record(OlderRecordBlock& record);
/// Version 4 named the font tables by the byte order of the machine that made them. A table keeps its name when a
/// class of the new name exists already.
void renameFontTables(std::vector<DirectoryEntry>& classes, bool bigEndian);

/// Scrambles and unscrambles block 1, which holds the library header from version 3 on.
void scrambleHeaderBlock(std::span<uint8_t, kBlockSize> block);
void unscrambleHeaderBlock(std::span<uint8_t, kBlockSize> block);

/// A library file of the older format, read for its conversion: its settings, header, directory and records. A
/// library of version 3 is read as the version 4 that its upgrade would make of it; its file is never written.
/// Nothing of the file is trusted: a record is bounded by its chain's block count and stops at a block that it
/// visited already, and every count, offset and length is checked against the record, a bad one giving
/// NotALibrary.
class OlderLibrary {
public:
    static constexpr uint16_t kDirectoryRecord = 0xFFFF;
    static constexpr uint16_t kHeaderRecord = 0xFFFE;
    static constexpr uint16_t kFirstClass = 2;
    static constexpr uint16_t kLastClass = 64000;

    /// NotALibrary for a file that is no older library of version 3, 4 or 5, or one whose upgrade to version 4 was
    /// broken off; CharacterMapMissing when the names of a version-3 library cannot be read.
    [[nodiscard]] DataFileError open(const std::filesystem::path& path);
    void close() { m_file.close(); }

    int version() const { return m_version; }
    bool isBigEndian() const { return m_bigEndian; }
    bool isLocked() const { return m_locked; }
    uint32_t identifier() const { return m_identifier; }
    const std::vector<DirectoryEntry>& classes() const { return m_classes; }
    /// Locked with the library, or by a check word that is not the class's own.
    bool isClassLocked(const DirectoryEntry& entry) const;

    /// Settings of the directory, by the library property that each becomes (1 to 7).
    std::string libraryText() const { return m_libraryText; }
    uint8_t setting(int property) const;
    /// Names 0 to 8 and numbers 1 to 8 of the library header.
    const std::string& headerName(int which) const { return m_headerNames.at(static_cast<size_t>(which)); }
    uint16_t headerNumber(int which) const { return which >= 1 && which <= 8 ? m_headerNumbers[which - 1] : 0; }

    /// The record of a class, by its first block; its names and texts read through the library's character map.
    [[nodiscard]] DataFileError readRecord(uint16_t number, OlderRecordBlock& record);
    /// The map from the characters of a little-endian library of version 3 to the runtime's; null for others.
    const CharMap* textMap() const { return m_textMap ? &*m_textMap : nullptr; }

private:
    DataFileError readBlock(uint32_t number, std::array<uint8_t, kBlockSize>& block);
    DataFileError readChain(uint32_t first, OlderRecordBlock& record);
    DataFileError readDirectory();
    DataFileError readHeader();
    /// Brings a library of version 3 to version 4 as it is read: its character table, its check words and the
    /// names of its font tables; its records are upgraded one by one as they are read.
    DataFileError upgradeOlderVersion3();

    FileObject m_file;
    uint32_t m_fileBlocks = 0;
    int m_version = 0;
    bool m_bigEndian = false;
    /// A little-endian library of version 3 stored its block links in its own byte order.
    bool m_littleLinks = false;
    bool m_locked = false;
    uint32_t m_identifier = 0;
    std::array<uint8_t, 6> m_settings{};
    std::string m_libraryText;
    std::array<std::string, 9> m_headerNames;
    std::array<uint16_t, 8> m_headerNumbers{};
    std::vector<DirectoryEntry> m_classes;
    std::optional<CharMap> m_textMap;
};

}  // namespace pardo::older
