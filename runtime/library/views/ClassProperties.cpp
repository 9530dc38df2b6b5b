// The properties row of a window or report class: title, bounds, option bits, colours, the design grid and the
// report settings with their sort fields.

#include <memory>

#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/views/ItemHost.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {
namespace {

namespace pc = property_column;

/// The report settings row and the sort list.
namespace settings_column {
// The five lengths take columns 1 to 5, so kFlag6 is given its number by hand and the names after
// it count up from there: kMainFile is 13 and kLastFlag 16. Inserting a name would shift the
// columns after it and misread stored classes.
enum : int {
    kLengths = 1,  ///< columns 1 to 5
    kFlag6 = 6,
    kNumber7,
    kLength8,
    kFlag9,
    kConstant10,
    kByte11,
    kFlag12,
    kMainFile,
    kSecondFile,
    kFlag15,
    kLastFlag,
    kLast = kLastFlag,
};
}  // namespace settings_column
constexpr int kSortField = 1;
constexpr int kSortFlags = 2;
// The low four bits of a sort row's flag column hold the entry's flags; writeClassSettings() keeps
// the bits above them.
constexpr int32_t kSortFlagMask = 0xF;
constexpr int kSortRows = 9;
// The class block sits in row 2 of its list. setClassBlock() grows a shorter list to two rows, and
// getClassBlock() gives an empty result when there are fewer.
constexpr int kBlockRow = 2;
constexpr int kBlockColumn = 1;
constexpr int kStyleColumn = 1;
constexpr int kBitsColumn = 2;
constexpr int kMenuListName = 1;
/// The bit of the option column that says the class has a menu list.
constexpr int32_t kMenuListBit = 1 << 7;
/// A status pane's row, and the bytes of the status bar's font record: its size in points, then its face name.
constexpr int kStatusPaneFlags = 1;
constexpr int kStatusPaneWidth = 2;
constexpr size_t kFontSizeByte = 0;
constexpr size_t kFontNameStart = 1;
/// Column 26 while the class stores no status bar.
constexpr int32_t kNoStatusBar = 0;

// Builds definitions for columns 1 to `last`, each an Integer unless `special` names its number.
// If a number came twice in `special`, the later entry would win.
DefinitionList typedColumns(std::initializer_list<std::pair<int, DataType>> special, int last) {
    DefinitionList list;
    for (int column = 1; column <= last; ++column) {
        DataType type = DataType::Integer;
        for (const auto& [number, given] : special)
            if (number == column) type = given;
        list.setType(column, {type});
    }
    return list;
}

// Built once and kept as a pattern; defineIfBare() gives each row a copy, so a row's own
// definitions can change without touching this one.
const DefinitionList& propertyColumns() {
    static const DefinitionList columns = typedColumns({{pc::kTitle, DataType::Calculation},
                                                        {pc::kGrid, DataType::Row},
                                                        {pc::kOptionBits, DataType::Row},
                                                        {pc::kReportSettings, DataType::Row},
                                                        {pc::kSortFields, DataType::List},
                                                        {pc::kBlockList, DataType::List},
                                                        {pc::kMenuList, DataType::List},
                                                        {pc::kStatusBarFont, DataType::Binary},
                                                        {pc::kStatusBarPanes, DataType::List}},
                                                       pc::kLast);
    return columns;
}

const DefinitionList& settingsColumns() {
    static const DefinitionList columns = typedColumns(
        {{settings_column::kMainFile, DataType::Calculation}, {settings_column::kSecondFile, DataType::Calculation}},
        settings_column::kLast);
    return columns;
}

const DefinitionList& sortColumns() {
    static const DefinitionList columns = typedColumns({{kSortField, DataType::Calculation}}, kSortFlags);
    return columns;
}

const DefinitionList& blockColumns() {
    static const DefinitionList columns = typedColumns({{kBlockColumn, DataType::Binary}}, kBlockColumn);
    return columns;
}

const DefinitionList& statusPaneColumns() {
    static const DefinitionList columns = typedColumns({}, kStatusPaneWidth);
    return columns;
}

const DefinitionList& menuListColumns() {
    static const DefinitionList columns = typedColumns({{kMenuListName, DataType::Character}}, kMenuListName);
    return columns;
}

/// The rows inside the cells of the properties row have the columns that the properties row had before the menu
/// list joined it.
const DefinitionList& plainColumns() {
    static const DefinitionList columns = typedColumns({}, pc::kFlag22);
    return columns;
}

// Gives the holder a copy of the columns only when it has none. A row or list that already has
// columns keeps them, even if they differ from the pattern here. Lists take the overload below,
// which passes one more argument to setDefinitions().
template <class Holder>
void defineIfBare(Holder& holder, const DefinitionList& columns) {
    if (holder.columnCount() == 0) holder.setDefinitions(std::make_unique<DefinitionList>(columns));
}
void defineIfBare(ListValue& list, const DefinitionList& columns) {
    if (list.columnCount() == 0) list.setDefinitions(std::make_unique<DefinitionList>(columns), true);
}

// Narrows the cell to 16 signed bits, so a stored 40000 reads as -25536.
int16_t word(RowValue& row, int column) {
    return static_cast<int16_t>(row.getCellInt(column));
}

// The class option bits, and where each shows in the style word and the six values.
constexpr uint32_t kStyle4Bit = 0x800;
// Style 4 is not stored by its number: setClassFlags() sets kStyle4Bit and writes 0 to the style
// column, and getClassFlags() looks at that bit before it looks at the column.
constexpr uint8_t kStyle4 = 4;
constexpr int kHighByte = 8;
// Ties one bit of the stored option bits to one bit of the style word's high byte. When style4Too
// is false, getClassFlags() leaves the bit out for a class of style 4.
struct FlagBit {
    int stored;
    int high;  ///< bit of the style word's high byte
    bool style4Too;
};
// Together with kValueBits and kStyle4Bit this uses each of the stored bits 0 to 15 exactly once.
// A new entry must not reuse a number, or two options would overwrite each other.
constexpr FlagBit kHighBits[] = {{12, 3, true}, {13, 4, true}, {14, 5, true}, {0, 0, true},
                                 {1, 1, false}, {2, 2, false}, {15, 6, false}};
constexpr int kValueBits[] = {3, 4, 7, 8, 9, 10};
// Runs parallel to kValueBits: for style 4 the first, second and sixth values read as false, the
// fourth and fifth as true, and only the third comes from the stored bits.
constexpr std::array<int, 6> kStyle4Values = {0, 0, -1, 1, 1, 0};  // -1: bit 7 as stored

constexpr int kGridHorizontal = 1;
constexpr int kGridVertical = 2;
constexpr int kGridFlags = 3;
constexpr int16_t kWindowSpacing = 16;
constexpr int16_t kReportHorizontal = 200;
constexpr int16_t kReportVertical = 12;

constexpr int16_t kNewReportColumn5 = 1;
constexpr int16_t kNewReportNumber7 = 1;
constexpr int16_t kNewReportLength8 = 3500;
// The lowest bit of the style word's high byte, 0x100, which kHighBits stores as bit 0. New window
// classes start with it set.
constexpr uint16_t kFirstHighBit = 1 << kHighByte;
// Shares the colour flags column with kMenuListBit, so a writer of either bit must read the column
// first and keep the rest.
constexpr int32_t kSecondColourValid = 1;
constexpr int16_t kStoredNoPattern = 15;

}  // namespace

// The rows.

RowValue* ItemList::properties() {
    // Null when the list has no row or the row has no properties cell. Every accessor below goes
    // through here, so each must cope with null, and a bare properties row gets its columns on
    // first use.
    Value* cell = row() ? row()->cellValue(root_column::kProperties) : nullptr;
    if (!cell) return nullptr;
    RowValue& properties = cell->getRow();
    defineIfBare(properties, propertyColumns());
    return &properties;
}

RowValue* ItemList::propertyRow(int column) {
    RowValue* owner = properties();
    Value* cell = owner ? owner->cellValue(column) : nullptr;
    if (!cell) return nullptr;
    RowValue& nested = cell->getRow();
    // Only the report settings have columns of their own; the grid and option bit rows share the
    // plain integer columns.
    defineIfBare(nested, column == pc::kReportSettings ? settingsColumns() : plainColumns());
    return &nested;
}

ListValue* ItemList::propertyList(int column) {
    RowValue* owner = properties();
    Value* cell = owner ? owner->cellValue(column) : nullptr;
    if (!cell) return nullptr;
    ListValue& list = cell->getList();
    // A column not named here gets the block list's single binary column, so a new list column
    // needs its own case.
    defineIfBare(list, column == pc::kSortFields       ? sortColumns()
                       : column == pc::kMenuList       ? menuListColumns()
                       : column == pc::kStatusBarPanes ? statusPaneColumns()
                                                       : blockColumns());
    return &list;
}

// Marks the change at both levels, the column inside the properties row and the properties column
// of the class's row, and then tells the owner. Code that writes cells directly must call this, or
// mark its columns and call it once at the end.
void ItemList::propertiesChanged(int column) {
    if (RowValue* owner = properties()) owner->markColumnChanged(column);
    markColumnChanged(root_column::kProperties);
    notifyOwner(true);
}

int32_t ItemList::propertyInt(int column) {
    RowValue* owner = properties();
    return owner ? owner->getCellInt(column) : 0;
}

void ItemList::setPropertyInt(int column, int32_t value) {
    RowValue* owner = properties();
    // Writing the value already there changes nothing and tells the owner nothing, so callers can
    // set values without comparing them first.
    if (!owner || owner->getCellInt(column) == value) return;
    owner->setCellInt(column, value);
    propertiesChanged(column);
}

// The menu list.

std::optional<std::vector<std::string>> ItemList::getClassListValue() {
    // The bit, not the row count, decides whether there is a list: with the bit set and no rows
    // the result is an empty vector, without the bit it is nullopt.
    if ((propertyInt(pc::kColourFlags) & kMenuListBit) == 0) return std::nullopt;
    ListValue* list = propertyList(pc::kMenuList);
    if (!list) return std::nullopt;
    std::vector<std::string> names;
    for (int32_t row = 1; row <= list->rowCount(); ++row) {
        Value name;
        list->getCellValue(row, kMenuListName, DataType::Character, kNoSubtype, name);
        names.emplace_back(name.toText().view());
    }
    return names;
}

// Replaces all the names. An empty span still sets the menu list bit, so the class then has an
// empty list rather than none, and nothing here clears the bit again.
void ItemList::setClassListValue(std::span<const std::string> names) {
    ListValue* list = propertyList(pc::kMenuList);
    if (!list) return;
    if (list->setRowCount(static_cast<int32_t>(names.size())) != ErrorCode::None) fatalError(ErrorCode::OutOfMemory);
    for (size_t i = 0; i < names.size(); ++i) {
        // setCell() writes to the current row, so each row is loaded before its name goes in; rows
        // count from 1 while the span counts from 0.
        list->loadRow(static_cast<int32_t>(i) + 1, true);
        list->setCell(kMenuListName, Value::ofText(names[i]));
    }
    list->loadRow(ListValue::kNoRow);
    // The names are in place and their column is marked before the bit is set, because
    // setPropertyInt() may tell the owner at once, and the owner could then read the list.
    if (RowValue* owner = properties()) owner->markColumnChanged(pc::kMenuList);
    setPropertyInt(pc::kColourFlags, propertyInt(pc::kColourFlags) | kMenuListBit);
    propertiesChanged(pc::kMenuList);
}

// The status bar.

std::optional<ClassStatusBar> ItemList::getClassStatusBar() {
    RowValue* owner = properties();
    ListValue* list = propertyList(pc::kStatusBarPanes);
    // The current pane's column also says whether a status bar exists: 0 means none, whatever the
    // pane list holds.
    if (!owner || !list || owner->getCellInt(pc::kStatusBarPane) == kNoStatusBar) return std::nullopt;
    ClassStatusBar bar;
    bar.currentPane = owner->getCellInt(pc::kStatusBarPane);
    const Value* font = owner->cellValue(pc::kStatusBarFont);
    const Bytes record = font ? font->bytes() : Bytes();
    // The face name is whatever follows the size byte, with no terminator. A record with no byte
    // after the size leaves the font as ClassStatusBar sets it up.
    if (record.size() > kFontNameStart) {
        bar.font.size = record[kFontSizeByte];
        bar.font.name.assign(reinterpret_cast<const char*>(record.data()) + kFontNameStart,
                             record.size() - kFontNameStart);
    }
    for (int32_t row = 1; row <= list->rowCount(); ++row) {
        const Value* flags = list->cellAt(row, kStatusPaneFlags);
        const Value* width = list->cellAt(row, kStatusPaneWidth);
        bar.panes.push_back({static_cast<uint32_t>(flags ? flags->getInt() : 0), width ? width->getInt() : 0});
    }
    return bar;
}

void ItemList::setClassStatusBar(const ClassStatusBar& bar) {
    RowValue* owner = properties();
    ListValue* list = propertyList(pc::kStatusBarPanes);
    if (!owner || !list) return;
    if (list->setRowCount(static_cast<int32_t>(bar.panes.size())) != ErrorCode::None)
        fatalError(ErrorCode::OutOfMemory);
    for (size_t i = 0; i < bar.panes.size(); ++i) {
        const auto row = static_cast<int32_t>(i) + 1;
        list->setCellAt(row, kStatusPaneFlags, Value::ofInt(static_cast<int32_t>(bar.panes[i].flags)));
        list->setCellAt(row, kStatusPaneWidth, Value::ofInt(bar.panes[i].width));
    }
    // The record starts as the one size byte and the name is appended: size 9 with the name "Abc"
    // gives four bytes, 9 followed by the three letters.
    std::vector<uint8_t> record(kFontNameStart);
    record[kFontSizeByte] = bar.font.size;
    record.insert(record.end(), bar.font.name.begin(), bar.font.name.end());
    owner->setCell(pc::kStatusBarFont, Value::ofBinary(record));
    // A current pane of 0 is stored as kNoPane, since 0 in this column would make
    // getClassStatusBar() report no status bar at all.
    owner->setCellInt(pc::kStatusBarPane, bar.currentPane == kNoStatusBar ? ClassStatusBar::kNoPane : bar.currentPane);
    for (const int column : {pc::kStatusBarFont, pc::kStatusBarPane, pc::kStatusBarPanes})
        owner->markColumnChanged(column);
    propertiesChanged(pc::kStatusBarPanes);
}

// Initialisation.

void ItemList::initialiseClassData() {
    bindItemLists();
    if (!row() || propertyInt(pc::kInitialised) != 0) return;
    // Set before the defaults are written: the setters below tell the owner of changes, and a call
    // that came back here meanwhile would return at once instead of starting over.
    setPropertyInt(pc::kInitialised, 1);
    if (m_reportFlag) {
        // Reads the settings first and changes three of them, because writeClassSettings() writes
        // the whole row and would otherwise reset the others. lengths[4] is column 5.
        ReportSettings settings = readClassSettings();
        settings.lengths[4] = kNewReportColumn5;
        settings.number7 = kNewReportNumber7;
        settings.length8 = kNewReportLength8;
        writeClassSettings(settings);
    } else {
        if (library() && classNumber() != 0) {
            // The outbound map is suspended for the className() call alone and must be resumed
            // straight after it. The name is held in its own CountedString, so the title can be
            // set once the map is back.
            outboundMap().suspend();
            const CountedString name = library()->className(classNumber());
            outboundMap().resume();
            setClassTitle(name.view());
        }
        ClassFlags flags = getClassFlags();
        flags.style |= kFirstHighBit;
        setClassFlags(flags);
        // The value 0 is passed as a colour number, not as a colour. The call for the second
        // colour also sets its valid bit, though getClassColour() still answers kNoColour for
        // number 0.
        setClassColour(0, false, true);
        setClassColour(0, false, false);
        setClassWord13(0);
    }
    notifyOwner(true);
}

// Report settings.

ItemRef ItemList::reportMainFile() {
    RowValue* settings = propertyRow(pc::kReportSettings);
    return settings ? settings->getCellItemRef(settings_column::kMainFile, m_scope) : ItemRef();
}

void ItemList::setReportMainFile(const ItemRef& file) {
    RowValue* settings = propertyRow(pc::kReportSettings);
    if (!settings) return;
    settings->setCellFromItem(settings_column::kMainFile, file);
    propertiesChanged(pc::kReportSettings);
}

ReportSettings ItemList::readClassSettings() {
    ReportSettings s;
    // A class that is not a report, or one without a settings row, gives a default ReportSettings,
    // so a caller can't tell this from stored defaults by the result.
    if (!m_reportFlag) return s;
    RowValue* row = propertyRow(pc::kReportSettings);
    if (!row) return s;
    using namespace settings_column;
    for (size_t i = 0; i < s.lengths.size(); ++i) s.lengths[i] = word(*row, kLengths + static_cast<int>(i));
    s.flag6 = row->getCellInt(kFlag6) != 0;
    s.number7 = word(*row, kNumber7);
    s.length8 = word(*row, kLength8);
    s.flag9 = row->getCellInt(kFlag9) != 0;
    s.constant10 = word(*row, kConstant10);
    s.flag12 = row->getCellInt(kFlag12) != 0;
    s.byte11 = static_cast<uint8_t>(row->getCellInt(kByte11));
    s.mainFile = row->getCellItemRef(kMainFile, m_scope);
    s.secondFile = row->getCellItemRef(kSecondFile, m_scope);
    s.flag15 = row->getCellInt(kFlag15) != 0;
    s.flag16 = row->getCellInt(kLastFlag) != 0;
    ListValue* sorts = propertyList(pc::kSortFields);
    // At most nine sort rows are read, which keeps the index into sortFields in range; entries
    // past a shorter list keep their defaults.
    const int rows = sorts ? std::min(sorts->rowCount(), kSortRows) : 0;
    for (int i = 1; i <= rows; ++i) {
        sorts->loadRow(i);
        ReportSortField& entry = s.sortFields[i - 1];
        entry.field = sorts->getCellItemRef(kSortField, m_scope);
        const int32_t flags = sorts->getCellInt(kSortFlags);
        // Bit 0 is the first flag: a stored 5 sets the first and third flags and clears the second
        // and fourth.
        for (size_t bit = 0; bit < entry.flags.size(); ++bit) entry.flags[bit] = (flags >> bit) & 1;
    }
    return s;
}

// Writes every setting and all nine sort rows, so pass a struct that came from readClassSettings()
// unless the whole row is meant to be replaced. Does nothing for a class that is not a report.
void ItemList::writeClassSettings(const ReportSettings& s) {
    if (!m_reportFlag) return;
    RowValue* row = propertyRow(pc::kReportSettings);
    if (!row) return;
    using namespace settings_column;
    for (size_t i = 0; i < s.lengths.size(); ++i) row->setCellInt(kLengths + static_cast<int>(i), s.lengths[i]);
    row->setCellInt(kFlag6, s.flag6);
    row->setCellInt(kNumber7, s.number7);
    row->setCellInt(kLength8, s.length8);
    row->setCellInt(kFlag9, s.flag9);
    row->setCellInt(kConstant10, s.constant10);
    row->setCellInt(kFlag12, s.flag12);
    row->setCellInt(kByte11, s.byte11);
    row->setCellFromItem(kMainFile, s.mainFile);
    row->setCellFromItem(kSecondFile, s.secondFile);
    row->setCellInt(kFlag15, s.flag15);
    row->setCellInt(kLastFlag, s.flag16);
    if (ListValue* sorts = propertyList(pc::kSortFields)) {
        // The list is brought to exactly nine rows, so unused sort entries are written as well and
        // replace what an earlier call left there.
        if (sorts->setRowCount(kSortRows) != ErrorCode::None) fatalError(ErrorCode::OutOfMemory);
        for (int i = 1; i <= kSortRows; ++i) {
            const ReportSortField& entry = s.sortFields[i - 1];
            sorts->loadRow(i, true);
            sorts->setCellFromItem(kSortField, entry.field);
            // Bits above the low four survive: with 0x13 stored and the first and third flags on,
            // 0x10 is kept, 0x5 is added and 0x15 is written.
            int32_t flags = sorts->getCellInt(kSortFlags) & ~kSortFlagMask;
            for (size_t bit = 0; bit < entry.flags.size(); ++bit)
                if (entry.flags[bit]) flags |= 1 << bit;
            sorts->setCellInt(kSortFlags, flags);
        }
        sorts->loadRow(ListValue::kNoRow);
        // The sort list is a column of the properties row, not of the settings row, so it needs
        // its own mark; the call at the end marks only the settings column and tells the owner of
        // both.
        if (RowValue* owner = properties()) owner->markColumnChanged(pc::kSortFields);
    }
    propertiesChanged(pc::kReportSettings);
}

// Title, bounds, flags.

CountedString ItemList::getClassTitle() {
    RowValue* owner = properties();
    Value* cell = owner ? owner->cellValue(pc::kTitle) : nullptr;
    const Bytes stored = cell ? cell->bytes() : Bytes();
    // The first stored byte is a kind byte, not part of the title, and is skipped. An empty cell
    // has no such byte and must return before subspan(1).
    if (stored.empty()) return {};
    return CountedString(asText(stored.subspan(1)));
}

void ItemList::setClassTitle(std::string_view title) {
    RowValue* owner = properties();
    if (!owner) return;
    Value stored;
    if (title.empty()) {
        stored.setEmptyOfType(DataType::Calculation, 0);
    } else {
        // The kind byte goes in front of the text, so a three-letter title is stored as four
        // bytes. A title longer than CountedString::kMaxCapacity is cut, while an empty one is
        // stored as an empty cell without the kind byte.
        MemHandle block(Bytes(&parameter_kind::kPlain, 1));
        block.append(asBytes(title.substr(0, CountedString::kMaxCapacity)));
        stored.setText(DataType::Calculation, block.bytes());
    }
    owner->setCell(pc::kTitle, std::move(stored));
    propertiesChanged(pc::kTitle);
}

ItemList::Bounds ItemList::getClassBounds() {
    return {static_cast<int16_t>(propertyInt(pc::kTop)), static_cast<int16_t>(propertyInt(pc::kLeft)),
            static_cast<int16_t>(propertyInt(pc::kBottom)), static_cast<int16_t>(propertyInt(pc::kRight))};
}

// Each argument packs two signed 16-bit values, the vertical one in the low word: a topLeft of
// 0x00140032 gives top 50 and left 20. The four sides are set one by one, so the owner may be told
// up to four times and see bounds that are only partly updated.
void ItemList::setClassBounds(uint32_t topLeft, uint32_t bottomRight) {
    constexpr int kHighWord = 16;
    const auto low = [](uint32_t pair) { return static_cast<int16_t>(pair & 0xFFFF); };
    const auto high = [](uint32_t pair) { return static_cast<int16_t>(pair >> kHighWord); };
    setPropertyInt(pc::kTop, low(topLeft));
    setPropertyInt(pc::kLeft, high(topLeft));
    setPropertyInt(pc::kBottom, low(bottomRight));
    setPropertyInt(pc::kRight, high(bottomRight));
}

ClassFlags ItemList::getClassFlags() {
    ClassFlags flags;
    // Reports have no option bits here; they read as default flags, and setClassFlags() ignores
    // them.
    if (m_reportFlag) return flags;
    RowValue* bits = propertyRow(pc::kOptionBits);
    if (!bits) return flags;
    const auto stored = static_cast<uint32_t>(bits->getCellInt(kBitsColumn));
    const bool style4 = stored & kStyle4Bit;
    // Builds the style word from the low byte, which is the style number, and the high byte, which
    // comes from kHighBits. With style column 5 and stored bits 0x1001, bits 0 and 12 show as high
    // bits 0 and 3, giving 0x0905.
    uint16_t style = style4 ? kStyle4 : static_cast<uint8_t>(bits->getCellInt(kStyleColumn));
    for (const FlagBit& bit : kHighBits)
        if ((bit.style4Too || !style4) && (stored >> bit.stored) & 1) style |= 1 << (kHighByte + bit.high);
    flags.style = style;
    for (size_t i = 0; i < flags.values.size(); ++i) {
        const bool storedValue = (stored >> kValueBits[i]) & 1;
        // For style 4 the table overrides the stored bits, so values set through setClassFlags()
        // do not all read back the same.
        flags.values[i] = style4 ? (kStyle4Values[i] < 0 ? storedValue : kStyle4Values[i] != 0) : storedValue;
    }
    return flags;
}

void ItemList::setClassFlags(const ClassFlags& flags) {
    if (m_reportFlag) return;
    RowValue* bits = propertyRow(pc::kOptionBits);
    if (!bits) return;
    const auto styleNumber = static_cast<uint8_t>(flags.style & 0xFF);
    // Starts from zero, so the whole option column is rebuilt from `flags`. To change one option,
    // read the flags with getClassFlags(), alter them and write them back, as
    // initialiseClassData() does.
    uint32_t stored = 0;
    if (styleNumber == kStyle4) stored |= kStyle4Bit;
    for (const FlagBit& bit : kHighBits)
        if ((flags.style >> (kHighByte + bit.high)) & 1) stored |= 1U << bit.stored;
    for (size_t i = 0; i < flags.values.size(); ++i)
        if (flags.values[i]) stored |= 1U << kValueBits[i];
    bits->setCellInt(kStyleColumn, styleNumber == kStyle4 ? 0 : styleNumber);
    bits->setCellInt(kBitsColumn, static_cast<int32_t>(stored));
    propertiesChanged(pc::kOptionBits);
}

// Colours and the rest.

int32_t ItemList::getClassColourNumber(bool second) {
    return propertyInt(second ? pc::kSecondColour : pc::kColour);
}

Rgb ItemList::getClassColour(bool second) {
    const int32_t number = getClassColourNumber(second);
    // Slot number 0 means no colour. The second colour also counts only with its valid bit, and a
    // number can't be turned into a colour without the library whose slots it refers to.
    if (number == 0 || (second && !(propertyInt(pc::kColourFlags) & kSecondColourValid)) || !library())
        return AttrValue::kNoColour;
    return libraryColourOfSlot(*library(), number);
}

void ItemList::setClassColour(int32_t value, bool isColour, bool second) {
    int32_t number = value;
    // A real colour is turned into a colour number first, with kNoColour becoming 0; otherwise
    // `value` is taken to be such a number already.
    if (isColour) number = value == AttrValue::kNoColour ? 0 : rgbToColourNumber(value, false);
    // The valid bit is set before the number and is never cleared here, so a second colour is
    // removed by storing 0, not by dropping the bit.
    if (second) setPropertyInt(pc::kColourFlags, propertyInt(pc::kColourFlags) | kSecondColourValid);
    setPropertyInt(second ? pc::kSecondColour : pc::kColour, number);
}

int16_t ItemList::getClassWord13() {
    const auto pattern = static_cast<int16_t>(propertyInt(pc::kPattern));
    // A stored 15 reads as 0, while setClassWord13() stores what it is given; writing 15 therefore
    // reads back as 0.
    return pattern == kStoredNoPattern ? int16_t{0} : pattern;
}

void ItemList::setClassWord13(int16_t pattern) {
    setPropertyInt(pc::kPattern, pattern);
}

bool ItemList::getClassFlag16() {
    // Reports always read false and the setter skips them; flag 17 works the same way, whereas
    // flag 22 applies to reports too.
    return !m_reportFlag && propertyInt(pc::kFlag16) != 0;
}

void ItemList::setClassFlag16(bool on) {
    if (!m_reportFlag) setPropertyInt(pc::kFlag16, on);
}

bool ItemList::getClassFlag17() {
    return !m_reportFlag && propertyInt(pc::kFlag17) != 0;
}

void ItemList::setClassFlag17(bool on) {
    if (!m_reportFlag) setPropertyInt(pc::kFlag17, on);
}

bool ItemList::getClassFlag22() {
    return propertyInt(pc::kFlag22) != 0;
}

void ItemList::setClassFlag22(bool on) {
    setPropertyInt(pc::kFlag22, on);
}

GridSettings ItemList::getGridSettings() {
    GridSettings grid;
    RowValue* row = propertyRow(pc::kGrid);
    // A horizontal spacing below 1 means that no grid is stored. The defaults are then 16 by 16
    // for a window and 200 by 12 for a report, and any stored vertical spacing and flags are
    // ignored.
    if (!row || row->getCellInt(kGridHorizontal) < 1) {
        grid.horizontal = m_reportFlag ? kReportHorizontal : kWindowSpacing;
        grid.vertical = m_reportFlag ? kReportVertical : kWindowSpacing;
        return grid;
    }
    grid.horizontal = word(*row, kGridHorizontal);
    grid.vertical = word(*row, kGridVertical);
    for (size_t i = 0; i < grid.flags.size(); ++i)
        grid.flags[i] = row->getCellInt(kGridFlags + static_cast<int>(i)) != 0;
    return grid;
}

void ItemList::setGridSettings(const GridSettings& grid) {
    RowValue* row = propertyRow(pc::kGrid);
    if (!row) return;
    row->setCellInt(kGridHorizontal, grid.horizontal);
    row->setCellInt(kGridVertical, grid.vertical);
    // The flags follow the two spacings, so flag i goes to column 3 + i, the same place
    // getGridSettings() reads it from.
    for (size_t i = 0; i < grid.flags.size(); ++i) row->setCellInt(kGridFlags + static_cast<int>(i), grid.flags[i]);
    propertiesChanged(pc::kGrid);
}

Bytes ItemList::getClassBlock() {
    ListValue* list = propertyList(pc::kBlockList);
    if (!list || list->rowCount() < kBlockRow) return {};
    Value* cell = list->cellAt(kBlockRow, kBlockColumn);
    return cell ? cell->bytes() : Bytes();
}

void ItemList::setClassBlock(Bytes block) {
    ListValue* list = propertyList(pc::kBlockList);
    if (!list) return;
    // Only a list that is too short is resized, so rows after the second are kept.
    if (list->rowCount() < kBlockRow && list->setRowCount(kBlockRow) != ErrorCode::None)
        fatalError(ErrorCode::OutOfMemory);
    list->setCellAt(kBlockRow, kBlockColumn, Value::ofBinary(block));
    propertiesChanged(pc::kBlockList);
}

}  // namespace pardo
