#include <algorithm>

#include "runtime/datafiles/DataFileHost.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileLock.h"
#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/datafiles/context/MaintenanceServices.h"
#include "runtime/datafiles/context/StoredParameter.h"
#include "runtime/datafiles/context/VariableMemory.h"
#include "runtime/datafiles/io/FileErrorMessage.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/MappedCase.h"
#include "runtime/foundation/values/TypeTests.h"
#include "tests/runtime/datafiles/support/Shop.h"

namespace pardo {
namespace {

using namespace test;
using enum DataFileError;
using testing::ElementsAre;
using testing::HasSubstr;

class Services : public ShopTest, public DataFileHost, public ApplicationLayer {
protected:
    ~Services() override {
        inboundMap().reset();
        outboundMap().reset();
    }

    /// Outside, "1" and "2" are what "a" and "A" are inside, and the other way round.
    static void exchangeDigitsAndLetters() {
        CharTable table = identityTable();
        std::swap(table['1'], table['a']);
        std::swap(table['2'], table['A']);
        inboundMap().setTable(1, table);
        outboundMap().setTable(1, table);
    }

    void alert(std::string_view message) override { alerts.emplace_back(message); }
    void raiseRuntimeError(DataFileError error) override { raised.push_back(error); }
    std::vector<Library*> openLibraries() override { return {scope.library}; }
    std::string libraryName(const Library* /*library*/) override { return "Shop"; }
    std::vector<ClassEntry> libraryClasses(Library* /*library*/) override {
        return {{kClients, "Clients", true}, {kOrders, "Orders", true}};
    }
    ItemRef currentList() override { return variable(kResults); }

    std::vector<std::string> alerts;
    std::vector<DataFileError> raised;
    Service<DataFileHost>::Scope hostInstalled{*this};
    Service<ApplicationLayer>::Scope applicationInstalled{*this};
};

TEST_F(Services, ResultsAreSettledForCommands) {
    const std::pair<DataFileError, DataFileError> cases[] = {{EndOfRecords, None},
                                                             {UserBreak, UserBreak},
                                                             {DuplicateKey, None},
                                                             {DiskFull, DiskFull},
                                                             {DataFileError{57}, PreparedMessage}};
    for (const auto& [pending, settled] : cases) {
        context().setError(pending);
        EXPECT_EQ(takeDataFileError(Pending), settled);
        EXPECT_FALSE(context().failed());
    }
    EXPECT_THAT(raised, ElementsAre(DuplicateKey));
    EXPECT_THAT(std::string(preparedMessage().text), HasSubstr("57"));
}

TEST_F(Services, SettlingAnErrorDoesNotLetHalfAnOperationThrough) {
    require(context().writeRecord(Write::Insert, client(), Wait::No));
    context().setError(DiskFull);
    takeDataFileError(Pending);
    require(flushDataFileChanges(true));
    EXPECT_EQ(context().recordStatus(client())->recordCount, 0U);
}

TEST_F(Services, SwitchesNestAndShowWhatIsLeftPending) {
    addClient("Ann");
    auto window = std::make_unique<RecordContextOwner>();
    const RecordContextOwner report;
    EXPECT_EQ(RecordContext::current(), &mainRecordContext());
    {
        const RecordContextSwitch toWindow(*window);
        EXPECT_EQ(textOf(client(kClientName)), "Ann");
        context().clearRecord(client());
        {
            const RecordContextSwitch toReport(report);
            context().setError(DiskFull);
        }
        EXPECT_EQ(&context(), window->context());
        const RecordContextSwitch again(report);
        window.reset();
    }
    EXPECT_EQ(&context(), &mainRecordContext());
    EXPECT_EQ(textOf(client(kClientName)), "Ann");
    EXPECT_THAT(alerts, ElementsAre(HasSubstr("full")));

    useSpareRecordContext();
    context().setError(IndexDamaged);
    useMainRecordContext();
    EXPECT_EQ(context().error(), IndexDamaged);
    resetRecordContexts();
    EXPECT_FALSE(context().failed());
}

TEST_F(Services, TextIsTranslatedOnlyOnRequest) {
    exchangeDigitsAndLetters();
    Value value = Value::ofText("b1");
    setItemValue(variable(kText), value);
    EXPECT_EQ(textOf(variable(kText)), "b1");
    setItemValue(variable(kText), value, Translate::Yes);
    EXPECT_EQ(value.textPointer(), "ba");
    getItemValue(variable(kText), DataType::AsStored, kNoSubtype, value, Translate::Yes);
    EXPECT_EQ(value.textPointer(), "b1");
    EXPECT_EQ(textOf(variable(kText)), "ba");

    EXPECT_TRUE(resolveFieldName(scope, "1", Translate::Yes).value().sameItem(order(kAmount)));
    require(setFileClassName(scope, 7, "P1rts", Translate::Yes));
    EXPECT_EQ(findFileClassByName(scope, "PARTS"), 7);
    EXPECT_EQ(getFileClassNameOfGroup(scope, 7, Translate::Yes).view(), "P1rts");
    require(setFileClassName(scope, class_code::kFirstSystemTable, "#Formats", Translate::No));
    EXPECT_EQ(findFileClassByName(scope, "#Formats"), 0);
    EXPECT_EQ(findFileClassByNameAll(scope, "#Formats"), class_code::kFirstSystemTable);

    EXPECT_TRUE(samePString("1b", "2B", true));
    EXPECT_FALSE(samePString("a", "A", true));
}

TEST_F(Services, AStoredParameterIsEvaluatedLater) {
    StoredParameter parameter;
    parameter.set(scope, {CalculationKind::Tokens, calculator.compile("l * 2").bytes()}, DataType::Character, 0);
    set(variable(kLimit), 21);
    Value value;
    parameter.evaluate(context(), value);
    EXPECT_EQ(asText(value.bytes()), "42");
    parameter.release();
    parameter.evaluate(context(), value);
    EXPECT_EQ(value.type(), DataType::Untyped);
}

TEST_F(Services, OpenFilesAreListedAndLockedTogether) {
    const std::filesystem::path second = folder / "Second.df1";
    DataFileHandle* shared = nullptr;
    EXPECT_EQ(openDataFile(shared, second.native()), FileNotFound);
    require(createDataFile(second.native()));
    require(openDataFile(shared, second.native(), {}, {.shared = true}));
    handle->marked = true;
    EXPECT_EQ(nextGlobalContext(nullptr), shared);
    EXPECT_EQ(nextGlobalContext(nullptr, true), handle);
    EXPECT_EQ(nextGlobalContext(handle), nullptr);
    EXPECT_TRUE(dataFileIsNamed(*shared, second.native()));
    EXPECT_FALSE(dataFileIsNamed(*handle, second.native()));

    DataFileLock lock;
    require(lock.lock(nullptr));
    closeDataFile(*handle);
    lock.unlock();
    const Session otherUser(second, {.shared = true});
    EXPECT_EQ(lock.lock(shared), Declined);
}

TEST_F(Services, MaintenanceWorksInTheCurrentContext) {
    addClient("Ann");
    writeOrder({.client = 1, .code = "abc"});
    exchangeDigitsAndLetters();
    require(dataFileDefineClass(*handle, "P1rts", customerDefinitions(), Translate::Yes));
    const uint32_t parts = dataFileFindSlotByName(*handle, "Parts");
    require(dataFileRenameSlot(*handle, parts, "Sp1res", Translate::Yes));
    EXPECT_EQ(dataFileSlotName(*handle, parts).view(), "Spares");
    EXPECT_FALSE(dataFileSlotFlag(*handle, parts));
    EXPECT_TRUE(dataFileSlotFlag(*handle, slot_directory::kClassNumber));
    SlotUsageTable usage{};
    require(dataFileSlotUsage(*handle, usage));
    EXPECT_EQ(dataFileSlotInfo(*handle, usage, parts, Translate::Yes).value().name, "Sp1res");
    EXPECT_EQ(dataFileCheck(*handle, {.slots = {dataFileFindSlotByName(*handle, "Orders"), parts}}), None);
    EXPECT_TRUE(dataFileHasNoOpenProblems(*handle));
    EXPECT_EQ(dataFileRebuildAll(*handle, parts), None);

    EXPECT_EQ(dataFileSegmentCount(*handle), 1);
    EXPECT_TRUE(dataFileCanAddSegment(*handle));
    EXPECT_EQ(dataFileSegmentSize(*handle, 1), handle->dataFile().header().segment(1).size);
    EXPECT_EQ(dataFileSegmentSize(*handle, 2), 0U);
    EXPECT_FALSE(dataFileSegmentFile(*handle, 2).isOpen());
    const std::string name = dataFileSegmentFile(*handle, 1).getName(false);
    std::string translated = name;
    for (char& letter : translated) letter = letter == '1' ? 'a' : letter == 'a' ? '1' : letter;
    EXPECT_EQ(dataFileSegmentName(*handle, 1, false).view(), name);
    EXPECT_EQ(dataFileSegmentName(*handle, 1, false, Translate::Yes).view(), translated);
    EXPECT_TRUE(dataFileSegmentName(*handle, 2, true).view().empty());
}

TEST_F(Services, VariableMemoryListsTheGroupsInUse) {
    set(variable(kText), std::string(200, 'x'));
    set(order(kAmount), 1);
    listVariableMemory();
    ListValue& list = context().itemValuePointer(variable(kResults), false)->getList();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.getRowText(1).view(), "Shop.$libvars");
    EXPECT_GT(list.copyOfCell(1, 2).getInt(), 200);
    EXPECT_EQ(list.getRowText(2).view(), "Shop.Orders.$fields");
}

TEST(TypeTests, GiveSizesAndWidths) {
    using enum DataType;
    const std::tuple<TypeDesc, int32_t, int32_t, bool> cases[] = {{{Character, 0, 253}, 254, 20, true},
                                                                  {{Character, 0, 254}, 259, 20, true},
                                                                  {{Character}, 1, 1, true},
                                                                  {{Boolean}, 1, 3, true},
                                                                  {{Integer, kShortStorage}, 1, 3, true},
                                                                  {{Date, date_format::kTime}, 8, 6, true},
                                                                  {{Object}, 10, 11, true},
                                                                  {{List}, kUnboundedSize, 11, false},
                                                                  {{DataType{15}}, kUnboundedSize, 11, false}};
    for (const auto& [type, size, width, simple] : cases) {
        EXPECT_EQ(std::tuple(storedSizeOfType(type), displayWidthOfType(type, 20), isSimpleType(type.type)),
                  std::tuple(size, width, simple))
            << static_cast<int>(type.type);
    }
    EXPECT_EQ(numericTypeInfo({Number, kFloatingDecimals}), (NumericTypeInfo{true, true, true}));
    EXPECT_EQ(numericTypeInfo({Integer, kShortStorage}), NumericTypeInfo());
    EXPECT_EQ(numericTypeInfo({Date}), std::nullopt);
}

}  // namespace
}  // namespace pardo
