#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// Writes library files of the older format (docs/formats/older-libraries.md), which nothing else makes any more,
/// so that the converter has something to read. It knows the format on its own, as another program would.
namespace test::older {

struct Field {
    std::string name;
    std::string description;
    uint8_t typeCode = 21;  ///< character
    uint8_t subtype = 0;
    int16_t length = 10;
    bool indexed = false;
    uint8_t keyLength = 0;
};

/// An item of a window or report record.
struct Item {
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    uint8_t group = 0, item = 0, kind = 0;
    uint8_t byte11 = 0, byte12 = 0, byte13 = 0;
    uint16_t word = 0, options = 0;
    std::string text;
};

/// A variable of a method or a class: a definition of a block of variant 1.
struct Variable {
    std::string name;
    std::string description;
    uint8_t typeCode = 21;
    uint8_t subtype = 0;
    int16_t length = 10;
    uint8_t position = 0;  ///< a parameter's position
    uint8_t flags = 0;
};

/// An older method line: the command, the kind of its parameter (0 to 3) and options 1 to 4 in one word.
struct Line {
    uint16_t command = 0;
    uint8_t parameterKind = 0;
    uint8_t options = 0;  ///< bit 0 is option 1
    int16_t itemWord = 0;
    std::vector<uint8_t> parameter;
};

/// A method at its place in the table; one without a name or lines is written as no method.
struct Method {
    std::string name;
    uint16_t number = 0;
    std::vector<Variable> locals;
    std::vector<Line> lines;
};

/// An item of a row table: a tag, two values and perhaps data.
struct RowItem {
    uint8_t tag = 0;
    int16_t first = 0;
    int16_t second = 0;
    std::optional<std::vector<uint8_t>> data;
};

struct Class {
    uint8_t kind = 1;
    std::string name;
    std::string description;
    uint8_t fileClassNumber = 0;
    bool wrongCheckWord = false;  ///< locks the class
    // A file class:
    std::vector<Field> fields;
    int16_t mode = 0;
    uint16_t slotMask = 0;
    uint32_t expectedRecords = 1000;
    std::vector<uint8_t> connections;
    // A window (2) or report (3):
    std::string title;
    uint16_t split = 0;          ///< a window's items above it are shown first
    uint16_t windowOptions = 0;  ///< bits 0 and 1 and 2 its style, as the version writes it
    std::vector<Item> items;
    // A window, and a row table of kind 4 or 5 (the layout of the 40-byte header):
    std::vector<Variable> classVariables;
    std::vector<Method> methods;
    std::vector<RowItem> rowItems;
    bool rowTable = false;  ///< kinds 4 and 5: the tagged layout rather than the fixed part below
    // Any other kind: the fixed part behind the header, and the fourth area.
    std::vector<uint8_t> fixedPart;
    std::vector<uint8_t> fourthArea;
};

/// Version 3 marks the byte order in block 0 alone, and a little-endian library of it keeps its block links
/// little-endian and its positions in character units.
struct Library {
    int version = 4;
    bool bigEndian = false;
    bool locked = false;
    uint32_t identifier = 0x12345678;
    std::string libraryText = "An older library";
    std::array<uint8_t, 6> settings{1, 0, 1, 0, 0, 1};  ///< directory bytes 36 to 41
    std::array<std::string, 9> headerNames{};
    std::array<uint16_t, 8> headerNumbers{};
    std::vector<Class> classes;
};

/// The bytes of the file, and where each record begins.
struct Written {
    std::vector<uint8_t> bytes;
    std::map<std::string, uint16_t> firstBlocks;  ///< by class name
    uint16_t directoryBlocks = 0;
    bool littleLinks = false;  ///< a little-endian library of version 3

    /// The byte of a record's n-th data byte, following its chain.
    size_t offsetInRecord(uint16_t firstBlock, size_t at) const;
};

Written write(const Library& library);

/// The check word that a class of the library keeps when it is not locked; in a little-endian library of version 3,
/// the second.
uint16_t checkWord(uint32_t identifier, uint16_t number);
uint16_t version3CheckWord(uint32_t identifier, uint16_t number);

}  // namespace test::older
