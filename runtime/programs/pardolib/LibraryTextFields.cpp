#include "runtime/programs/pardolib/LibraryTextFields.h"

#include <fmt/format.h>

#include <charconv>

#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/types/DataTypeTexts.h"
#include "runtime/methods/compiler/PatternMatcher.h"

namespace pardo::library_text {
namespace {

constexpr std::string_view kIndexedWord = "indexed";
constexpr std::string_view kUniqueWord = "unique";
constexpr std::string_view kNullableWord = "nullable";
constexpr std::string_view kEmptyAsNullWord = "empty-as-null";
/// The index option of an index that refuses a second record with the same key.
constexpr uint8_t kUniqueIndex = 1;

/// The number that the word is, when it is one that a key length can be.
std::optional<uint8_t> keyLengthIn(std::string_view word) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < 1 || value > UINT8_MAX) return std::nullopt;
    return static_cast<uint8_t>(value);
}

/// Sets the flag the word names; false for a word that names none.
bool readFlag(FieldEntry& field, std::string_view word) {
    if (word == kIndexedWord) return field.indexed = true;
    if (word == kUniqueWord) return field.unique = true;
    if (word == kNullableWord) return field.nullable = true;
    if (word == kEmptyAsNullWord) return field.emptyAsNull = true;
    if (const auto length = keyLengthIn(word); length && field.indexed && field.keyLength == 0) {
        field.keyLength = *length;
        return true;
    }
    return false;
}

Problem defineField(ClassDefinitions& definitions, Library& library, const FieldEntry& field, int number) {
    std::optional<TypeDesc> type = typeNamed(field.type, &library);
    if (!type) return {field.line, 1, fmt::format("{} is not a data type.", field.type)};
    type = fieldTypeOf(*type);
    if (field.unique && (!field.indexed || type->type == DataType::Sequence))
        return {field.line, 1, fmt::format("The field {} is unique but not indexed.", field.name)};
    if (definitions.selectByName(field.name, true))
        return {field.line, 1, fmt::format("The class has a field {} already.", field.name)};
    if (!definitions.select(number))
        return {field.line, 1, fmt::format("A file class has at most {} fields.", ClassDefinitions::kMaxNumber)};
    definitions.setName(field.name, true);
    definitions.setType({*type, field.indexed, field.keyLength});
    definitions.setFieldOptions({.first = field.emptyAsNull, .second = field.nullable});
    if (field.unique && definitions.selectIndex(definitions.indexOfField(0))) definitions.setIndexFlag(kUniqueIndex);
    return {};
}

std::string fieldLine(ClassDefinitions& definitions, const Library& library) {
    const FieldType field = definitions.getType();
    std::string line =
        fmt::format("{} {} ({})", kFieldHeader, definitions.getName(true),
                    describeDataType(field.type, &library, {.main = true, .detail = true, .length = true}).view());
    const bool sequence = field.type.type == DataType::Sequence;
    if (field.indexed && !sequence) line += fmt::format(" {}", kIndexedWord);
    if (field.keyLength != 0) line += fmt::format(" {}", field.keyLength);
    if (definitions.selectIndex(definitions.indexOfField(0)) && definitions.indexFlag() != 0)
        line += fmt::format(" {}", kUniqueWord);
    const ClassDefinitions::FieldOptions options = definitions.getFieldOptions();
    if (options.second) line += fmt::format(" {}", kNullableWord);
    if (options.first) line += fmt::format(" {}", kEmptyAsNullWord);
    return line;
}

}  // namespace

std::optional<FieldEntry> parseFieldLine(std::string_view rest) {
    const size_t open = rest.find('(');
    const size_t close = rest.find(')', open == std::string_view::npos ? rest.size() : open);
    if (open == std::string_view::npos || close == std::string_view::npos) return std::nullopt;
    FieldEntry field;
    field.name = std::string(withoutSpaces(rest.substr(0, open), true, true));
    field.type = std::string(withoutSpaces(rest.substr(open + 1, close - open - 1), true, true));
    if (field.name.empty() || field.name.find(' ') != std::string::npos || field.type.empty()) return std::nullopt;
    std::string_view flags = rest.substr(close + 1);
    while (!flags.empty()) {
        const size_t start = flags.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        flags.remove_prefix(start);
        const size_t end = std::min(flags.find(' '), flags.size());
        if (!readFlag(field, flags.substr(0, end))) return std::nullopt;
        flags.remove_prefix(end);
    }
    return field;
}

Problem buildFields(Library& library, ClassNumber number, const ClassEntry& entry) {
    ClassDefinitions definitions(library, number);
    int n = 0;
    for (const FieldEntry& field : entry.fields) {
        if (Problem problem = defineField(definitions, library, field, ++n)) return problem;
    }
    definitions.save(true);
    // Known to the data client, the fields can be named by the windows and reports that come after the class.
    registerFileClass(library, library.fileClassRecord(number));
    return {};
}

void dumpFields(std::string& out, Library& library, ClassNumber number, int indent) {
    ClassDefinitions definitions(library, number);
    for (int n = 1; n <= definitions.count(); ++n) {
        definitions.select(n);
        if (definitions.getName(true).empty()) continue;
        out += fmt::format("{:{}}{}\n", "", indent, fieldLine(definitions, library));
    }
}

}  // namespace pardo::library_text
