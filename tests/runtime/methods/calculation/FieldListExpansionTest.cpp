#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "CalculationNames.h"
#include "runtime/datafiles/client/ClassLibraries.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/methods/calculation/FieldListExpansion.h"

namespace pardo::test {
namespace {

using Entry = std::tuple<int32_t, int16_t, int32_t>;  // group, item, modifier
constexpr int32_t kCust = CalculationNames::kFileClass;
constexpr int32_t kA = item_group::kClassVariables;

/// The file class CUST: NAME, CITY, ZIP, an unnamed field, PHONE and FAX.
class Expansion : public CalculationTest, public ClassLibraries {
protected:
    Expansion() {
        startRecordContexts();
        EXPECT_EQ(dataClient().setClassName(scope, kCust, "CUST"), DataFileError::None);
    }
    ~Expansion() override { stopRecordContexts(); }

    std::unique_ptr<DefinitionList> classDefinitionsFromLibrary(Library*, ClassCode code) override {
        if (code != kCust) return nullptr;
        auto fields = std::make_unique<DefinitionList>();
        int n = 0;
        for (const std::string_view name : {"NAME", "CITY", "ZIP", "", "PHONE", "FAX"}) fields->setName(++n, name);
        return fields;
    }

    std::vector<Entry> expand(uint8_t kind, std::string_view text, bool allItems = false, bool duplicates = false) {
        const std::string stored = tokenize(kind, text);
        std::vector<FieldListEntry> entries;
        expandFieldListParameter(scope, asBytes(stored), entries, allItems, duplicates);
        std::vector<Entry> flat;
        for (const FieldListEntry& entry : entries)
            flat.emplace_back(entry.item.groupCode(), entry.item.itemNumber(), entry.modifier);
        return flat;
    }

    Service<ClassLibraries>::Scope classesInstalled{*this};
};

constexpr uint8_t kFields = kindByte(ParameterKind::FieldList);

TEST_F(Expansion, ANameGivenAgainMovesToTheEndUnlessDuplicatesAreKept) {
    EXPECT_EQ(expand(kFields, "a,b,a"), (std::vector<Entry>{{kA, 2, 0}, {kA, 1, 0}}));
    EXPECT_EQ(expand(kFields, "a,b,a", false, true), (std::vector<Entry>{{kA, 1, 0}, {kA, 2, 0}, {kA, 1, 0}}));
}

TEST_F(Expansion, RangesGiveTheNamedFieldsBetweenTheirEnds) {
    EXPECT_EQ(expand(kFields, "CUST.NAME..CUST.FAX"),
              (std::vector<Entry>{{kCust, 1, 0}, {kCust, 2, 0}, {kCust, 3, 0}, {kCust, 5, 0}, {kCust, 6, 0}}));
    EXPECT_EQ(expand(kFields, "CUST.ZIP..CUST.FAX", true),
              (std::vector<Entry>{{kCust, 3, 0}, {kCust, 4, 0}, {kCust, 5, 0}, {kCust, 6, 0}}));
    EXPECT_EQ(expand(kFields, "CUST.ZIP../4"), (std::vector<Entry>{{kCust, 3, 4}, {kCust, 5, 4}, {kCust, 6, 4}}));
    EXPECT_EQ(expand(kFields, "..,CUST.CITY"), (std::vector<Entry>{{kCust, 2, 0}}));
}

TEST_F(Expansion, AnExclusionTakesOutTheFirstEntryBeforeIt) {
    EXPECT_EQ(expand(kFields, "-a,a"), (std::vector<Entry>{{kA, 1, 0}}));
    EXPECT_EQ(expand(kFields, "a,b,-a"), (std::vector<Entry>{{kA, 2, 0}}));
    EXPECT_EQ(expand(kFields, "a,b,a,-a", false, true), (std::vector<Entry>{{kA, 2, 0}, {kA, 1, 0}}));
}

TEST_F(Expansion, WordsAndModifiersComeThrough) {
    EXPECT_EQ(expand(kindByte(ParameterKind::WordFieldList), "'and',a/Q"),
              (std::vector<Entry>{{122, 3, 0}, {kA, 1, FieldListEntry::kQuery}}));
    EXPECT_EQ(expand(kindByte(ParameterKind::NamedFieldList), "a/N,b/NN"),
              (std::vector<Entry>{{kA, 1, FieldListEntry::kNames}, {kA, 2, FieldListEntry::kNamesDescending}}));
}

}  // namespace
}  // namespace pardo::test

namespace pardo::test {
namespace {

TEST_F(Expansion, AGroupGivenByNameGivesItsNamedFields) {
    EXPECT_EQ(expand(kFields, "$grp,-CUST.CITY"),
              (std::vector<Entry>{{kCust, 1, 0}, {kCust, 3, 0}, {kCust, 5, 0}, {kCust, 6, 0}}));
}

TEST_F(Expansion, AnObjectThatIsNoVariableOrFieldStaysInTheListAsItIs) {
    // A live object names no group or item number, so it reads as group 0.
    EXPECT_EQ(expand(kFields, "a,$obj/4,b"), (std::vector<Entry>{{kA, 1, 0}, {0, 0, 4}, {kA, 2, 0}}));
    const std::string stored = tokenize(kFields, "$obj");
    std::vector<FieldListEntry> entries;
    expandFieldListParameter(scope, asBytes(stored), entries, false, false);
    ASSERT_EQ(entries.size(), 1U);
    ASSERT_TRUE(entries[0].item.hasLiveObject());
    EXPECT_EQ(entries[0].item.liveObject()->pathText().view(), "$obj");
}

}  // namespace
}  // namespace pardo::test
