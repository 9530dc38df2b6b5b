/*
 * Builds the definitions of the two built-in classes by giving a name and a type to one field
 * number after another. In the system class, names come from the number itself, from a letter with
 * an optional digit, or from the parts of a listed text. In the constants class, they come from
 * one resource text per constant. Field numbers are fixed by the tables and by position within the
 * texts, so a change in the order of a text renames fields.
 */
#include "runtime/datafiles/client/BuiltInClasses.h"

#include <algorithm>
#include <string>

#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

constexpr std::string_view kUnknownItemName = "#???";
constexpr int kUnknownItemField = 240;
constexpr int kNumberVariables = 60;
// Counts the characters after the "#".
constexpr size_t kLongestListedName = 14;

constexpr TextId kLettersText{703};
constexpr TextId kFirstConstantText{27000};
constexpr int kConstantCount = 682;

constexpr int32_t kLongestText = 10000000;
constexpr uint8_t kAllPlaces = 15;

constexpr TypeDesc kInteger{DataType::Integer};

constexpr TypeDesc text(int32_t length) {
    return {DataType::Character, 0, length};
}

/// Fields that are named by one letter of kLettersText and, when there are several, a digit.
struct LetteredFields {
    // The first field number; the others follow it without gaps.
    int first;
    int count;
    // Zero-based position in kLettersText.
    size_t letter;
    TypeDesc type;
};

/// The letters of kLettersText in its order: the flag (101), the page (61), the date (63), the text variables (64 to
/// 68), the time (100), the record count (62) and the list line (102), which also names the list variables.
constexpr LetteredFields kLetteredFields[] = {
    {61, 1, 1, kInteger},
    {62, 1, 5, kInteger},
    {63, 1, 2, {DataType::Date, date_format::kFrom1980}},
    {64, 5, 3, text(kLongestText)},
    {100, 1, 4, {DataType::Date, date_format::kTime}},
    {101, 1, 0, kInteger},
    {102, 1, 6, kInteger},
    {231, 8, 6, {DataType::List}},
};

/// Fields that are named by the parts of a text, which "+" separates. They are integers unless kListedTypes has them.
struct ListedFields {
    int first;
    TextId names;
};

constexpr ListedFields kListedFields[] = {
    {69, TextId{717}}, {103, TextId{704}}, {127, TextId{770}}, {137, TextId{771}}, {148, TextId{772}},
};

// Keyed by field number, not by name: 108 is the sixth name of the text that starts at 103. Moving
// a name within its text therefore gives it another type.
constexpr std::pair<int, TypeDesc> kListedTypes[] = {
    {108, text(15)},
    {109, text(30)},
    {110, text(30)},
    {113, {DataType::Number, kAllPlaces}},
    {115, {DataType::Boolean}},
    {116, {DataType::Number, kAllPlaces}},
    {117, text(15)},
    {119, text(15)},
    {121, text(30)},
    {122, {DataType::Reference}},
    {123, {DataType::Reference}},
    {125, text(kLongestText)},
    {126, text(0)},
    {128, text(0)},
    {150, {DataType::Object}},
};

void define(DefinitionList& definitions, int field, std::string_view name, const TypeDesc& type) {
    definitions.setName(field, name);
    definitions.setType(field, type);
}

void defineLettered(DefinitionList& definitions, const LetteredFields& fields) {
    const std::string_view letters = resourceText(kLettersText);
    // The position is clamped because substr() throws beyond the end. A text that is too short
    // gives the bare stem "#".
    const std::string stem = "#" + std::string(letters.substr(std::min(fields.letter, letters.size()), 1));
    for (int index = 0; index < fields.count; ++index) {
        // A single field has no digit. The five from 64 on share one letter and end in 1 to 5.
        define(definitions, fields.first + index, fields.count == 1 ? stem : stem + std::to_string(index + 1),
               fields.type);
    }
}

// An empty part takes no field number, so "A++B" names two consecutive fields.
void defineListed(DefinitionList& definitions, const ListedFields& fields) {
    int field = fields.first;
    for (std::string_view names = resourceText(fields.names); !names.empty();) {
        const std::string_view name = names.substr(0, names.find('+'));
        // Removes the name and its "+". The last part has no "+" after it, and the smaller size
        // keeps the removal within the text: for "A+B" it removes two characters, then one.
        names.remove_prefix(std::min(names.size(), name.size() + 1));
        if (name.empty()) continue;
        // Has to come before `field++` below, so that the type belongs to the number being
        // defined.
        const auto* special = std::ranges::find(kListedTypes, field, &std::pair<int, TypeDesc>::first);
        define(definitions, field++, "#" + std::string(name.substr(0, kLongestListedName)),
               special == std::end(kListedTypes) ? kInteger : special->second);
    }
}

}  // namespace

std::unique_ptr<ClassDescriptor> makeSystemClass() {
    auto definitions = std::make_unique<DefinitionList>();
    // The class itself bears the same name as this field.
    define(*definitions, kUnknownItemField, kUnknownItemName, text(0));
    for (int field = 1; field <= kNumberVariables; ++field) {
        define(*definitions, field, "#" + std::to_string(field), {DataType::Number});
    }
    for (const LetteredFields& fields : kLetteredFields) defineLettered(*definitions, fields);
    for (const ListedFields& fields : kListedFields) defineListed(*definitions, fields);
    return std::make_unique<ClassDescriptor>(item_group::kSystem, std::string(kUnknownItemName),
                                             std::move(definitions));
}

std::unique_ptr<ClassDescriptor> makeConstantsClass() {
    auto definitions = std::make_unique<DefinitionList>();
    for (int constant = 1; constant <= kConstantCount; ++constant) {
        // Constants count from 1, so the texts run from 27001 to 27682.
        const std::string_view entry = resourceText(kFirstConstantText + constant);
        const size_t colon = entry.find(':');
        // The name is what stands before the first colon. An entry without a colon gets an empty
        // name but is still defined as a constant, so that field n remains constant n.
        define(*definitions, constant, entry.substr(0, colon == std::string_view::npos ? 0 : colon),
               {DataType::Constant});
    }
    return std::make_unique<ClassDescriptor>(item_group::kConstants, std::string(), std::move(definitions));
}

}  // namespace pardo
