/*
 * Gives one operation a view of a class's definitions, indexes, settings and connections, and
 * estimates the size of a data file for its records. The view holds a root row, either lent by the
 * library or its own, and bind() points m_list at the definitions inside that row. Selecting sets
 * a current definition or index, which the getters and setters then work on. Setters change the
 * row in place and mark the root column concerned; a lent class is reported to the library only
 * through save() with `notify`. Connections live in a list within the settings row and are walked
 * by position with nextConnection().
 */
#include "runtime/library/definitions/ClassDefinitions.h"

#include <algorithm>
#include <vector>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/foundation/values/TypeTests.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/library/definitions/FileClassNumbers.h"

namespace pardo {
namespace {

/// The settings row of a file class, root column 3.
namespace settings_column {
// These number the columns of the nested settings row, not of the root row, so a change here also
// needs a mark on root_column::kProperties.
enum : int { kInitialised = 1, kMode, kExpectedRecords, kSlotMask, kConnections };
}
constexpr int kConnectionItem = 1;
constexpr int32_t kDefaultExpectedRecords = 1000;
constexpr ConstantRange kModeConstants{290, 299};

// The option flags of a field, in its count word.
constexpr int32_t kFirstOptionBit = 2;
// This bit is stored inverted: set means that the second option is off. A count word of 0
// therefore reads as first off, second on.
constexpr int32_t kSecondOptionClear = 1;

// The text is taken by value and converted in place, so the caller's string stays as it was.
std::string mapped(std::string text, const CharMap& map, bool wanted) {
    if (wanted) map.convertBuffer({reinterpret_cast<uint8_t*>(text.data()), text.size()});
    return text;
}

const DefinitionList& connectionColumns() {
    static const DefinitionList columns = [] {
        DefinitionList list;
        list.setType(kConnectionItem, {DataType::Calculation});
        return list;
    }();
    return columns;
}

// Lets the constructor store its result without a test; the shared slot only takes results that no
// caller asked for and is not read back.
DataFileError* errorSlot(DataFileError* given) {
    static DataFileError s_unclaimed = DataFileError::None;
    return given ? given : &s_unclaimed;
}

}  // namespace

ClassDefinitions::ClassDefinitions(Library& library, ClassNumber number, DataFileError* error)
    : m_library(&library), m_number(number) {
    const DataFileError result = library.readClassData(number, m_row);
    // Only a successful read that gave a row counts as lent, and only a lent row is released by
    // the destructor. Any other row is dropped, so that bind() leaves the view empty.
    m_lent = result == DataFileError::None && m_row;
    if (!m_lent) m_row.reset();
    *errorSlot(error) = result;
    if (result != DataFileError::None && !error) fatalError(static_cast<ErrorCode>(result));
    bind();
}

// This row never counts as lent, even with a `context` library: the destructor releases nothing
// and save() notifies nobody. The context serves look-ups such as the case rule for field names.
ClassDefinitions::ClassDefinitions(Bytes packedClassData, LibraryClassKind kind, Library* context)
    : m_library(context), m_row(packedClassData.empty() ? newClassData(kind) : classDataFromBlock(packedClassData)) {
    bind();
}

ClassDefinitions::~ClassDefinitions() {
    if (m_lent) m_library->releaseClassData(m_number);
}

// Must run again whenever the definitions cell is replaced, since m_list points into that cell.
// The list is set before the settings are initialised because that step ends in save(), which does
// nothing without a list.
void ClassDefinitions::bind() {
    m_list = nullptr;
    if (!m_row) return;
    Value* cell = m_row->cellValue(root_column::kDefinitions);
    m_list = &cell->getDefinitionList();
    if (kindOfClassData(*m_row) == LibraryClassKind::File) initialiseSettings();
}

// Runs once for a file class, guarded by the kInitialised cell. Merely opening such a class for
// the first time therefore changes it: it gets 1000 expected records and mode 0, and the library
// is notified if the row is lent.
void ClassDefinitions::initialiseSettings() {
    RowValue* row = settings();
    if (!row || row->getCellInt(settings_column::kInitialised) != 0) return;
    row->setCellInt(settings_column::kInitialised, 1);
    row->setCellInt(settings_column::kExpectedRecords, kDefaultExpectedRecords);
    row->setCellInt(settings_column::kMode, 0);
    m_row->markColumnChanged(root_column::kProperties);
    save(true);
}

void ClassDefinitions::changed() {
    if (!m_row) return;
    m_row->markColumnChanged(root_column::kDefinitions);
}

// Trailing unnamed definitions are what select() leaves behind when it goes past the end and no
// name follows. With five definitions of which 2, 4 and 5 are unnamed, 4 and 5 go and 2 stays, so
// the numbers of named definitions do not shift. The definitions column is marked as changed even
// when nothing was dropped.
void ClassDefinitions::save(bool notify) {
    if (!m_list) return;
    int last = m_list->count();
    while (last > 0 && m_list->isUnnamed(last)) m_list->deleteDefinition(last--);
    // The current definition may have been one of those dropped; none is current then.
    if (m_current > last) m_current = 0;
    changed();
    if (notify && m_lent) m_library->markClassDataChanged(m_number, true);
}

// The copy is assigned back into the same list object, so m_list stays valid without bind(). The
// look-up that follows is made for its side effect, the building of the name index, and its result
// is ignored.
void ClassDefinitions::rebuildNameIndex(bool saveToo) {
    if (!m_list) return;
    DefinitionList rebuilt(*m_list);
    *m_list = rebuilt;
    (void)m_list->findByName({}, false);
    if (saveToo) save(true);
}

// Moves are gathered first because setConnected() deletes and loads rows of the list being walked.
// A number that the map gives as 0 or as itself stays as it is.
void ClassDefinitions::translateConnections(ItemNumberMap& map) {
    std::vector<std::pair<ClassNumber, ClassNumber>> moves;
    for (int position = 0; auto number = nextConnection(position);) {
        const int32_t mapped = map.lookup(static_cast<int32_t>(*number));
        if (mapped != 0 && mapped != static_cast<int32_t>(*number) && moves.size() < kMaxConnections)
            moves.emplace_back(*number, static_cast<ClassNumber>(mapped));
        // In Collect mode each connected number is also entered in the map, with 0 as its target.
        // The look-up comes first, so it sees the map as it was before this entry.
        if (map.mode() == ItemNumberMap::Mode::Collect) map.set(static_cast<int32_t>(*number), 0);
    }
    // All old numbers leave before a new one is added, which keeps swaps whole and makes room in a
    // full list. With 5 to 7 and 7 to 5, going pair by pair would find 7 already present, then
    // remove it, and end with 5 alone.
    for (const auto& [from, to] : moves) (void)setConnected(from, false);
    for (const auto& [from, to] : moves) (void)setConnected(to, true);
}

// Definitions.

int ClassDefinitions::count() const {
    return m_list ? m_list->count() : 0;
}

bool ClassDefinitions::select(int number) {
    // Cleared before the tests, so a refused number leaves no definition current instead of the
    // earlier one.
    m_current = 0;
    if (!m_list || number < 1 || number > kMaxNumber) return false;
    if (number > m_list->count()) {
        m_list->setName(number, {});
        changed();
    }
    m_current = number;
    return true;
}

bool ClassDefinitions::selectByName(std::string_view name, bool map) {
    m_current = 0;
    if (!m_list) return false;
    const std::string sought = mapped(std::string(name), inboundMap(), map);
    // Whether case matters depends on the library, which may be null for a view of its own data. A
    // result of 0 means not found and leaves none current.
    m_current = m_list->findByName(sought, libraryFieldNamesIgnoreCase(m_library));
    return m_current != 0;
}

// Zero stands before the first and after the last definition, so a loop can start with none
// current and run until false. With three definitions the numbers go 0, 1, 2, 3, 0; previous()
// goes the other way, from 0 to 3.
bool ClassDefinitions::next() {
    m_current = m_current < count() ? m_current + 1 : 0;
    return m_current != 0;
}

bool ClassDefinitions::previous() {
    m_current = m_current == 0 ? count() : m_current - 1;
    return m_current != 0;
}

// The row is compared as well, because views of their own data can share the same library pointer
// and the class number 0.
bool ClassDefinitions::sameDefinition(const ClassDefinitions& other) const {
    return m_library == other.m_library && m_number == other.m_number && m_row == other.m_row &&
           m_current == other.m_current;
}

std::string ClassDefinitions::getName(bool map) const {
    if (!m_list || m_current == 0) return {};
    return mapped(std::string(m_list->getName(m_current).view()), outboundMap(), map);
}

void ClassDefinitions::setName(std::string_view name, bool map) {
    if (!m_list || m_current == 0) return;
    m_list->setName(m_current, mapped(std::string(name), inboundMap(), map));
    changed();
}

std::string ClassDefinitions::getDescription(bool map) const {
    if (!m_list || m_current == 0) return {};
    return mapped(std::string(m_list->getDescription(m_current).view()), outboundMap(), map);
}

void ClassDefinitions::setDescription(std::string_view description, bool map) {
    if (!m_list || m_current == 0) return;
    m_list->setDescription(m_current, mapped(std::string(description), inboundMap(), map));
    changed();
}

FieldType ClassDefinitions::getType() const {
    FieldType field;
    if (!m_list || m_current == 0) return field;
    field.type = m_list->getType(m_current);
    constexpr int16_t kLastOldTextType = 19;
    // Type numbers up to 19 are all reported as Character. The stored type is not touched, but
    // passing the result to setType() stores Character.
    if (static_cast<int16_t>(field.type.type) <= kLastOldTextType) field.type.type = DataType::Character;
    // A Sequence field counts as indexed without a look at the index list, and its key length
    // stays 0.
    if (field.type.type == DataType::Sequence) {
        field.indexed = true;
        return field;
    }
    if (const int index = m_list->findIndexForField(m_current); index != 0) {
        field.indexed = true;
        field.keyLength = m_list->firstIndexComponent(index).keyLength;
    }
    return field;
}

void ClassDefinitions::setType(const FieldType& field) {
    if (!m_list || m_current == 0) return;
    m_list->setType(m_current, field.type);
    const int index = m_list->findIndexForField(m_current);
    if (field.indexed && field.type.type != DataType::Sequence) {
        // An index that already begins with the field is reused under its number, and any further
        // components it had are lost. Otherwise the new one goes behind the last: with two indexes
        // it becomes number 3.
        const int target = index != 0 ? index : m_list->indexCount() + 1;
        m_list->setSingleFieldIndex(target, {.field = static_cast<uint16_t>(m_current), .keyLength = field.keyLength},
                                    0);
    } else if (index != 0) {
        m_list->deleteIndex(index);
    }
    changed();
}

ClassDefinitions::FieldOptions ClassDefinitions::getFieldOptions() const {
    if (!m_list || m_current == 0) return {};
    const int32_t word = m_list->getCount(m_current);
    return {(word & kFirstOptionBit) != 0, (word & kSecondOptionClear) == 0};
}

void ClassDefinitions::setFieldOptions(FieldOptions options) {
    if (!m_list || m_current == 0) return;
    // Both options on gives 2, both off gives 1, only the first gives 3 and only the second gives
    // 0.
    m_list->setCount(m_current, (options.second ? 0 : kSecondOptionClear) + (options.first ? kFirstOptionBit : 0));
    changed();
}

uint32_t ClassDefinitions::getFlags() const {
    return m_list && m_current != 0 ? m_list->getFlags(m_current) : 0;
}

void ClassDefinitions::setFlags(uint32_t flags) {
    if (!m_list || m_current == 0) return;
    m_list->setFlags(m_current, flags);
    changed();
}

void ClassDefinitions::deleteCurrent() {
    if (!m_list || m_current == 0) return;
    m_list->deleteDefinition(m_current);
    changed();
}

int ClassDefinitions::indexOfField(int field) const {
    if (!m_list) return 0;
    return m_list->findIndexForField(field == 0 ? m_current : field);
}

void ClassDefinitions::setDefinitions(const DefinitionList& definitions) {
    if (!m_row) return;
    Value stored;
    stored.setDefinitionList(std::make_unique<DefinitionList>(definitions));
    m_row->setCell(root_column::kDefinitions, std::move(stored));
    // Marking comes before bind(), which replaces the pointer to the old list; that list went with
    // the old cell value.
    changed();
    bind();
}

DefinitionList ClassDefinitions::definitionsWithConnections() {
    DefinitionList list(*m_list);
    list.clearConnectionNames();
    for (int position = 0; auto number = nextConnection(position);) {
        // Numbers that are not accepted and classes without a name are passed over, so the copy
        // can hold fewer names than the class has connections.
        if (!file_class_number::isAccepted(*number)) continue;
        const auto [owner, ownerNumber] = resolveFileClassOwner(*m_library, *number);
        const CountedString name = owner->className(ownerNumber);
        if (!name.view().empty()) list.addConnectionName(name.view(), true, true);
    }
    return list;
}

// Indexes.

int ClassDefinitions::indexCount() const {
    return m_list ? m_list->indexCount() : 0;
}

bool ClassDefinitions::selectIndex(int number) {
    m_currentIndex = 0;
    if (!m_list || number < 1 || number > kMaxNumber) return false;
    // As with select(), a number past the end creates an unnamed index there and marks the
    // definitions as changed. save() trims definitions only, so such an index stays.
    if (number > m_list->indexCount()) {
        m_list->setIndexName(number, {});
        changed();
    }
    m_currentIndex = number;
    return true;
}

std::string ClassDefinitions::getIndexName() const {
    return m_list && m_currentIndex ? std::string(m_list->getIndexName(m_currentIndex).view()) : std::string();
}

void ClassDefinitions::setIndexName(std::string_view name, bool map) {
    if (!m_list || m_currentIndex == 0) return;
    m_list->setIndexName(m_currentIndex, mapped(std::string(name), inboundMap(), map));
    changed();
}

std::string ClassDefinitions::getIndexDescription() const {
    return m_list && m_currentIndex ? std::string(m_list->getIndexDescription(m_currentIndex).view()) : std::string();
}

void ClassDefinitions::setIndexDescription(std::string_view description, bool map) {
    if (!m_list || m_currentIndex == 0) return;
    m_list->setIndexDescription(m_currentIndex, mapped(std::string(description), inboundMap(), map));
    changed();
}

int ClassDefinitions::indexFieldCount() const {
    return m_list && m_currentIndex ? m_list->indexComponentCount(m_currentIndex) : 0;
}

uint8_t ClassDefinitions::indexFlag() const {
    return m_list && m_currentIndex ? m_list->indexOption(m_currentIndex) : 0;
}

void ClassDefinitions::setIndexFlag(uint8_t flag) {
    if (!m_list || m_currentIndex == 0) return;
    m_list->setIndexOption(m_currentIndex, flag);
    changed();
}

IndexComponent ClassDefinitions::getIndexComponent(int k) const {
    return m_list && m_currentIndex ? m_list->getIndexComponent(m_currentIndex, k) : IndexComponent();
}

void ClassDefinitions::setIndexComponent(int k, const IndexComponent& component) {
    if (!m_list || m_currentIndex == 0) return;
    IndexComponent stored = component;
    // flagB is cleared in a copy, so it is never stored from here and the caller's component keeps
    // it.
    stored.flagB = false;
    m_list->setIndexComponent(m_currentIndex, k, stored);
    changed();
}

void ClassDefinitions::deleteIndex() {
    if (!m_list || m_currentIndex == 0) return;
    m_list->deleteIndex(m_currentIndex);
    m_currentIndex = 0;
    changed();
}

void ClassDefinitions::deleteIndexComponent(int k) {
    if (!m_list || m_currentIndex == 0) return;
    m_list->deleteIndexComponent(m_currentIndex, k);
    changed();
}

// Settings and connections.

RowValue* ClassDefinitions::settings() {
    Value* cell = m_row ? m_row->cellValue(root_column::kProperties) : nullptr;
    return cell ? &cell->getRow() : nullptr;
}

int ClassDefinitions::settingsInt(int column) {
    RowValue* row = settings();
    return row ? row->getCellInt(column) : 0;
}

void ClassDefinitions::setSettingsInt(int column, int32_t value) {
    RowValue* row = settings();
    // Writing the value already held returns early and leaves no change mark. Otherwise the root
    // column is marked too, since the cell lies in the nested row.
    if (!row || row->getCellInt(column) == value) return;
    row->setCellInt(column, value);
    m_row->markColumnChanged(root_column::kProperties);
}

int32_t ClassDefinitions::mode() {
    return settingsInt(settings_column::kMode);
}

void ClassDefinitions::setMode(int32_t mode) {
    setSettingsInt(settings_column::kMode, mode);
}

int32_t ClassDefinitions::expectedRecords() {
    return settingsInt(settings_column::kExpectedRecords);
}

void ClassDefinitions::setExpectedRecords(int32_t count) {
    setSettingsInt(settings_column::kExpectedRecords, count);
}

uint16_t ClassDefinitions::slotMask() {
    return static_cast<uint16_t>(settingsInt(settings_column::kSlotMask));
}

void ClassDefinitions::setSlotMask(uint16_t mask) {
    setSettingsInt(settings_column::kSlotMask, mask);
}

uint32_t ClassDefinitions::classWord() const {
    return m_list ? m_list->classWord() : 0;
}

void ClassDefinitions::setClassWord(uint32_t word) {
    if (!m_list) return;
    m_list->setClassWord(word);
    changed();
}

Value ClassDefinitions::modeConstant() {
    Value value;
    value.setConstantOrInt(kModeConstants, mode());
    return value;
}

bool ClassDefinitions::setModeConstant(const Value& value) {
    // Plain integers are refused, even one that equals a valid mode; the mode is then left as it
    // was.
    if (value.type() != DataType::Constant) return false;
    const std::optional<int32_t> number = value.constantValue(kModeConstants);
    if (!number) return false;
    setMode(*number);
    return true;
}

// For writers only: it gives a list without columns its column definitions. Readers go through
// nextConnection(), which leaves the list alone.
ListValue* ClassDefinitions::connections() {
    RowValue* row = settings();
    Value* cell = row ? row->cellValue(settings_column::kConnections) : nullptr;
    if (!cell) return nullptr;
    ListValue& list = cell->getList();
    if (list.columnCount() == 0) list.setDefinitions(std::make_unique<DefinitionList>(connectionColumns()), true);
    return &list;
}

bool ClassDefinitions::isConnected(ClassNumber number) {
    for (int position = 0; auto connected = nextConnection(position);)
        if (*connected == number) return true;
    return false;
}

bool ClassDefinitions::setConnected(ClassNumber number, bool add) {
    ListValue* list = connections();
    if (!list || list->rowCount() > kMaxConnections) return false;
    int found = 0;
    for (int position = 0; auto connected = nextConnection(position);)
        if (*connected == number) found = position;
    // Adding a number that is present, or removing one that is absent, succeeds without a change
    // mark.
    if (add == (found != 0)) return true;
    if (!add) {
        (void)list->deleteRow(found);
    } else {
        // The data file keeps twelve connections; a thirteenth would be dropped without a word.
        if (list->rowCount() >= kMaxConnections) return false;
        if (list->appendRow() != ErrorCode::None) return false;
        // The stored reference names the connected class by number within this library's scope; a
        // view without a library stores it with an empty scope.
        const ItemScope scope = m_library ? makeScopeRef(m_library, static_cast<int32_t>(m_number)) : ItemScope();
        list->loadRow(list->rowCount(), true);
        list->setCellFromItem(kConnectionItem, ItemRef(scope, static_cast<int32_t>(number), 0));
    }
    list->loadRow(ListValue::kNoRow);
    // The marks go on both levels, the connections column of the settings row and the settings
    // column of the root row.
    if (RowValue* row = settings()) row->markColumnChanged(settings_column::kConnections);
    m_row->markColumnChanged(root_column::kProperties);
    return true;
}

// Rows count from 1, so position 0 yields the first row and `position` then names the row just
// returned. Past the end it goes back to 0, ready for another walk. The row stays loaded in the
// list, which is why setConnected() unloads it when done.
std::optional<ClassNumber> ClassDefinitions::nextConnection(int& position) {
    // Reading makes no list of connections where the class has none yet, which would change the class.
    RowValue* row = settings();
    const Value* cell = row ? row->cellValue(settings_column::kConnections) : nullptr;
    ListValue* list = cell ? cell->heldList() : nullptr;
    if (!list || list->columnCount() == 0 || position >= list->rowCount()) {
        position = 0;
        return std::nullopt;
    }
    ++position;
    list->loadRow(position);
    const ItemRef item = list->getCellItemRef(kConnectionItem, {});
    return static_cast<ClassNumber>(item.groupCode());
}

// The size of a data file for the class's records.

namespace {

constexpr int32_t kRecordBase = 5;
constexpr int32_t kIndexBlocks = 3;
constexpr int32_t kConnectionBytes = 4;
constexpr int32_t kConnectionKey = 12;
constexpr int32_t kKeyOverhead = 8;
constexpr int32_t kMaxKey = 75;
constexpr int32_t kShortText = 64000;
constexpr int32_t kTextOverhead = 3;
constexpr int32_t kLongText = 64006;
constexpr double kSizeLimit = 1e9;
constexpr int64_t kRounding = 1000;
constexpr int32_t kBlockBytes = 512;
constexpr int32_t kBlockPayload = 506;

// `entryBytes` must lie between 1 and 510, or the divisor becomes zero. For 1000 entries of 12
// bytes, 42 fit in a block, so 13000 / 336 gives 38, and one is added: 39.
int64_t indexBlocks(int64_t entries, int32_t entryBytes) {
    constexpr int64_t kEntryWeight = 13;
    constexpr int64_t kBlockRoom = 510;
    constexpr int64_t kWeightBits = 8;
    return entries * kEntryWeight / ((kBlockRoom / entryBytes) * kWeightBits) + 1;
}

int64_t roundedSize(double bytes) {
    // The limit is applied while the value is still a double, so a huge estimate cannot overflow
    // the conversion. A result of 20552 is then rounded up to 21000.
    const auto whole = static_cast<int64_t>(std::min(bytes, kSizeLimit));
    return (whole + kRounding - 1) / kRounding * kRounding;
}

bool isVariablePart(DataType type) {
    const auto code = static_cast<int16_t>(type);
    constexpr int16_t kFirstBlock = 27, kLastBlock = 30;
    return type == DataType::Character || (code >= kFirstBlock && code <= kLastBlock) || type == DataType::Block36 ||
           type == DataType::Block37;
}

bool isTextual(DataType type) {
    return type == DataType::Character || static_cast<int16_t>(type) < static_cast<int16_t>(DataType::Character);
}

}  // namespace

FileSizeEstimate ClassDefinitions::estimateFileSize(int32_t records) {
    const int64_t records64 = records != 0 ? records : expectedRecords();
    int64_t base = kRecordBase;
    int64_t blocks = kIndexBlocks;
    int64_t variable = 0;
    if (m_list) {
        for (int i = 0; i < m_list->connectionCount(); ++i) {
            base += kConnectionBytes;
            blocks += indexBlocks(records64, kConnectionKey);
        }
    }
    // getType() reads the current definition, so the loop moves m_current and has to put it back
    // afterwards.
    const int kept = m_current;
    for (int n = 1; n <= count(); ++n) {
        m_current = n;
        const FieldType field = getType();
        const DataType type = field.type.type;
        int32_t fixed = storedSizeOfType(field.type);
        if (isVariablePart(type)) {
            // A variable part counts one byte in the shortest record, and its full length only in
            // the longest. Text of length 30 adds 33 there; a Binary, or a length above 64000,
            // adds the flat 64006.
            fixed = 1;
            const bool text = type != DataType::Binary && field.type.length <= kShortText;
            variable += text ? field.type.length + kTextOverhead : kLongText;
        }
        if (field.indexed && type != DataType::Sequence) {
            // A textual field with a key length uses that, others their whole type length, with 75
            // as the ceiling. A length of 0 adds no index blocks. A 10-byte key makes entries of
            // 18 bytes.
            const int32_t key =
                std::min(isTextual(type) && field.keyLength > 0 ? field.keyLength : field.type.length, kMaxKey);
            if (key > 0) blocks += indexBlocks(records64, key + kKeyOverhead);
        }
        base += fixed;
    }
    m_current = kept;
    blocks += indexBlocks(records64, kKeyOverhead);
    FileSizeEstimate estimate;
    // Rounds up to an even length: 5 becomes 6, and 6 stays 6.
    const auto even = [](int64_t length) { return static_cast<int32_t>((length + 1) / 2 * 2); };
    estimate.shortestRecord = even(base);
    estimate.longestRecord = even(base + variable);
    constexpr double kLowSpread = 1.1, kHighSpread = 1.4, kLowIndex = 0.9, kHighIndex = 1.1;
    // With 1000 records and no fields or connections, the record is 6 bytes and there are 29 index
    // blocks. The lower size is (7105 / 506 + 26.1) * 512, about 20552, which becomes 21000.
    const auto size = [&](int32_t record, double spread, double indexShare) {
        return ((static_cast<double>(records64) * record * spread + kBlockPayload - 1) / kBlockPayload +
                static_cast<double>(blocks) * indexShare) *
               kBlockBytes;
    };
    estimate.lower = roundedSize(size(estimate.shortestRecord, kLowSpread, kLowIndex));
    estimate.upper = roundedSize(size(estimate.longestRecord, kHighSpread, kHighIndex));
    return estimate;
}

}  // namespace pardo
