/*
 * Converts the field, index and settings lines of a file class between text and the class
 * definitions in a library, in both directions. Reading takes two steps: readFileClassLine fills a
 * ClassEntry line by line without touching a library, then buildFields puts the entry through a
 * ClassDefinitions and saves it. linkFileClasses is a separate pass, since links name other
 * classes. dumpFields goes the other way and leaves out settings that equal those of a new class.
 * A ClassDefinitions has a current field and a current index that its getters and setters act on,
 * so the order of the select calls matters.
 */
#include "runtime/programs/pardolib/LibraryTextFields.h"

#include <fmt/format.h>

#include <charconv>
#include <span>
#include <vector>

#include <fmt/ranges.h>

#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/types/DataTypeTexts.h"
#include "runtime/methods/compiler/PatternMatcher.h"
#include "runtime/programs/pardolib/LibraryTextQuoting.h"

namespace pardo::library_text {
namespace {

// The reader and the writer share these words, so a changed spelling makes texts written earlier
// unreadable. `mask` serves twice: as a flag within a field line and as the header of the class's
// own mask line.
constexpr std::string_view kIndexedWord = "indexed";
constexpr std::string_view kUniqueWord = "unique";
constexpr std::string_view kNullableWord = "nullable";
constexpr std::string_view kEmptyAsNullWord = "empty-as-null";
constexpr std::string_view kDescendingWord = "descending";
constexpr std::string_view kNamedWord = "named";
constexpr std::string_view kMaskWord = "mask";
constexpr std::string_view kAccessWord = "access";
constexpr std::string_view kDescriptionWord = "description";
constexpr std::string_view kIndexHeader = "index";
constexpr std::string_view kKeyWord = "key";
constexpr std::string_view kModeHeader = "mode";
constexpr std::string_view kRecordsHeader = "records";
constexpr std::string_view kLinkedHeader = "linked";
constexpr char kIndexFieldSeparator = ',';
/// A mask that was never set reads as every bit.
constexpr uint32_t kUnsetMask = 0xFFFFFFFF;
// Has to match the {:X} with which fieldLine and dumpFields write masks.
constexpr int kHexBase = 16;
/// The index option of an index that refuses a second record with the same key.
constexpr uint8_t kUniqueIndex = 1;

/// The number that the word is, when it is one that a key length can be.
std::optional<uint8_t> keyLengthIn(std::string_view word) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be digits, so "12a" fails on the end check, and "0" and "300" fail on
    // the range. As 0 means the whole field, it is expressed by leaving the number out.
    if (error != std::errc() || end != word.data() + word.size() || value < 1 || value > UINT8_MAX) return std::nullopt;
    return static_cast<uint8_t>(value);
}

// Takes a decimal number that fills the whole word. A minus sign is accepted, so callers that need
// a non-negative value check that themselves; an empty word or one beyond 32 bits gives none.
std::optional<int32_t> wholeNumberIn(std::string_view word) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// Takes hexadecimal digits of either case without a prefix: "FF" gives 255, while "0xFF" gives
// none because the reading stops at the x.
std::optional<uint32_t> maskIn(std::string_view word) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, kHexBase);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

/// The flags that a field's own index and an index line share.
struct IndexFlags {
    // Stays 0 until a length is read; readFieldFlags relies on that to refuse a second one.
    uint8_t keyLength = 0;
    bool unique = false;
    bool descending = false;
    std::string name;
};

/// Takes the index flag at `words[n]`, and its argument; false for a word that is none.
bool readIndexFlag(IndexFlags& flags, std::span<const std::string_view> words, size_t& n, bool keyWord) {
    const std::string_view word = words[n];
    // The assignment is also the result: it sets the flag and returns true.
    if (word == kUniqueWord) return flags.unique = true;
    if (word == kDescendingWord) return flags.descending = true;
    // `key` counts only on an index line. On a field line the length is a bare number after
    // `indexed`, which readFieldFlags handles before it calls here.
    const bool takesArgument = word == kNamedWord || (keyWord && word == kKeyWord);
    if (!takesArgument || n + 1 >= words.size()) return false;
    // Moves the caller's `n` onto the argument, so that the caller's loop does not read the
    // argument as a flag of its own.
    const std::string_view argument = words[++n];
    if (word == kNamedWord) {
        flags.name = readText(argument);
        return true;
    }
    const auto length = keyLengthIn(argument);
    if (length) flags.keyLength = *length;
    return length.has_value();
}

/// The rest of the line after its words up to `n` and one blank, where a description stands.
std::string_view restAfter(std::string_view text, std::string_view word) {
    // The word must be a view into `text` itself, not a copy, because its offset comes from
    // subtracting the two data pointers.
    const size_t at = static_cast<size_t>(word.data() + word.size() - text.data());
    return withoutSpaces(text.substr(std::min(at, text.size())), true, true);
}

/// Reads the flags of a field line; false for a word that is no flag.
bool readFieldFlags(FieldEntry& field, std::string_view text) {
    const std::vector<std::string_view> words = splitWords(text);
    IndexFlags index;
    for (size_t n = 0; n < words.size(); ++n) {
        const std::string_view word = words[n];
        // A description runs to the end of the line, so it has to be the last flag: in
        // "description unique key" the word `unique` is part of the description.
        if (word == kDescriptionWord) {
            field.description = readText(restAfter(text, word));
            break;
        }
        if (word == kIndexedWord) {
            field.indexed = true;
        } else if (word == kNullableWord) {
            field.nullable = true;
        } else if (word == kEmptyAsNullWord) {
            // A `mask` or `access` without a readable argument falls through to readIndexFlag,
            // which does not know the word, and so the whole line is refused.
            field.emptyAsNull = true;
        } else if (word == kMaskWord && n + 1 < words.size() && maskIn(words[n + 1])) {
            field.mask = maskIn(words[++n]);
        } else if (word == kAccessWord && n + 1 < words.size() && wholeNumberIn(words[n + 1])) {
            // A bare number is a key length only after `indexed`, and only once: "indexed 10
            // unique" gives length 10, while "10 indexed" and "indexed 10 20" are refused.
            field.access = *wholeNumberIn(words[++n]);
        } else if (const auto length = keyLengthIn(word); length && field.indexed && index.keyLength == 0) {
            index.keyLength = *length;
        } else if (!readIndexFlag(index, words, n, false)) {
            return false;
        }
    }
    // Whether these flags go with an index at all is not checked here; defineField refuses
    // `unique`, `descending` or a name on a field that is not indexed.
    field.keyLength = index.keyLength;
    field.unique = index.unique;
    field.descending = index.descending;
    field.indexName = index.name;
    return true;
}

// Defines one field under the given number and then sets up its own index. The problems it returns
// carry the line of the field, and the caller stops at the first one.
Problem defineField(ClassDefinitions& definitions, Library& library, const FieldEntry& field, int number) {
    std::optional<TypeDesc> type = typeNamed(field.type, &library);
    if (!type) return {field.line, 1, fmt::format("{} is not a data type.", field.type)};
    type = fieldTypeOf(*type);
    // A Sequence field cannot be unique here even when it is indexed. Its index is written as an
    // `index` line, which carries the flag instead.
    if (field.unique && (!field.indexed || type->type == DataType::Sequence))
        return {field.line, 1, fmt::format("The field {} is unique but not indexed.", field.name)};
    // Looked up before the new number is selected, because a lookup by name can move the current
    // field, and the setters below write to whichever field is current.
    if (definitions.selectByName(field.name, true))
        return {field.line, 1, fmt::format("The class has a field {} already.", field.name)};
    if (!definitions.select(number))
        return {field.line, 1, fmt::format("A file class has at most {} fields.", ClassDefinitions::kMaxNumber)};
    definitions.setName(field.name, true);
    // The name is read back after it is set, so that one which the definitions shortened is
    // reported instead of being stored cut. The description and the index name are treated alike.
    if (const auto cut = cutShort(definitions.getName(true), field.name, "A field name")) return {field.line, 1, *cut};
    definitions.setType({*type, field.indexed, field.keyLength});
    definitions.setFieldOptions({.first = field.emptyAsNull, .second = field.nullable});
    if (field.mask) definitions.setFlags(*field.mask);
    if (field.access != 0) definitions.definitionList()->setAccess(number, field.access);
    if (!field.description.empty()) definitions.setDescription(field.description, true);
    if (const auto cut = cutShort(definitions.getDescription(true), field.description, "A field's description"))
        return {field.line, 1, *cut};
    if ((field.descending || !field.indexName.empty()) && !field.indexed)
        return {field.line, 1, fmt::format("The field {} has the flags of an index but no index.", field.name)};
    // The argument 0 asks for the index of the current field. A field without one is finished
    // here; what follows changes the selected index.
    if (!definitions.selectIndex(definitions.indexOfField(0))) return {};
    if (field.unique) definitions.setIndexFlag(kUniqueIndex);
    if (!field.indexName.empty()) definitions.setIndexName(field.indexName, true);
    if (const auto cut = cutShort(definitions.getIndexName(), field.indexName, "An index name"))
        return {field.line, 1, *cut};
    if (field.descending) {
        // The component is read, changed and written back, so that its field and key length stay
        // as they were.
        IndexComponent first = definitions.getIndexComponent(1);
        first.flagA = true;
        definitions.setIndexComponent(1, first);
    }
    return {};
}

// Adds an index after the existing ones. The fields it names must be defined already, as each name
// is turned into its field number by a lookup in the same definitions.
Problem defineIndex(ClassDefinitions& definitions, const IndexEntry& index) {
    std::vector<int> fields;
    for (const std::string& name : index.fields) {
        if (!definitions.selectByName(name, true))
            return {index.line, 1, fmt::format("The class has no field {} for its index.", name)};
        fields.push_back(definitions.current());
    }
    // Checked before the index one past the last is selected, so a list that is empty or too long
    // adds no components.
    if (fields.empty() || fields.size() > IndexDescriptor::kMaxComponents)
        return {index.line, 1, fmt::format("An index has 1 to {} fields.", IndexDescriptor::kMaxComponents)};
    (void)definitions.selectIndex(definitions.indexCount() + 1);
    // Components count from 1. The key length goes to the first alone, the descending flag to
    // each: "index (A,B) key 5 descending" gives A with length 5 and B with length 0, both
    // descending.
    for (size_t k = 0; k < fields.size(); ++k) {
        const uint8_t keyLength = k == 0 ? index.keyLength : 0;
        definitions.setIndexComponent(
            static_cast<int>(k + 1),
            {.field = static_cast<uint16_t>(fields[k]), .keyLength = keyLength, .flagA = index.descending});
    }
    if (index.unique) definitions.setIndexFlag(kUniqueIndex);
    if (!index.name.empty()) definitions.setIndexName(index.name, true);
    if (const auto cut = cutShort(definitions.getIndexName(), index.name, "An index name"))
        return {index.line, 1, *cut};
    return {};
}

// A setting without a value is skipped, which leaves what the definitions already have.
void applySettings(ClassDefinitions& definitions, const FileClassSettings& settings) {
    if (settings.mode) definitions.setMode(*settings.mode);
    if (settings.records) definitions.setExpectedRecords(*settings.records);
    if (settings.mask) definitions.setClassWord(*settings.mask);
}

/// The own index of the current field when it is one of the field alone, which the field's line describes.
bool hasPlainOwnIndex(ClassDefinitions& definitions) {
    const int own = definitions.indexOfField(0);
    // On success the index stays selected, and fieldLine counts on that when it writes the index's
    // flags right afterwards.
    return own != 0 && definitions.selectIndex(own) && definitions.indexFieldCount() == 1;
}

// Describes the index that is selected at the time of the call, with a blank before each word so
// that the result can be appended to a line as it is.
std::string indexFlagsText(ClassDefinitions& definitions) {
    std::string text;
    if (definitions.indexFlag() != 0) text += fmt::format(" {}", kUniqueWord);
    // The first component speaks for the whole index, in line with defineIndex, which gives all
    // components the same flag.
    if (definitions.indexFieldCount() > 0 && definitions.getIndexComponent(1).flagA)
        text += fmt::format(" {}", kDescendingWord);
    if (const std::string name = definitions.getIndexName(); !name.empty())
        text += fmt::format(" {} {}", kNamedWord, writtenText(name, ' '));
    return text;
}

// Writes the current field as a line that parseFieldLine can read, such as "field NAME (TYPE)
// indexed 10 unique".
std::string fieldLine(ClassDefinitions& definitions, const Library& library) {
    const FieldType field = definitions.getType();
    std::string line =
        fmt::format("{} {} ({})", kFieldHeader, definitions.getName(true),
                    describeDataType(field.type, &library, {.main = true, .detail = true, .length = true}).view());
    // The index of a Sequence field is left to indexLine, which makes the same exception. The two
    // conditions must stay in step, or an index would be written twice or not at all.
    const bool sequence = field.type.type == DataType::Sequence;
    // Kept because the index calls may move the selection; the field is selected again before its
    // options, mask and access value are read.
    const int current = definitions.current();
    if (!sequence && hasPlainOwnIndex(definitions)) {
        line += fmt::format(" {}", kIndexedWord);
        if (field.keyLength != 0) line += fmt::format(" {}", field.keyLength);
        line += indexFlagsText(definitions);
    }
    (void)definitions.select(current);
    const ClassDefinitions::FieldOptions options = definitions.getFieldOptions();
    if (options.second) line += fmt::format(" {}", kNullableWord);
    if (options.first) line += fmt::format(" {}", kEmptyAsNullWord);
    // Only a field that holds a value has a mask.
    const bool masked = definitions.definitionList()->isScalar(current);
    // A mask with all bits set is left out, as a field line without one leaves the mask unset,
    // which reads the same.
    if (const uint32_t mask = definitions.getFlags(); masked && mask != kUnsetMask)
        line += fmt::format(" {} {:X}", kMaskWord, mask);
    if (const int32_t access = definitions.definitionList()->getAccess(current); access != 0)
        line += fmt::format(" {} {}", kAccessWord, access);
    // Must stay the last part of the line, since readFieldFlags takes everything after the word as
    // the description.
    if (const std::string description = definitions.getDescription(true); !description.empty())
        line += fmt::format(" {} {}", kDescriptionWord, writtenText(description));
    return line;
}

/// The line of index n, unless a field's line describes it already.
std::optional<std::string> indexLine(ClassDefinitions& definitions, int index) {
    if (!definitions.selectIndex(index) || definitions.indexFieldCount() == 0) return std::nullopt;
    // Fetched before any field is selected; its field number and key length are used further down.
    const IndexComponent first = definitions.getIndexComponent(1);
    const bool sequence = definitions.select(first.field) && definitions.getType().type.type == DataType::Sequence;
    // Left out when fieldLine has written it as `indexed`: the index is the field's own and has
    // that field alone.
    if (!sequence && definitions.indexOfField(first.field) == index && definitions.indexFieldCount() == 1)
        return std::nullopt;
    (void)definitions.selectIndex(index);
    std::vector<std::string> names;
    for (int k = 1; k <= definitions.indexFieldCount(); ++k) {
        (void)definitions.select(definitions.getIndexComponent(k).field);
        names.push_back(definitions.getName(true));
    }
    (void)definitions.selectIndex(index);
    // The names stand in component order with no blank after the comma, as in "index (A,B) key 5
    // unique". The order matters, because defineIndex numbers the components by it.
    std::string line = fmt::format("{} ({})", kIndexHeader, fmt::join(names, std::string(1, kIndexFieldSeparator)));
    if (first.keyLength != 0) line += fmt::format(" {} {}", kKeyWord, first.keyLength);
    return line + indexFlagsText(definitions);
}

// Reads what follows the word `index`. The list ends at the first closing parenthesis, and one
// unknown word after it refuses the whole line. An empty list passes here and is refused by
// defineIndex.
std::optional<IndexEntry> parseIndexLine(std::string_view rest) {
    rest = withoutSpaces(rest, true, true);
    const size_t close = rest.find(')');
    if (!rest.starts_with('(') || close == std::string_view::npos) return std::nullopt;
    IndexEntry index;
    std::string_view names = rest.substr(1, close - 1);
    while (!names.empty()) {
        // Without a further comma the name reaches to the end. For "A, B" the first round takes A
        // and leaves " B", the second takes B and leaves nothing; both minimums keep the cuts
        // within the text.
        const size_t comma = std::min(names.find(kIndexFieldSeparator), names.size());
        index.fields.emplace_back(withoutSpaces(names.substr(0, comma), true, true));
        names.remove_prefix(std::min(comma + 1, names.size()));
    }
    const std::vector<std::string_view> words = splitWords(rest.substr(close + 1));
    IndexFlags flags;
    for (size_t n = 0; n < words.size(); ++n)
        if (!readIndexFlag(flags, words, n, true)) return std::nullopt;
    index.keyLength = flags.keyLength;
    index.unique = flags.unique;
    index.descending = flags.descending;
    index.name = flags.name;
    return index;
}

}  // namespace

std::optional<FieldEntry> parseFieldLine(std::string_view rest) {
    const size_t open = rest.find('(');
    // With no opening parenthesis the search starts at the end and finds nothing, so one test
    // covers both. The type ends at the first closing parenthesis after the opening one.
    const size_t close = rest.find(')', open == std::string_view::npos ? rest.size() : open);
    if (open == std::string_view::npos || close == std::string_view::npos) return std::nullopt;
    FieldEntry field;
    field.name = std::string(withoutSpaces(rest.substr(0, open), true, true));
    field.type = std::string(withoutSpaces(rest.substr(open + 1, close - open - 1), true, true));
    // A blank inside the name is refused, so "MY NAME (TYPE)" is no field line.
    if (field.name.empty() || field.name.find(' ') != std::string::npos || field.type.empty()) return std::nullopt;
    if (!readFieldFlags(field, rest.substr(close + 1))) return std::nullopt;
    return field;
}

// The result has three forms: none for a line that is not one of these, an empty string for a line
// that was taken, and otherwise the message of what was expected.
std::optional<std::string> readFileClassLine(ClassEntry& owner, std::string_view line) {
    std::string_view rest = withoutSpaces(line, true, true);
    // A header that stands alone ends at the end of the line, which leaves `rest` empty.
    const size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view header = rest.substr(0, end);
    rest = withoutSpaces(rest.substr(end), true, true);
    FileClassSettings& settings = owner.fileSettings;
    if (header == kFieldHeader) {
        auto field = parseFieldLine(rest);
        if (!field) return "Expected \"field NAME (TYPE) FLAG...\".";
        owner.fields.push_back(std::move(*field));
    } else if (header == kIndexHeader) {
        auto index = parseIndexLine(rest);
        if (!index) return "Expected \"index (FIELD,...) FLAG...\".";
        owner.indexes.push_back(std::move(*index));
    } else if (header == kModeHeader || header == kRecordsHeader) {
        const auto number = wholeNumberIn(rest);
        // Negative numbers are refused for both settings. When a header is repeated, the last line
        // wins.
        if (!number || *number < 0) return fmt::format("Expected \"{} NUMBER\".", header);
        (header == kModeHeader ? settings.mode : settings.records) = number;
    } else if (header == kMaskWord) {
        settings.mask = maskIn(rest);
        if (!settings.mask) return "Expected \"mask HEX\".";
    } else if (header == kLinkedHeader && !rest.empty()) {
        // Each line adds one name, so a class with several links has several `linked` lines.
        settings.linked.push_back(readText(rest));
    } else {
        return std::nullopt;
    }
    return std::string();
}

// Fields come before indexes, because an index finds its fields by name. A problem returns before
// the save and the registration.
Problem buildFields(Library& library, ClassNumber number, const ClassEntry& entry) {
    ClassDefinitions definitions(library, number);
    int n = 0;
    // Fields are numbered from 1 in the order of their lines, so moving a line changes the numbers
    // of the fields.
    for (const FieldEntry& field : entry.fields) {
        if (Problem problem = defineField(definitions, library, field, ++n)) return problem;
    }
    for (const IndexEntry& index : entry.indexes) {
        if (Problem problem = defineIndex(definitions, index)) return problem;
    }
    applySettings(definitions, entry.fileSettings);
    definitions.save(true);
    // Known to the data client, the fields can be named by the windows and reports that come after the class.
    registerFileClass(library, library.fileClassRecord(number));
    return {};
}

// Run it once the classes of the entry are in the library: the owner's lookup is expected to
// succeed, and a link may name a class that comes later in the text.
Problem linkFileClasses(Library& library, const LibraryEntry& entry) {
    for (const ClassEntry& owner : entry.classes) {
        if (owner.fileSettings.linked.empty()) continue;
        ClassDefinitions definitions(library, library.findClass(owner.name, {})->number);
        for (const std::string& name : owner.fileSettings.linked) {
            // A class of another kind with that name is refused like a missing one. The problem
            // points to the owner's line, as the links are kept without lines of their own.
            const auto linked = library.findClass(name, {});
            if (!linked || linked->kind != LibraryClassKind::File)
                return {owner.line, 1, fmt::format("There is no file class {} to link to.", name)};
            (void)definitions.setConnected(linked->number, true);
        }
        definitions.save(true);
    }
    return {};
}

void dumpFields(std::string& out, Library& library, ClassNumber number, int indent) {
    ClassDefinitions definitions(library, number);
    // Pads an empty string to the width of the indent, so an indent of 4 puts four blanks before
    // the line.
    const auto put = [&](std::string_view line) { out += fmt::format("{:{}}{}\n", "", indent, line); };
    for (int n = 1; n <= definitions.count(); ++n) {
        definitions.select(n);
        if (definitions.getName(true).empty()) continue;
        put(fieldLine(definitions, library));
    }
    for (int index = 1; index <= definitions.indexCount(); ++index)
        if (const std::optional<std::string> line = indexLine(definitions, index)) put(*line);
    // A new file class supplies the defaults to compare with, so a setting that has no line comes
    // back with the same value when the text is built.
    ClassDefinitions fresh({}, LibraryClassKind::File);
    if (definitions.mode() != fresh.mode()) put(fmt::format("{} {}", kModeHeader, definitions.mode()));
    if (definitions.expectedRecords() != fresh.expectedRecords())
        put(fmt::format("{} {}", kRecordsHeader, definitions.expectedRecords()));
    if (definitions.classWord() != fresh.classWord()) put(fmt::format("{} {:X}", kMaskWord, definitions.classWord()));
    // The loop has no step of its own: nextConnection moves `position` on and ends the loop when
    // it gives none. Links are written by name, as class numbers may differ in the library that is
    // built from the text.
    for (int position = 0; auto linked = definitions.nextConnection(position);)
        put(fmt::format("{} {}", kLinkedHeader, writtenText(library.className(*linked).view())));
}

}  // namespace pardo::library_text
