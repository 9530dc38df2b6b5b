/*
 * Generates a window or report class from the fields of a file class. The source's fields are read
 * into a list first, then the target class is emptied or created, and a short-lived generation
 * object lays items into it: labels beside entries for a window; section markers, optional
 * headings and a detail line for a report. The first error number ends the run and is returned.
 * The caller gets the new class's number after the changed classes are saved, and a window class
 * then gets its default methods from the client.
 */
#include "runtime/windows/ClassGenerator.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/values/TypeTests.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {
namespace {

/// A field of the source file class, as the generated class shows it.
struct SourceField {
    std::string name;
    /// `Class.field`, the data name of the field that shows it.
    std::string dataName;
    /// In characters.
    int32_t width = 0;
};

/// Window measures, in pixels.
constexpr int16_t kStandardLineHeight = 20;
constexpr int16_t kCharacterWidth = 7;
/// The entry field's frame and inner margins, beside its characters.
constexpr int16_t kEntryFrame = 8;
/// The widest a value is shown, in characters.
constexpr int32_t kWidestValue = 255;

/// Report measures: across in thousandths of an inch, down in lines.
constexpr int16_t kReportCharacterWidth = 100;
constexpr int16_t kReportColumnGap = 100;
constexpr int16_t kReportLineHeight = -1;
constexpr int16_t kSectionMarkerWidth = 30000;
/// The sections that a generated report uses, by the numbers that its markers carry.
constexpr int16_t kPageHeaderSection = 1;
constexpr int16_t kRecordSection = 2;

/// The window builder's option check boxes, by their place in the layout's options, and the class's style bits.
struct OptionBit {
    size_t option;
    uint16_t style;
};
constexpr OptionBit kStyleOptions[] = {{0, 0x400}, {1, 0x100}, {2, 0x200}, {3, 0x4000}};
/// The last two check boxes stand for the first two of the class's yes/no settings.
constexpr size_t kFirstValueOption = 4;

/// A limit of int16 geometry: sums are kept inside it.
int16_t clampToInt16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

std::optional<std::vector<SourceField>> readFileClass(Library& library, std::string_view name) {
    const auto listed = library.findClass(name, {.includeOrdinary = true, .includeAll = true});
    if (!listed || listed->kind != LibraryClassKind::File) return std::nullopt;
    // The name comes from the library's entry and not from the argument, so the data names are
    // spelled as the class is listed.
    const std::string className(listed->name.view());
    ClassDefinitions definitions(library, listed->number);
    std::vector<SourceField> fields;
    for (int n = 1; n <= definitions.count(); ++n) {
        // Definitions count from 1, and one that cannot be selected is left out, so the list may
        // be shorter than count().
        if (!definitions.select(n)) continue;
        SourceField field{definitions.getName(true), {}, displayWidthOfType(definitions.getType().type, kWidestValue)};
        field.dataName = className + "." + field.name;
        fields.push_back(std::move(field));
    }
    return fields;
}

/// Lays the items of one generated class into its item list.
class Generation {
public:
    Generation(Library& library, ClassNumber made, GeneratedKind kind, const GeneratorLayout& layout,
               const GeneratorSettings& settings, GeneratorClient& client)
        : m_items(library, made, kind == GeneratedKind::Report),
          m_layout(layout),
          m_settings(settings),
          m_client(client) {}

    int32_t window(const std::vector<SourceField>& fields) {
        const int across = m_layout.fieldsAcross();
        const int16_t lineHeight = m_layout.fieldHeight() < 0 ? kStandardLineHeight : m_layout.fieldHeight();
        int16_t widest = 0;
        for (const SourceField& field : fields) widest = std::max(widest, entryWidth(field));
        // One step serves all columns because it uses the widest entry. With label width 80, gap
        // 10, widest entry 148 and margin 10 the step is 248: the second column's label starts at
        // 258 and its entry at 348. The sums stay in 32 bits until they are clamped, so far
        // positions stop at the limit instead of wrapping round.
        const int32_t columnStep = m_layout.labelWidth() + m_layout.labelGap() + widest + m_layout.margin();
        for (size_t i = 0; i < fields.size(); ++i) {
            const auto row = static_cast<int32_t>(i) / across;
            const auto column = static_cast<int32_t>(i) % across;
            const int16_t top = clampToInt16(m_layout.top() + row * (lineHeight + m_layout.lineSpacing()));
            const int16_t left = clampToInt16(m_layout.margin() + column * columnStep);
            const Rect label{top, left, lineHeight, m_layout.labelWidth()};
            if (const int32_t error = add(item_kind::kText, label, {}, fields[i].name)) return error;
            const Rect entry{top, clampToInt16(left + m_layout.labelWidth() + m_layout.labelGap()), lineHeight,
                             entryWidth(fields[i])};
            if (const int32_t error = add(item_kind::kEntry, entry, fields[i].dataName, {})) return error;
        }
        storeStyle();
        return 0;
    }

    int32_t report(const std::vector<SourceField>& fields) {
        int16_t line = m_layout.top();
        if (m_settings.wantsHeadings()) {
            if (const int32_t error = addSection(kPageHeaderSection, line)) return error;
            ++line;
            int16_t left = m_layout.margin();
            for (const SourceField& field : fields) {
                const int16_t width = columnWidth(field);
                if (const int32_t error = add(item_kind::kText, {line, left, kReportLineHeight, width}, {}, field.name))
                    return error;
                // add has just made the heading the current item, so its number must be read
                // before another item is added.
                m_client.addHeading(m_items.currentItem(), m_settings);
                left = clampToInt16(left + width + kReportColumnGap);
            }
            line = clampToInt16(line + 1 + std::max<int16_t>(m_layout.headingGap(), 0));
        }
        if (const int32_t error = addSection(kRecordSection, line)) return error;
        ++line;
        // This loop advances from the margin exactly as the heading loop does; the two must stay
        // in step or the names no longer stand over their values.
        int16_t left = m_layout.margin();
        for (const SourceField& field : fields) {
            const int16_t width = columnWidth(field);
            if (const int32_t error =
                    add(item_kind::kEntry, {line, left, kReportLineHeight, width}, field.dataName, {}))
                return error;
            left = clampToInt16(left + width + kReportColumnGap);
        }
        return 0;
    }

private:
    struct Rect {
        int16_t top, left, height, width;
    };

    int16_t entryWidth(const SourceField& field) const {
        // Ten characters take 10 × 7 + 8 = 78 pixels unless the widest field is smaller.
        return clampToInt16(std::min<int32_t>(field.width * kCharacterWidth + kEntryFrame, m_layout.widestField()));
    }
    int16_t columnWidth(const SourceField& field) const {
        // The widest field is applied last and beats the least column width: 3 characters want
        // 300, a least width of 500 raises that to 500, and a widest field of 400 brings it down
        // to 400.
        const int32_t wanted = std::max<int32_t>(field.width * kReportCharacterWidth, m_layout.columnWidth());
        return clampToInt16(std::min<int32_t>(wanted, m_layout.widestField()));
    }

    /// The item becomes the current one.
    int32_t add(int16_t kind, const Rect& rect, std::string_view dataName, std::string_view text) {
        const ItemList::Error error = m_items.addItem(kind, true, rect.top, rect.left, rect.height, rect.width, true);
        if (error != ItemList::Error::None) return static_cast<int32_t>(error);
        if (!dataName.empty()) {
            // A name that does not resolve ends the generation with the item already in the list.
            // The descriptor is read before the data name is changed, so that its other properties
            // are stored back with it.
            const auto named = itemNames().resolveItemName(m_items.getScope(), dataName);
            if (!named) return ClassGenerator::kNoSuchFileClass;
            ItemDescriptor descriptor;
            m_items.describeItem(descriptor, false);
            descriptor.dataName = *named;
            (void)m_items.storeItemDescriptor(descriptor, false, true);
        }
        if (!text.empty()) m_items.setItemData(parameter_kind::kText, asBytes(text));
        return 0;
    }

    int32_t addSection(int16_t section, int16_t line) {
        if (const int32_t error = add(item_kind::kSection, {line, 0, kReportLineHeight, kSectionMarkerWidth}, {}, {}))
            return error;
        ItemDescriptor descriptor;
        m_items.describeItem(descriptor, false);
        descriptor.section = {section, 0, 0, 0, 0};
        (void)m_items.storeItemDescriptor(descriptor, false, true);
        return 0;
    }

    void storeStyle() {
        // The flags are read first so that style bits outside the table keep their values. A
        // cleared box clears its bit too, which matters when an existing class is generated anew.
        // Options 0 to 3 are style bits; 4 and 5 become values 0 and 1.
        ClassFlags flags = m_items.getClassFlags();
        for (const OptionBit& bit : kStyleOptions) {
            if (m_layout.options[bit.option] != 0)
                flags.style |= bit.style;
            else
                flags.style &= static_cast<uint16_t>(~bit.style);
        }
        for (size_t i = 0; i + kFirstValueOption < m_layout.options.size(); ++i)
            flags.values[i] = m_layout.options[kFirstValueOption + i] != 0;
        m_items.setClassFlags(flags);
    }

    ItemList m_items;
    const GeneratorLayout& m_layout;
    const GeneratorSettings& m_settings;
    GeneratorClient& m_client;
};

}  // namespace

int GeneratorLayout::fieldsAcross() const {
    // 45 gives 1, 47 gives 3 and 49 gives 5; a choice outside the group, such as the initial 0,
    // gives 1. The result is never 0, so window() can divide by it.
    if (layoutChoice < kFirstLayoutButton || layoutChoice > kLastLayoutButton) return 1;
    return layoutChoice - kFirstLayoutButton + 1;
}

int32_t ClassGenerator::generateClass(Library& library, GeneratedKind kind, const GeneratorSettings& settings,
                                      const GeneratorLayout& layout, GeneratorClient& client, ClassNumber& made) {
    made = 0;
    // The source is read before the target is touched, so a missing source leaves the library
    // unchanged.
    const std::optional<std::vector<SourceField>> fields = readFileClass(library, settings.sourceClass);
    if (!fields) return kNoSuchFileClass;
    const LibraryClassKind wanted = kind == GeneratedKind::Report ? LibraryClassKind::Report : LibraryClassKind::Window;
    ClassNumber number = 0;
    if (const auto existing = library.findClass(settings.className, {.includeOrdinary = true, .includeAll = true})) {
        // A class of the wanted kind keeps its number and loses its items. One of another kind is
        // refused untouched, which covers a target named like the source file class itself.
        if (existing->kind != wanted) return kNameInUse;
        number = existing->number;
        ItemList(library, number, kind == GeneratedKind::Report).deleteAllItems();
    } else if (const int32_t error = createClass(library, wanted, settings.className, number)) {
        return error;
    }
    Generation generation(library, number, kind, layout, settings, client);
    const int32_t error = kind == GeneratedKind::Report ? generation.report(*fields) : generation.window(*fields);
    if (error != 0) return error;
    if (const DataFileError saved = library.saveChangedClasses(); saved != DataFileError::None)
        return static_cast<int32_t>(saved);
    made = number;
    if (kind == GeneratedKind::Window) client.addDefaultWindowMethods(library, made);
    return 0;
}

}  // namespace pardo
