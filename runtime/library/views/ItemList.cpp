/*
 * Gives access to the items of a window or report class through one current item number. Fields
 * number from 1 and background objects from just above kBackgroundBase; each number leads to a row
 * of one of two lists held in cells of the class's root row. Selecting sets the number, and the
 * column methods then load that row and read or write its cells, doing nothing or giving an empty
 * value when no item is current. Writes mark the item's column, then the root column that holds
 * the list, and notify the owner.
 */
#include "runtime/library/views/ItemList.h"

#include <algorithm>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/views/ItemBits.h"
#include "runtime/library/views/ItemHost.h"

namespace pardo {
namespace {

using namespace item_bits;

constexpr int kMaxTextLength = CountedString::kMaxCapacity;
constexpr size_t kGridTextLengthSize = 4;

MutableBytes writable(std::string& text) {
    return {reinterpret_cast<uint8_t*>(text.data()), text.size()};
}

// Built once and shared; bindList() copies it for each list that has no columns yet.
const DefinitionList& itemColumns() {
    static const DefinitionList columns = [] {
        DefinitionList list;
        for (int column = 1; column <= item_column::kLast; ++column) {
            const bool tokens = column == item_column::kDataName || column == item_column::kParameter ||
                                column == item_column::kFormat || column == item_column::kMask;
            list.setType(column, {tokens ? DataType::Calculation : DataType::Integer});
        }
        return list;
    }();
    return columns;
}

// A list that already has columns keeps its definitions; a cell without them gets the item columns
// here, before anything reads or writes its rows.
ListValue* bindList(RowValue& root, int column) {
    Value* cell = root.cellValue(column);
    if (!cell) return nullptr;
    ListValue& list = cell->getList();
    if (list.columnCount() == 0) list.setDefinitions(std::make_unique<DefinitionList>(itemColumns()), true);
    return &list;
}

/// The text of a grid's parameter: a 4-byte big-endian length and the text, then the grid's layout.
Bytes gridText(Bytes parameter) {
    // This test must come first, as the subtraction below would wrap round for a shorter
    // parameter. With 10 bytes in all, a stored length of 6 is accepted and 7 gives no text.
    if (parameter.size() < kGridTextLengthSize) return {};
    const uint32_t length = loadBig<uint32_t>(parameter, 0);
    if (length > parameter.size() - kGridTextLengthSize) return {};
    return parameter.subspan(kGridTextLengthSize, length);
}

}  // namespace

// The base class reports its result through the error slot while it is constructed, and bound()
// then decides from that result whether the item lists can be set up.
ItemList::ItemList(Library& library, ClassNumber number, bool report, DataFileError* error)
    : MethodList(library, number, errorSlot(error)),
      m_reportFlag(report),
      m_scope(makeScopeRef(&library, static_cast<int32_t>(number))) {
    bound(error);
}

ItemList::ItemList(ItemWindow& window, DataFileError* error)
    : MethodList(window.library(), window.classNumber(), errorSlot(error)),
      m_reportFlag(window.isReport()),
      m_scope(window.scope()),
      m_window(&window) {
    bound(error);
}

// Supplies a place for the result when the caller passes none, so the base class can write it and
// bound() can read it in both cases.
DataFileError* ItemList::errorSlot(DataFileError* given) {
    static DataFileError s_unclaimed = DataFileError::None;
    return given ? given : &s_unclaimed;
}

// A caller that passed an error gets the failure back and must test it, as the class data is not
// initialised then. Without one, a failure is fatal.
void ItemList::bound(DataFileError* error) {
    const DataFileError result = *errorSlot(error);
    if (result == DataFileError::None) return initialiseClassData();
    if (!error) fatalError(static_cast<ErrorCode>(result));
}

// An empty block starts a new class of the wanted kind instead of being unpacked.
ItemList::ItemList(Bytes packedClassData, bool report, Library* context)
    : MethodList(packedClassData.empty() ? newClassData(report ? LibraryClassKind::Report : LibraryClassKind::Window)
                                         : classDataFromBlock(packedClassData),
                 context),
      m_reportFlag(report) {
    initialiseClassData();
}

ItemList::ItemList(std::shared_ptr<RowValue> classData, const ItemScope& scope, bool report)
    : MethodList(std::move(classData), scope.library), m_reportFlag(report), m_scope(scope) {
    initialiseClassData();
}

// The shared pointer is built with an empty owner, so it points to the other list's row without
// keeping it alive. The row must outlive this object, and changes made through either are changes
// to the same data.
ItemList::ItemList(const ItemList& other, bool report)
    : MethodList(std::shared_ptr<RowValue>(std::shared_ptr<RowValue>(), other.row()), other.library()),
      m_reportFlag(report) {
    initialiseClassData();
}

ItemList::~ItemList() = default;

// The pointers are cleared first so that none is left from an earlier row. A report has no
// background list, and the methods below treat that null as a count of 0.
void ItemList::bindItemLists() {
    m_foreground = m_background = nullptr;
    if (!row()) return;
    m_foreground = bindList(*row(), root_column::kForegroundItems);
    if (!m_reportFlag) m_background = bindList(*row(), root_column::kBackgroundItems);
}

// Counting and choosing.

int ItemList::foregroundCount() {
    return m_foreground ? m_foreground->rowCount() : 0;
}

int ItemList::backgroundCount() {
    return m_background ? m_background->rowCount() : 0;
}

int ItemList::lastItemNumber() {
    const int background = backgroundCount();
    return background > 0 ? kBackgroundBase + background : foregroundCount();
}

// Goes by number, unlike walkStep(). With 3 fields and 2 background objects, forward steps lead
// from 3 to base + 1, base + 2 and then 0. Backwards, base + 1 leads to the base itself, which is
// no item, and from there to field 3. The result is not selected here.
int ItemList::stepItemNumber(int number, int direction) {
    if (direction == 0) return number;
    const int fields = foregroundCount();
    if (direction < 0) return number == kBackgroundBase ? fields : number - 1;
    if (number < kBackgroundBase) {
        if (number < fields) return number + 1;
        return backgroundCount() > 0 ? kBackgroundBase + 1 : 0;
    }
    return number - kBackgroundBase < backgroundCount() ? number + 1 : 0;
}

// Decides whether a number is an item at all: null for 0, for the base itself and for numbers past
// the end of either list. Callers rely on this before they load a row.
ListValue* ItemList::listOf(int number) {
    if (number >= 1 && number < kBackgroundBase) return number <= foregroundCount() ? m_foreground : nullptr;
    const int row = number - kBackgroundBase;
    return row >= 1 && row <= backgroundCount() ? m_background : nullptr;
}

// A number that is no item clears the current item rather than leaving the old one.
bool ItemList::selectItem(int number) {
    m_item = listOf(number) ? number : 0;
    return m_item != 0;
}

bool ItemList::selectItemByIdent(int ident) {
    // Small values are plain field numbers, accepted for windows only. In a report they are
    // refused before selectItem() runs, so the current item stays as it was.
    if (ident < kIdentityBase) return !m_reportFlag && ident < kBackgroundBase && selectItem(ident);
    const int32_t sought = ident - kIdentityBase;
    // Fields are searched before background objects, so a field wins if both hold the identity.
    // The search loads rows as it goes.
    for (ListValue* list : {m_foreground, m_background}) {
        if (!list) continue;
        for (int32_t row = 1; row <= list->rowCount(); ++row) {
            list->loadRow(row);
            if (list->getCellInt(item_column::kIdent) != sought) continue;
            m_item = list == m_foreground ? row : kBackgroundBase + row;
            return true;
        }
    }
    m_item = 0;
    return false;
}

// The walk visits the background objects that are not texts, then the texts, then the fields. Its positions are
// numbered: 1 to B the first pass over the background list, B + 1 to 2B the second, then the fields.
int ItemList::walkStep(int number, int direction) {
    // With 2 background objects, the first a text, and 3 fields, the positions run to 7. Position
    // 1 is skipped, 2 is base + 2, 3 is base + 1, 4 is skipped, and 5 to 7 are fields 1 to 3.
    const int background = backgroundCount();
    const int total = 2 * background + foregroundCount();
    int position = 0;
    if (number >= kBackgroundBase) {
        // The current object's place in the walk depends on its kind, so its row is loaded to find
        // which of the two passes visits it.
        const int row = number - kBackgroundBase;
        m_background->loadRow(row);
        position = m_background->getCellInt(item_column::kKind) == item_kind::kText ? background + row : row;
    } else if (number > 0) {
        position = 2 * background + number;
    } else {
        // Without a current item the walk starts just outside the range: before the first position
        // going forwards, after the last going backwards.
        position = direction > 0 ? 0 : total + 1;
    }
    for (position += direction; position >= 1 && position <= total; position += direction) {
        if (position > 2 * background) return position - 2 * background;
        const bool secondPass = position > background;
        const int row = secondPass ? position - background : position;
        m_background->loadRow(row);
        const bool text = m_background->getCellInt(item_column::kKind) == item_kind::kText;
        // Each background row has a position in both passes, and this lets it count in one of
        // them: texts in the second, the others in the first.
        if (text == secondPass) return kBackgroundBase + row;
    }
    return 0;
}

// Candidates are selected inside the loop because isSelected() looks at the current item. Running
// off the end selects 0, which clears the current item, so a further call starts the walk again
// from the end it came from.
bool ItemList::walk(int direction, bool onlySelected) {
    int number = m_item;
    do number = walkStep(number, direction);
    while (number != 0 && onlySelected && !(selectItem(number) && isSelected()));
    return selectItem(number);
}

bool ItemList::nextItem(bool onlySelected) {
    return walk(1, onlySelected);
}

bool ItemList::previousItem(bool onlySelected) {
    return walk(-1, onlySelected);
}

bool ItemList::sameCurrentItem(const ItemList& other) const {
    return m_item == other.m_item && library() == other.library() && classNumber() == other.classNumber();
}

// Columns of the current item.

ListValue* ItemList::loaded(bool forChange) {
    ListValue* list = listOf(m_item);
    if (!list) return nullptr;
    list->loadRow(rowOf(m_item), forChange);
    return list;
}

int32_t ItemList::itemInt(int column) {
    ListValue* list = loaded(false);
    return list ? list->getCellInt(column) : 0;
}

void ItemList::markItemChanged(int column) {
    ListValue* list = listOf(m_item);
    if (list) list->markColumnChanged(column);
    markListChanged(list);
}

// An item list is itself a cell of the root row, so a change to an item has to be marked there as
// well.
void ItemList::markListChanged(const ListValue* list) {
    markColumnChanged(list == m_background ? root_column::kBackgroundItems : root_column::kForegroundItems);
    notifyOwner(true);
}

// Writing the value already stored does nothing, so it neither marks the class as changed nor
// notifies the owner.
void ItemList::setItemInt(int column, int32_t value) {
    ListValue* list = loaded(true);
    if (list && list->getCellInt(column) != value) writeItemInt(*list, column, value);
}

void ItemList::writeItemInt(ListValue& list, int column, int32_t value) {
    list.setCellInt(column, value);
    // Writing a plain cell has marked it changed; any other column is marked as markItemChanged() marks it.
    if (column < 1 || list.isSequenceColumn(column)) list.markColumnChanged(column);
    markListChanged(&list);
}

// Identities are stored without kIdentityBase, which is added here; 0 means no current item.
int32_t ItemList::itemIdent() {
    return m_item == 0 ? 0 : itemInt(item_column::kIdent) + kIdentityBase;
}

void ItemList::setItemIdent(int32_t ident) {
    // Values up to the base are ignored, as selectItemByIdent() would take them for field numbers.
    if (ident > kIdentityBase) setItemInt(item_column::kIdent, ident - kIdentityBase);
}

int16_t ItemList::itemKind() {
    return static_cast<int16_t>(itemInt(item_column::kKind));
}

bool ItemList::isTextLinesItem() {
    return isKind16() && itemInt(item_column::kHeight) != kOneTextLine;
}

// The option bit decides for entries and texts only; sections and kind 33 give false whatever it
// holds, and other kinds give true.
bool ItemList::testItemOption26() {
    const int16_t kind = itemKind();
    if (kind == item_kind::kSection || kind == item_kind::kKind33) return false;
    if (kind == item_kind::kEntry || kind == item_kind::kText)
        return (static_cast<uint32_t>(itemInt(item_column::kOptions1)) & kBit26) != 0;
    return true;
}

std::array<uint32_t, 2> ItemList::getItemOptions() {
    return {static_cast<uint32_t>(itemInt(item_column::kOptions1)),
            static_cast<uint32_t>(itemInt(item_column::kOptions2))};
}

void ItemList::setItemOptions(std::array<uint32_t, 2> options) {
    setItemInt(item_column::kOptions1, static_cast<int32_t>(options[0]));
    setItemInt(item_column::kOptions2, static_cast<int32_t>(options[1]));
}

std::array<bool, 2> ItemList::getOptionPair() {
    constexpr uint32_t kFirst = 0x4000;
    constexpr uint32_t kSecond = 0x2000;
    const uint32_t word = getItemOptions()[0];
    return {(word & kFirst) != 0, (word & kSecond) != 0};
}

// Values below 1 read as 5, and the setter stores 5 for them too, so -2 and 0 both come back as 5.
int32_t ItemList::getItemColumn35() {
    constexpr int32_t kDefault = 5;
    const int32_t value = itemInt(item_column::kColumn35);
    return value < 1 ? kDefault : value;
}

void ItemList::setItemColumn35(int32_t value) {
    constexpr int32_t kDefault = 5;
    setItemInt(item_column::kColumn35, value < 1 ? kDefault : value);
}

int32_t ItemList::getItemColumn15(bool ofClass) {
    return ofClass ? propertyInt(property_column::kColumn15) : itemInt(item_column::kColumn15);
}

// For the class this writes the same property that getItemColumn15() reads with `ofClass`; for an
// item it writes column 28, not column 15.
void ItemList::setItemColumn28(int32_t value, bool ofClass) {
    if (ofClass)
        setPropertyInt(property_column::kColumn15, value);
    else
        setItemInt(item_column::kColumn28, value);
}

ItemList::FlagAndNumber ItemList::getItemFlagAndNumber() {
    return {static_cast<uint8_t>(itemInt(item_column::kMode)), itemInt(item_column::kModeNumber)};
}

void ItemList::setItemFlagAndNumber(FlagAndNumber value) {
    setItemInt(item_column::kMode, value.mode);
    setItemInt(item_column::kModeNumber, value.number);
}

// The data parameter.

uint8_t ItemList::defaultParameterKind() {
    return defaultParameterKindOf(itemKind(), getItemOptions()[0]);
}

// The kind byte assumed for an item whose parameter is empty. Entries are the one kind for which
// the options matter.
uint8_t ItemList::defaultParameterKindOf(int16_t kind, uint32_t options1) {
    using namespace item_kind;
    switch (kind) {
        case kEntry: return (options1 & kParameterBit) ? parameter_kind::kTokens : parameter_kind::kPlain;
        case kButton1:
        case kButton2:
        case kKind3:
        case kPopupMenu: return parameter_kind::kPlain;
        case kList:
        case kPicture:
        case item_kind::kGrid: return parameter_kind::kTokens;
        case kComboBox:
        case kPopupList:
        case kComboVariant: return parameter_kind::kKind28;
        case kKind10:
        case kText: return parameter_kind::kKind14;
        default: return parameter_kind::kText;
    }
}

// No value means no current item, while empty bytes mean an item without a parameter; callers
// treat the two differently. Asking for a change marks the column at once, before the caller has
// altered anything.
std::optional<Bytes> ItemList::storedParameter(bool forChange) {
    ListValue* list = loaded(forChange);
    if (!list) return std::nullopt;
    Value* cell = list->cellValue(item_column::kParameter, forChange);
    if (forChange) markItemChanged(item_column::kParameter);
    return cell ? cell->bytes() : Bytes();
}

ItemList::ItemData ItemList::getItemData(bool forChange) {
    const std::optional<Bytes> stored = storedParameter(forChange);
    if (!stored) return {};
    // An empty parameter has no kind byte to read, and front() must not be called on it.
    if (stored->empty()) return {defaultParameterKind(), {}};
    return {stored->front(), stored->subspan(1)};
}

void ItemList::setItemData(uint8_t kind, Bytes bytes) {
    ListValue* list = loaded(true);
    if (!list) return;
    Value stored;
    // Empty data is stored without its kind, so getItemData() will then answer with the default
    // kind for the item, not the one given here.
    if (bytes.empty()) {
        stored.setEmptyOfType(DataType::Calculation, 0);
    } else {
        // The stored form is the kind byte followed by the data, so 3 bytes of data take 4.
        MemHandle block(Bytes(&kind, 1));
        block.append(bytes);
        stored.setText(DataType::Calculation, block.bytes());
    }
    list->setCell(item_column::kParameter, std::move(stored));
    markItemChanged(item_column::kParameter);
}

CountedString ItemList::getItemText() {
    // The text is the bytes behind the kind; an empty parameter has none, whatever its default kind.
    const std::optional<Bytes> stored = storedParameter(false);
    if (!stored || stored->empty()) return {};
    const Bytes bytes = stored->subspan(1);
    // A grid's parameter has its layout behind the text, so the length in front of the text
    // decides where it ends.
    const Bytes text = itemKind() == item_kind::kGrid ? gridText(bytes) : bytes;
    // Text over the limit gives an empty result here; readFormat() cuts it short instead.
    if (text.size() > static_cast<size_t>(kMaxTextLength)) return {};
    return CountedString(asText(text));
}

CountedString ItemList::readFormat(int column, bool resolve) {
    ListValue* list = loaded(false);
    if (!list) return {};
    Value* cell = list->cellValue(column);
    const Bytes stored = cell ? cell->bytes() : Bytes();
    // Most items have no format or mask; they need no copy and no conversion.
    if (stored.size() <= 1) return {};
    // The kind byte is dropped and the rest copied, because the conversion works in place and must
    // not alter the stored cell.
    std::string text(asText(stored.subspan(1)));
    text.resize(std::min<size_t>(text.size(), kMaxTextLength));
    outboundMap().convertBuffer(writable(text));
    if (!resolve) return CountedString(text);
    constexpr char kFormatItself = '1';
    constexpr char kTableEntry = '0';
    constexpr int kMaskTable = 4;
    if (text.empty()) return {};
    // The first character says how to read the rest: "1ABC" resolves to "ABC" itself, while "012"
    // asks for entry 12 of a format table. Any other first character resolves to nothing.
    if (text.front() == kFormatItself) return CountedString(std::string_view(text).substr(1));
    if (text.front() != kTableEntry) return {};
    // Masks have a fixed table; a format takes its table number from the item's own column. Digits
    // that do not parse ask for entry 0.
    const int table = column == item_column::kMask ? kMaskTable : itemInt(item_column::kFormatKind);
    const int number = textToInt(std::string_view(text).substr(1)).value_or(0);
    return CountedString(itemHost().formatTableEntry(library(), table, number));
}

CountedString ItemList::getItemFormat(bool resolve) {
    return readFormat(item_column::kFormat, resolve);
}

CountedString ItemList::getItemMask(bool resolve) {
    return readFormat(item_column::kMask, resolve);
}

// The reverse of readFormat(): the text is converted inwards and stored behind a kind byte. The
// leading '0' or '1' must already be part of `format`, since none is added. The cell is written
// and marked even when the text is unchanged.
void ItemList::storeFormat(int column, std::string_view format) {
    ListValue* list = loaded(true);
    if (!list) return;
    std::string text(format);
    inboundMap().convertBuffer(writable(text));
    Value stored;
    if (text.empty()) {
        stored.setEmptyOfType(DataType::Calculation, 0);
    } else {
        MemHandle block(Bytes(&parameter_kind::kText, 1));
        block.append(asBytes(text));
        stored.setText(DataType::Calculation, block.bytes());
    }
    list->setCell(column, std::move(stored));
    markItemChanged(column);
}

// Selection is a flag on the list's row, apart from the current item: several items may be
// selected while one is current.
bool ItemList::isSelected() {
    ListValue* list = listOf(m_item);
    return list && list->isRowFlagSet(rowOf(m_item));
}

void ItemList::setSelected(bool on) {
    ListValue* list = listOf(m_item);
    // Leaving when the flag already has this state avoids marking the class as changed for
    // nothing.
    if (!list || list->isRowFlagSet(rowOf(m_item)) == on) return;
    (void)list->setRowFlag(rowOf(m_item), on);
    markItemChanged(0);
}

}  // namespace pardo
