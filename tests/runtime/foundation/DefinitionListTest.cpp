/*
 * Builds lists of definitions, stores them with toBinary, loads them with fromBinary and compares
 * either the attributes or the exact bytes. Edits, purges and merges are judged through the joined
 * names, and that helper also asks the name index for each name, so an index left behind by a
 * change shows up in any of these tests. One stored form with an index and a connection serves
 * both the layout test and the damage test. The sorted index is also tested by itself at the end.
 */
#include <fmt/format.h>

#include "Support.h"
#include "runtime/foundation/definitions/ItemNumberMap.h"
#include "runtime/foundation/definitions/SortedKeyIndex.h"

namespace pardo {
namespace {

using Definitions = RuntimeTest;
using OnClash = DefinitionList::OnClash;

// Setting a name one past the end extends the list. An empty name still adds a definition, which
// is how the tests make gaps.
DefinitionList named(std::initializer_list<std::string_view> names) {
    DefinitionList list;
    for (const std::string_view name : names) list.setName(list.count() + 1, name);
    return list;
}

/// The names in order, after checking that the name index finds each.
std::string namesOf(const DefinitionList& list) {
    std::vector<std::string> names;
    for (int n = 1; n <= list.count(); ++n) {
        names.emplace_back(list.getName(n));
        // The search minds case here, so "Total" and "total" can both be in a list and each is
        // found at its own number. An unnamed definition must not be in the index, hence 0. Two
        // equal names would fail this check.
        EXPECT_EQ(list.findByName(names.back(), false), list.isUnnamed(n) ? 0 : n);
    }
    return fmt::format("{}", fmt::join(names, ","));
}

// No definitions; one index on field 258 called "I"; a connection to "AB".
const std::string kIndexAndConnection =
    "81 00 001A 0000001A 00000054 0000005B 0003 00000000 00000007"
    "81 01 0020 00000020 0000003A 00000003 00000001 3B9ACA00 00000000 00000000"
    "00000000 0100E0 020013 8C0A 00050100 010204060100 810149 E0"
    "00000000 024142";

TEST_F(Definitions, EveryAttributeSurvivesBeingStored) {
    DefinitionList written;
    // Naming number 2 in an empty list also creates an unnamed number 1, which is left alone to
    // show the defaults.
    written.setName(2, "Total");
    written.setDescription(2, "The sum");
    written.setType(2, {DataType::Number, 254, 70000});
    // Zero is stored on purpose: a count that was never set reads as 1, so the two must stay
    // distinct in the stored form.
    written.setCount(2, 0);
    written.setLinkedItem(2, FakeVariables::item(4));
    written.setReference(2, {3, -2});
    written.setCalculation(2, {CalculationKind::Tokens, bytesOf("0102")});
    written.setExtraParameter(2, {CalculationKind::ItemReference, bytesOf("03")});
    written.setFlags(2, 0x80000001);
    written.setType(3, {DataType::Binary, 0, 70000});
    written.setFlags(3, 1);
    written.setAccess(3, -4);
    written.setClassAccess(12);

    DefinitionList list;
    ASSERT_EQ(list.fromBinary(written.toBinary().bytes()), ErrorCode::None);
    EXPECT_EQ(namesOf(list), ",Total,");
    // Loading sets many attributes but must not leave the list marked as changed.
    EXPECT_FALSE(list.isChanged());
    EXPECT_EQ(list.getDescription(2), "The sum");
    EXPECT_EQ(list.getType(1), TypeDesc());
    // A length of 70000 does not come back as it was: the number loses it and the binary column
    // reads as 10,000,000.
    EXPECT_EQ(list.getType(2), (TypeDesc{DataType::Number, 254, 0}));
    EXPECT_EQ(list.getType(3).length, 10'000'000);
    // A number past the end is answered with a default and not with an error; the count of 9 below
    // relies on the same rule.
    EXPECT_EQ(list.getType(4).type, DataType::Binary);
    EXPECT_EQ(std::tuple(list.getCount(1), list.getCount(2), list.getCount(9)), std::tuple(1, 0, 1));
    EXPECT_EQ(list.getLinkedItem(2).value().itemNumber(), 4);
    EXPECT_EQ(list.getReference(2), (DefinitionList::Reference{3, -2}));
    EXPECT_EQ(hexOf(list.getCalculation(2).tokens), "01 02");
    EXPECT_EQ(list.getExtraParameter(2).kind, CalculationKind::ItemReference);
    // Flags that were never set read as all ones. The value with the top bit survives, while the 1
    // given to number 3 comes back as 0.
    EXPECT_EQ(std::tuple(list.getFlags(1), list.getFlags(2), list.getFlags(3)), std::tuple(UINT32_MAX, 0x80000001, 0U));
    EXPECT_EQ(std::tuple(list.getAccess(2), list.getAccess(3), list.classAccess()), std::tuple(0, -4, 12));
}

TEST_F(Definitions, IndexesAndConnectionsHaveTheirForm) {
    DefinitionList list;
    // An empty list is just its header of 26 bytes (1A), and the three positions in it all point
    // to its end.
    EXPECT_EQ(hexOf(list.toBinary().bytes()), hex("81 00 001A 0000001A 0000001A 0000001A 0000 00000000 00000000"));
    const IndexComponent component{258, 4, 6, true, false};
    list.setSingleFieldIndex(1, component, 5);
    list.setIndexName(1, "I");
    // A name that is already there is not added twice, and the call with false takes "gone" out
    // again, so the stored form holds "AB" once.
    for (const char* name : {"AB", "gone", "AB"}) list.addConnectionName(name);
    list.addConnectionName("gone", false);
    list.setLastParameter(3);
    list.setClassWord(7);
    EXPECT_EQ(hexOf(list.toBinary().bytes()), hex(kIndexAndConnection));

    ASSERT_EQ(list.fromBinary(bytesOf(kIndexAndConnection)), ErrorCode::None);
    EXPECT_EQ(list.firstIndexComponent(1), component);
    EXPECT_EQ(list.findIndexForField(258), 1);
    EXPECT_EQ(list.connectionNameAt(1), "AB");
    // An index takes at most nine components. One is there already, so eight of these twelve are
    // added and the last four have no effect.
    for (int i = 0; i < 12; ++i) list.appendIndexComponent(1, {9});
    EXPECT_EQ(list.indexComponentCount(1), 9);
    // The components behind a deleted one move up, so deleting position 1 nine times empties the
    // index. Its option, which was 5, then reads as 0.
    for (int i = 0; i < 9; ++i) list.deleteIndexComponent(1, 1);
    EXPECT_TRUE(list.isIndexEmpty(1));
    EXPECT_EQ(list.indexOption(1), 0);

    // This header has only 16 bytes and ends before the place of the class word, which is then
    // taken from the second byte.
    ASSERT_EQ(list.fromBinary(bytesOf("81 09 0010 00000010 00000010 00000010")), ErrorCode::None);
    EXPECT_EQ(list.classWord(), 9U);

    // Only a class with an access value has the longer header, which holds it after the class word.
    DefinitionList accessed;
    accessed.setClassAccess(-2);
    EXPECT_EQ(hexOf(accessed.toBinary().bytes()),
              hex("81 00 001E 0000001E 0000001E 0000001E 0000 00000000 00000000 FFFFFFFE"));
}

TEST_F(Definitions, TheNameIndexFollowsEveryChange) {
    DefinitionList list = named({"INVOICE_NO", "Total", "INVOICE_DATE", "total"});
    // Without regard to case both 2 and 4 match, and the lower number wins.
    EXPECT_EQ(list.findByName("TOTAL", true), 2);
    list.setName(2, "Totals");
    EXPECT_EQ(list.findByName("Total", false), 0);
    list.deleteDefinition(1);
    EXPECT_EQ(namesOf(list), "Totals,INVOICE_DATE,total");
    // The list is its own source and grows from three definitions to five during the copy, so the
    // source must stay readable while room is made. Number 4 comes into being unnamed.
    list.copyDefinition(5, &list, 1);
    // Clearing empties the definition but keeps its number, unlike deleting, which moves the later
    // ones down.
    list.clearDefinition(1);
    EXPECT_EQ(namesOf(list), ",INVOICE_DATE,total,,Totals");
    // The beginning of a name is enough here, so the search after number 3 finds "Totals". With
    // the last argument true, in the next check, a mere beginning no longer matches.
    EXPECT_EQ(list.findNextByName("TOT", 3, true, false), 5);
    EXPECT_EQ(list.findNextByName("TOT", 0, true, true), 0);
    list.copyDefinitionsFrom(named({"Other"}));
    EXPECT_EQ(namesOf(list), "Other");
}

TEST_F(Definitions, PurgingClosesTheGapsAndSaysWhereEachWent) {
    DefinitionList list = named({"A", "B", "", "D"});
    ItemNumberMap used(ItemNumberMap::Mode::CollectInGroup);
    for (const int n : {2, 3, 4, 9}) used.set(n, 1);
    // The map goes in as a record of the numbers in use and comes out as a translation from old to
    // new. "A" goes because it is not marked; number 3 goes although it is marked, because it is
    // unnamed. "B" moves from 2 to 1 and "D" from 4 to 2, and 9, which lies past the end,
    // translates to 0.
    const DefinitionList::Purge purge = list.purgeUnused(used, true);
    EXPECT_TRUE(purge.changed && purge.renumbered);
    EXPECT_EQ(namesOf(list), "B,D");
    EXPECT_EQ(std::tuple(used.lookup(2), used.lookup(3), used.lookup(4), used.lookup(9)), std::tuple(1, 0, 2, 0));
    EXPECT_EQ(used.mode(), ItemNumberMap::Mode::TranslateInGroup);
}

TEST_F(Definitions, MergingSettlesClashes) {
    DefinitionList other = named({"A", "B"});
    other.setDescription(1, "theirs");
    // "A" clashes with "a" because case is ignored. "B" never clashes and takes the empty second
    // place when it can. With Rename, "A1" is taken, so the newcomer becomes "A2" and fills that
    // place, which sends "B" to the end. The place is where the first definition of the other list
    // can now be found.
    const std::tuple<OnClash, std::string_view, int, std::string_view> cases[] = {
        {OnClash::Keep, "a,B,A1", 1, ""},
        {OnClash::Overwrite, "A,B,A1", 1, "theirs"},
        {OnClash::Rename, "a,A2,A1,B", 2, "theirs"},
    };
    for (const auto& [onClash, names, place, description] : cases) {
        DefinitionList list = named({"a", "", "A1"});
        ItemNumberMap places(ItemNumberMap::Mode::Translate);
        list.mergeFrom(other, places, onClash, true);
        EXPECT_EQ(namesOf(list), names);
        EXPECT_EQ(places.lookup(1), place);
        EXPECT_EQ(list.getDescription(place), description);
    }
}

TEST_F(Definitions, TheBuiltInListsDescribeTheOthers) {
    const DefinitionList& columns = DefinitionList::definitionColumns();
    EXPECT_EQ(columns.getName(columns.count()), "RDF12");
    EXPECT_EQ(columns.getType(4), (TypeDesc{DataType::Integer, kShortStorage}));
    EXPECT_EQ(DefinitionList::indexColumns().findByName("rdi3", true), 3);
}

TEST_F(Definitions, DamagedFormsGiveAnErrorOrAUsableList) {
    DefinitionList intact;
    ASSERT_EQ(intact.fromBinary(bytesOf(kIndexAndConnection)), ErrorCode::None);
    // The constant has no definitions, so two are added to give the damage something to hit there
    // as well.
    intact.copyDefinitionsFrom(named({"First", "Second"}));
    forEachDamagedCopy(bytesOf(hexOf(intact.toBinary().bytes())), 3000, [](Bytes damaged) {
        DefinitionList list;
        // There is no early return: a refused form must leave the list empty, and the calls below
        // must work on that empty list just as on a damaged one that was accepted.
        if (list.fromBinary(damaged) != ErrorCode::None) {
            EXPECT_EQ(list.count() + list.indexCount() + list.connectionCount(), 0);
        }
        list.findByName("Second", true);
        list.findIndexForField(258);
        list.deleteDefinition(1);
        list.setName(3, "Third");
        // Whatever was loaded, setting name 3 guarantees at least three definitions, and the
        // result must be storable and loadable again.
        ASSERT_EQ(list.fromBinary(list.toBinary().bytes()), ErrorCode::None);
        EXPECT_EQ(list.getName(3), "Third");
    });
}

TEST(SortedKeyIndex, KeepsEntriesInOrderOfKeyAndNumber) {
    MemHandle block;
    // Keys have a width of two characters: "bcd" is cut to "BC", "a" is filled up with a zero
    // byte, and letters are stored as capitals. The first and last pairs thus become the same
    // entry, which is kept once, leaving three. Equal keys are ordered by number, so 3 comes
    // before 7.
    SortedKeyIndex index(block, 2);
    for (const auto& [name, number] : {std::pair("bcd", 7), {"a", 9}, {"BC", 3}, {"bc", 7}}) {
        index.setKey(name, number);
        index.insertKey();
    }
    EXPECT_EQ(hexOf(block.bytes()), hex("00000003 0001 0000 4100 00000009 4243 00000003 4243 00000007"));
    // The search uses the key set last. Running off the end must not move the position, since
    // previous still steps back from 7 to 3.
    size_t position = index.search().value();
    EXPECT_EQ(index.next(position), 7);
    EXPECT_EQ(index.next(position), std::nullopt);
    EXPECT_EQ(index.previous(position), 3);
    EXPECT_FALSE(SortedKeyIndex::isValidBlock(block.bytes().first(block.size() - 1), 2));
}

}  // namespace
}  // namespace pardo
