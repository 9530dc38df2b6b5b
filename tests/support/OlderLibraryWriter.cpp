#include "tests/support/OlderLibraryWriter.h"

#include <algorithm>

namespace test::older {
namespace {

constexpr size_t kBlock = 512;
constexpr size_t kData = 508;
constexpr uint8_t kBigEndian = 0x40;
constexpr size_t kHeaderSize = 24;
constexpr int kDirectoryHeader = 20128;
constexpr int kLibraryHeader = 192;
constexpr int kDefinitionHeader = 48;

/// A record as it is built: little or big endian numbers at given offsets.
class Record {
public:
    Record(uint8_t format, uint8_t kind, size_t headerLength, bool bigEndian)
        : m_bytes(headerLength, 0), m_bigEndian(bigEndian) {
        m_bytes[0] = static_cast<uint8_t>(format | (bigEndian ? kBigEndian : 0));
        m_bytes[1] = kind;
        put16(6, static_cast<uint16_t>(headerLength));
    }
    void put8(size_t at, uint8_t value) { m_bytes.at(at) = value; }
    void put16(size_t at, uint16_t value) { put(at, value, 2); }
    void put32(size_t at, uint32_t value) { put(at, value, 4); }
    void putCounted(size_t at, const std::string& text) {
        m_bytes.at(at) = static_cast<uint8_t>(text.size());
        std::ranges::copy(text, m_bytes.begin() + static_cast<ptrdiff_t>(at + 1));
    }
    /// Adds a name item to the fourth area and answers its offset there.
    uint32_t addName(const std::string& name, const std::string& description) {
        const auto offset = static_cast<uint32_t>(m_fourth.size());
        for (const std::string* text : {&name, &description}) {
            m_fourth.push_back(static_cast<uint8_t>(text->size()));
            m_fourth.insert(m_fourth.end(), text->begin(), text->end());
        }
        return offset;
    }
    void setFourth(std::vector<uint8_t> area) { m_fourth = std::move(area); }
    void setFirst(std::vector<uint8_t> area) { m_first = std::move(area); }
    void setThird(std::vector<uint8_t> area) { m_third = std::move(area); }
    std::vector<uint8_t>& fourth() { return m_fourth; }
    /// Version 3 stored the areas of a little-endian record in the order of their lengths.
    void storeAreasInOrder() { m_inOrder = true; }
    /// Adds a datum, a 2-byte length and the bytes, to the second area (the item data) and answers its offset.
    uint32_t addDatum(const std::string& text) { return addDatum(std::vector<uint8_t>(text.begin(), text.end())); }
    uint32_t addDatum(const std::vector<uint8_t>& bytes) {
        const auto offset = static_cast<uint32_t>(m_second.size());
        std::vector<uint8_t> length(2);
        putInto(length, 0, static_cast<uint32_t>(bytes.size()), 2);
        m_second.insert(m_second.end(), length.begin(), length.end());
        m_second.insert(m_second.end(), bytes.begin(), bytes.end());
        return offset;
    }
    /// A number in the record's byte order.
    std::vector<uint8_t> encode(uint32_t value, size_t width) const {
        std::vector<uint8_t> bytes(width);
        putInto(bytes, 0, value, width);
        return bytes;
    }
    void setFixed(size_t at, const std::vector<uint8_t>& bytes) {
        std::ranges::copy(bytes, m_bytes.begin() + static_cast<ptrdiff_t>(at));
    }

    /// The whole record, with its area lengths and its chain's block count.
    std::vector<uint8_t> finish() {
        const std::vector<uint8_t>* areas[] = {&m_first, &m_second, &m_third, &m_fourth};
        for (size_t area = 0; area < 4; ++area) put32(8 + 4 * area, static_cast<uint32_t>(areas[area]->size()));
        std::vector<uint8_t> whole = m_bytes;
        constexpr size_t kStored[] = {0, 2, 3, 1};
        for (size_t n = 0; n < 4; ++n) {
            const std::vector<uint8_t>& area = *areas[m_inOrder ? n : kStored[n]];
            whole.insert(whole.end(), area.begin(), area.end());
        }
        const auto blocks = static_cast<uint16_t>((whole.size() + kData - 1) / kData);
        putInto(whole, 2, blocks, 2);
        return whole;
    }

private:
    void put(size_t at, uint32_t value, size_t width) { putInto(m_bytes, at, value, width); }
    void putInto(std::vector<uint8_t>& bytes, size_t at, uint32_t value, size_t width) const {
        for (size_t i = 0; i < width; ++i) {
            const size_t shift = 8 * (m_bigEndian ? width - 1 - i : i);
            bytes.at(at + i) = static_cast<uint8_t>(value >> shift);
        }
    }

    std::vector<uint8_t> m_bytes;
    std::vector<uint8_t> m_first;
    std::vector<uint8_t> m_second;
    std::vector<uint8_t> m_third;
    std::vector<uint8_t> m_fourth;
    bool m_bigEndian;
    bool m_inOrder = false;
};

void scramble(std::vector<uint8_t>& file) {
    std::array<uint8_t, kBlock> plain{};
    std::copy_n(file.begin() + kBlock, kBlock, plain.begin());
    uint8_t sum = 0;
    for (size_t i = 1; i < kBlock; ++i) {
        file[kBlock + (i * 37) % kBlock] = static_cast<uint8_t>(plain[i] + sum);
        sum = static_cast<uint8_t>(sum + plain[i]);
    }
}

constexpr int kVersion3 = 3;

/// Version 3 marked the byte order in block 0 alone, and a little-endian library kept its links little-endian.
bool littleLinks(const Library& library) {
    return library.version == kVersion3 && !library.bigEndian;
}

/// Lays records out over blocks: each chain's blocks in the order given, links big-endian unless `little`.
void place(std::vector<uint8_t>& file, std::vector<uint8_t> record, const std::vector<uint16_t>& blocks, uint8_t kind,
           bool little, bool unmarked) {
    if (unmarked) record[0] = static_cast<uint8_t>(record[0] & ~kBigEndian);
    for (size_t n = 0; n < blocks.size(); ++n) {
        const size_t base = blocks[n] * kBlock;
        if (file.size() < base + kBlock) file.resize(base + kBlock, 0);
        const size_t from = n * kData;
        const size_t take = std::min(kData, record.size() - std::min(record.size(), from));
        std::copy_n(record.begin() + static_cast<ptrdiff_t>(from), take, file.begin() + static_cast<ptrdiff_t>(base));
        const uint16_t next = n + 1 < blocks.size() ? blocks[n + 1] : 0;
        file[base + (little ? 509 : 508)] = static_cast<uint8_t>(next >> 8);
        file[base + (little ? 508 : 509)] = static_cast<uint8_t>(next);
        file[base + 510] = kind;
        file[base + 511] = n == 0 ? 1 : 0;
    }
}

std::vector<uint8_t> fileClassRecord(const Library& library, const Class& cls) {
    Record record(static_cast<uint8_t>(library.version), 1, kDefinitionHeader + 10 * cls.fields.size(),
                  library.bigEndian);
    record.put16(24, static_cast<uint16_t>(cls.fields.size()));
    record.put16(26, static_cast<uint16_t>(cls.mode));
    record.put16(30, cls.slotMask);
    for (size_t i = 0; i < cls.connections.size() && i < 12; ++i) record.put8(32 + i, cls.connections[i]);
    record.put32(44, cls.expectedRecords);
    for (size_t i = 0; i < cls.fields.size(); ++i) {
        const Field& field = cls.fields[i];
        const size_t at = 38 + 10 * (i + 1);
        record.put8(at, field.typeCode);
        record.put8(at + 1, field.subtype);
        record.put16(at + 2, static_cast<uint16_t>(field.length));
        record.put8(at + 4, field.indexed ? 1 : 0);
        record.put8(at + 5, field.keyLength);
        record.put32(at + 6, record.addName(field.name, field.description));
    }
    return record.finish();
}

/// A definition block of variant 1, the variables of a method or a class.
std::vector<uint8_t> variableBlock(const Library& library, const std::vector<Variable>& variables) {
    Record block(static_cast<uint8_t>(library.version), 1, kDefinitionHeader, library.bigEndian);
    block.put16(24, static_cast<uint16_t>(variables.size()));
    block.put8(28, 1);
    std::vector<uint8_t> entries;
    for (const Variable& variable : variables) {
        entries.insert(entries.end(), {variable.typeCode, variable.subtype});
        const std::vector<uint8_t> length = block.encode(static_cast<uint16_t>(variable.length), 2);
        entries.insert(entries.end(), length.begin(), length.end());
        entries.insert(entries.end(), {variable.position, variable.flags});
        const std::vector<uint8_t> name = block.encode(block.addName(variable.name, variable.description), 4);
        entries.insert(entries.end(), name.begin(), name.end());
    }
    block.setFirst(std::move(entries));
    return block.finish();
}

std::vector<uint8_t> methodCode(const Library& library, const Record& record, const Method& method) {
    std::vector<uint8_t> code;
    if (method.locals.empty()) {
        code.push_back(0);
    } else {
        const std::vector<uint8_t> locals = variableBlock(library, method.locals);
        code = {1, 0};
        const std::vector<uint8_t> first = record.encode(static_cast<uint16_t>(4 + locals.size()), 2);
        code.insert(code.end(), first.begin(), first.end());
        code.insert(code.end(), locals.begin(), locals.end());
    }
    for (const Line& line : method.lines) {
        const auto word =
            static_cast<uint16_t>((line.command & 0x1FF) | (line.parameterKind & 3) << 9 | (line.options & 0xF) << 11);
        for (const std::vector<uint8_t>& part :
             {record.encode(word, 2), record.encode(static_cast<uint16_t>(line.itemWord), 2)})
            code.insert(code.end(), part.begin(), part.end());
        code.push_back(static_cast<uint8_t>(line.parameter.size()));
        code.insert(code.end(), line.parameter.begin(), line.parameter.end());
    }
    return code;
}

/// The methods area: a table of offsets in the third area into the fourth, which begins with the class variables.
void addMethods(const Library& library, Record& record, const Class& cls) {
    if (cls.methods.empty() && cls.classVariables.empty()) return;
    std::vector<uint8_t>& data = record.fourth();
    if (cls.classVariables.empty())
        data.push_back(0);
    else
        data = variableBlock(library, cls.classVariables);
    std::vector<uint8_t> table;
    for (const Method& method : cls.methods) {
        uint32_t offset = 0;
        if (!method.name.empty() || !method.lines.empty() || !method.locals.empty()) {
            offset = static_cast<uint32_t>(data.size());
            data.push_back(static_cast<uint8_t>(method.name.size()));
            data.insert(data.end(), method.name.begin(), method.name.end());
            const std::vector<uint8_t> code = methodCode(library, record, method);
            for (const std::vector<uint8_t>& part :
                 {record.encode(method.number, 2), record.encode(static_cast<uint16_t>(code.size()), 2)})
                data.insert(data.end(), part.begin(), part.end());
            data.insert(data.end(), code.begin(), code.end());
        }
        const std::vector<uint8_t> entry = record.encode(offset, 4);
        table.insert(table.end(), entry.begin(), entry.end());
    }
    record.setThird(std::move(table));
}

std::vector<uint8_t> rowTableRecord(const Library& library, const Class& cls) {
    Record record(static_cast<uint8_t>(library.version), cls.kind, 40, library.bigEndian);
    record.put16(24, static_cast<uint16_t>(cls.rowItems.size()));
    record.addDatum(std::string());  // offset 0 means no data
    std::vector<uint8_t> items;
    for (const RowItem& item : cls.rowItems) {
        items.insert(items.end(), {item.tag, 0});
        for (const std::vector<uint8_t>& part :
             {record.encode(static_cast<uint16_t>(item.first), 2), record.encode(static_cast<uint16_t>(item.second), 2),
              record.encode(item.data ? record.addDatum(*item.data) : 0, 4)})
            items.insert(items.end(), part.begin(), part.end());
    }
    record.setFirst(std::move(items));
    addMethods(library, record, cls);
    return record.finish();
}

std::vector<uint8_t> itemRecord(const Library& library, const Class& cls) {
    const bool report = cls.kind == 3;
    Record record(static_cast<uint8_t>(library.version), cls.kind, report ? 112 : 48, library.bigEndian);
    record.put16(24, static_cast<uint16_t>(cls.items.size()));
    if (report) {
        record.put16(36, 1);
        record.put8(39, 1);
        record.put16(40, 3500);
    } else {
        record.put16(26, cls.split);
        record.put16(28, cls.windowOptions);
    }
    record.addDatum(cls.title);  // the first datum; an offset of 0 means no text
    std::vector<uint8_t> items;
    for (const Item& item : cls.items) {
        const auto append = [&](const std::vector<uint8_t>& bytes) {
            items.insert(items.end(), bytes.begin(), bytes.end());
        };
        for (const int16_t value : {item.top, item.left, item.bottom, item.right})
            append(record.encode(static_cast<uint16_t>(value), 2));
        append({item.group, item.item, item.kind, item.byte11, item.byte12, item.byte13});
        append(record.encode(item.word, 2));
        append(record.encode(item.options, 2));
        append(record.encode(item.text.empty() ? 0 : record.addDatum(item.text), 4));
    }
    record.setFirst(std::move(items));
    if (!report) addMethods(library, record, cls);
    if (littleLinks(library)) record.storeAreasInOrder();
    return record.finish();
}

std::vector<uint8_t> otherRecord(const Library& library, const Class& cls) {
    Record record(static_cast<uint8_t>(library.version), cls.kind, kHeaderSize + cls.fixedPart.size(),
                  library.bigEndian);
    record.setFixed(kHeaderSize, cls.fixedPart);
    record.setFourth(cls.fourthArea);
    return record.finish();
}

}  // namespace

uint16_t checkWord(uint32_t identifier, uint16_t number) {
    return static_cast<uint16_t>((identifier >> 16) ^ identifier ^ (number * 0x9E37U));
}

uint16_t version3CheckWord(uint32_t identifier, uint16_t number) {
    return static_cast<uint16_t>(identifier + number * 0x0101U);
}

size_t Written::offsetInRecord(uint16_t firstBlock, size_t at) const {
    uint16_t block = firstBlock;
    const size_t high = littleLinks ? 509 : 508, low = littleLinks ? 508 : 509;
    for (size_t skipped = at / kData; skipped > 0; --skipped)
        block = static_cast<uint16_t>(bytes[block * kBlock + high] << 8 | bytes[block * kBlock + low]);
    return block * kBlock + at % kData;
}

Written write(const Library& library) {
    Written written;
    // The directory comes first, to know its size: block 0 and then blocks from 2 on.
    const size_t entries = library.classes.size();
    size_t namesSize = 0;
    for (const Class& cls : library.classes) namesSize += 2 + cls.name.size() + cls.description.size();
    const size_t directorySize = kDirectoryHeader + namesSize;
    written.directoryBlocks = static_cast<uint16_t>((directorySize + kData - 1) / kData);
    std::vector<uint16_t> directoryChain{0};
    for (uint16_t n = 2; directoryChain.size() < written.directoryBlocks; ++n) directoryChain.push_back(n);
    uint16_t nextFree = static_cast<uint16_t>(std::max<size_t>(2, directoryChain.back() + 1));

    std::vector<std::pair<std::vector<uint8_t>, std::vector<uint16_t>>> records;
    std::vector<uint16_t> numbers;
    for (const Class& cls : library.classes) {
        std::vector<uint8_t> bytes = cls.kind == 1                    ? fileClassRecord(library, cls)
                                     : cls.kind == 2 || cls.kind == 3 ? itemRecord(library, cls)
                                     : cls.rowTable                   ? rowTableRecord(library, cls)
                                                                      : otherRecord(library, cls);
        std::vector<uint16_t> chain;
        for (size_t n = 0; n < (bytes.size() + kData - 1) / kData; ++n) chain.push_back(nextFree++);
        numbers.push_back(chain.front());
        written.firstBlocks[cls.name] = chain.front();
        records.emplace_back(std::move(bytes), std::move(chain));
    }

    Record directory(static_cast<uint8_t>(library.version), 15, kDirectoryHeader, library.bigEndian);
    directory.put16(24, nextFree);
    directory.put16(32, static_cast<uint16_t>(entries));
    for (size_t i = 0; i < library.settings.size(); ++i) directory.put8(36 + i, library.settings[i]);
    directory.putCounted(46, library.libraryText);
    // Entries are kept sorted by name.
    std::vector<size_t> order(entries);
    for (size_t i = 0; i < entries; ++i) order[i] = i;
    std::ranges::sort(order, [&](size_t a, size_t b) { return library.classes[a].name < library.classes[b].name; });
    for (size_t slot = 0; slot < entries; ++slot) {
        const Class& cls = library.classes[order[slot]];
        const uint16_t number = numbers[order[slot]];
        const size_t at = 118 + 10 * (slot + 1);
        directory.put8(at, cls.kind);
        directory.put8(at + 1, cls.fileClassNumber);
        directory.put16(at + 2, number);
        const uint16_t check = littleLinks(library) ? version3CheckWord(library.identifier, number)
                                                    : checkWord(library.identifier, number);
        directory.put16(at + 4, static_cast<uint16_t>(check ^ (cls.wrongCheckWord ? 1 : 0)));
        directory.put32(at + 6, directory.addName(cls.name, cls.description));
    }
    written.littleLinks = littleLinks(library);
    const bool unmarked = library.version == kVersion3;
    place(written.bytes, directory.finish(), directoryChain, 15, written.littleLinks, false);

    Record header(static_cast<uint8_t>(library.version), 14, kLibraryHeader, library.bigEndian);
    header.put8(24, library.locked ? 1 : 0);
    header.put32(26, library.identifier);
    for (size_t i = 0; i < 8; ++i) header.put16(32 + 2 * i, library.headerNumbers[i]);
    for (size_t i = 0; i < 9; ++i) header.putCounted(48 + 16 * i, library.headerNames[i]);
    place(written.bytes, header.finish(), {1}, 14, written.littleLinks, unmarked);
    scramble(written.bytes);

    for (size_t i = 0; i < records.size(); ++i)
        place(written.bytes, records[i].first, records[i].second, library.classes[i].kind, written.littleLinks,
              unmarked);
    return written;
}

}  // namespace test::older
