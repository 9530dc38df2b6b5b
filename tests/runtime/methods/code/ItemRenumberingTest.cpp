/*
 * Checks that the item references in calculations, command lines and whole methods follow an
 * ItemNumberMap. The mode of the map decides the outcome: the collecting modes note which numbers
 * occur and leave the input alone, Translate replaces them, and Rewrite gives a result even for an
 * empty map. A calculation is passed as token bytes, and an empty result means that nothing had to
 * change, so callers can keep what they have. Texts and paths need services for names and
 * notation, which the tests concerned install as small local classes before they remap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/methods/calculation/MethodCalculationText.h"
#include "runtime/methods/calculation/MultiPart.h"
#include "runtime/methods/code/ItemRenumbering.h"
#include "runtime/methods/code/MethodCode.h"

namespace pardo {
namespace {

using Mode = ItemNumberMap::Mode;
using Stored = std::vector<uint8_t>;

constexpr uint8_t kCalcKind = kindByte(ParameterKind::Calculation);
constexpr uint8_t kPlus = 1;
/// Field 1 of file class 5 plus field 2 of file class 6, in the short form of their references.
const Stored kSum{128 + 5, 1, kPlus, 128 + 6, 2};

TEST(ItemRenumbering, TranslatesTheGroupsOfFileClasses) {
    struct Case {
        int32_t group, item;
        int32_t newGroup, newItem;
        bool changed;
    };
    ItemNumberMap map(Mode::Translate);
    map.set(5, 7);
    map.set(300, 300);
    const Case cases[] = {
        {5, 2, 7, 2, true},      {300, 1, 300, 1, false},  // mapped to itself
        {6, 3, 100, 240, true},                            // unknown to the map
        {125, 4, 125, 4, false},                           // the runtime's own groups never move
        {100, 9, 100, 9, false}, {5, 0, 5, 0, false},
    };
    // The pair is remapped in place, so each case works on copies. Group 5 becomes 7 and keeps
    // item 2, while group 6, which has no entry, sends the whole pair to 100, 240. Item 0 stays
    // untouched although group 5 is mapped.
    for (const auto& [group, item, newGroup, newItem, changed] : cases) {
        int32_t g = group;
        int32_t i = item;
        EXPECT_EQ(remapItemPair(g, i, map), changed) << group;
        EXPECT_EQ(g, newGroup) << group;
        EXPECT_EQ(i, newItem) << group;
    }
}

TEST(ItemRenumbering, RecordsWithoutChanging) {
    ItemNumberMap groups(Mode::Collect);
    EXPECT_FALSE(remapCalculationItems({}, kCalcKind, kSum, groups));
    EXPECT_NE(groups.lookup(5), 0);
    EXPECT_NE(groups.lookup(6), 0);
    // In kSum the value 1 occurs as an item number and as the operator byte. Its absence here
    // shows that neither is taken for a group.
    EXPECT_EQ(groups.lookup(1), 0);

    // This mode records item numbers within the one group given to the constructor, so the lookup
    // below asks for item 12 and not for the group.
    ItemNumberMap locals(Mode::CollectInGroup, item_group::kLocalVariables);
    int32_t group = item_group::kLocalVariables;
    int32_t item = 12;
    EXPECT_FALSE(remapItemPair(group, item, locals));
    EXPECT_NE(locals.lookup(12), 0);
}

TEST(ItemRenumbering, RewritesTheReferencesOfACalculation) {
    ItemNumberMap map(Mode::Translate);
    map.set(5, 300);
    map.set(6, 8);
    const std::optional<MemHandle> rewritten = remapCalculationItems({}, kCalcKind, kSum, map);
    ASSERT_TRUE(rewritten);
    // 300 is 0x012C, the bytes 0x01, 0x2C behind two zeros. With the leading 127 and the two-byte
    // item number, the long form takes seven bytes where the short form took two. Group 8 still
    // fits the short form as 128 + 8.
    const Stored expected{127, 0, 0, 0x01, 0x2C, 0, 1, kPlus, 128 + 8, 2};  // group 300 needs the long form
    EXPECT_EQ(Stored(rewritten->bytes().begin(), rewritten->bytes().end()), expected);

    ItemNumberMap same(Mode::Translate);
    same.set(5, 5);
    same.set(6, 6);
    // Both groups are found but map to themselves, so no new handle is made.
    EXPECT_FALSE(remapCalculationItems({}, kCalcKind, kSum, same));
}

TEST(ItemRenumbering, ACalculationHeldAsTextIsReadAndShownAgain) {
    /// Names "F<n>" for field 1 of file class n.
    class FieldNames : public ItemNames {
    public:
        CountedString getItemName(const ItemRef& item) override {
            return CountedString("F" + std::to_string(item.groupCode()));
        }
        std::optional<ItemRef> findItemByName(const ItemScope& scope, std::string_view name, NameOptions) override {
            // Anything but an F with at least one more character is no item. This also keeps
            // front() off an empty name and leaves std::stoi some text to convert.
            if (name.size() < 2 || name.front() != 'F') return std::nullopt;
            return ItemRef(scope, std::stoi(std::string(name.substr(1))), 1);
        }
    } names;
    MethodCalculationText text;
    Service<CalculationText>::Scope installedText(text);
    Service<ItemNames>::Scope installedNames(names);
    ItemNumberMap map(Mode::Translate);
    map.set(5, 8);
    map.set(6, 6);
    // The text is read into tokens through findItemByName, group 5 becomes 8, and getItemName then
    // supplies F8. The item number is 1 throughout and does not show in the name.
    EXPECT_EQ(remapTextItems({}, "F5+F6", map), "F8+F6");
    EXPECT_EQ(remapTextItems({}, "F6*2", map), std::nullopt);  // maps to itself
    EXPECT_EQ(remapTextItems({}, "1+", map), std::nullopt);    // no calculation
}

TEST(ItemRenumbering, APartThatGrowsGetsItsNewLength) {
    MemHandle parameter;
    ASSERT_EQ(appendParameterPart(kCalcKind, kSum, parameter), ErrorCode::None);
    ASSERT_EQ(appendParameterPart(kCalcKind, Stored{128 + 6, 2}, parameter), ErrorCode::None);
    constexpr uint8_t kList = kindByte(ParameterKind::CalculationList);
    ItemNumberMap map(Mode::Translate);
    map.set(5, 300);
    map.set(6, 6);

    const std::optional<MemHandle> rewritten = remapCalculationItems({}, kList, parameter.bytes(), map);
    ASSERT_TRUE(rewritten);
    const Bytes bytes = rewritten->bytes();
    ASSERT_EQ(parameterPartCount(bytes), 2);
    const std::optional<ParameterPart> first = findParameterPart(1, bytes);
    const std::optional<ParameterPart> second = findParameterPart(2, bytes);
    ASSERT_TRUE(first && second);
    // The first part grows from 5 to 10 bytes as group 300 takes the long form. The second part is
    // then looked up through the stored lengths, so a stale length would make its offset point
    // into the first part.
    EXPECT_EQ(first->length, kSum.size() + 5);
    EXPECT_EQ(Stored(bytes.begin() + second->offset, bytes.begin() + second->offset + second->length),
              (Stored{128 + 6, 2}));
}

TEST(ItemRenumbering, LinesAndMethodsFollowTheMap) {
    const ItemScope scope{nullptr, 0x100, 0};
    EditableCommandLine line(1);
    line.setValue(ItemRef(scope, 5, 2));
    line.setParameterBytes(0, {kCalcKind, kSum});
    ItemNumberMap map(Mode::Translate);
    map.set(5, 9);
    map.set(6, 6);
    // One call covers the value field and the calculation in parameter 0; both named group 5 and
    // must now name 9.
    EXPECT_TRUE(line.remapItems(scope, map));
    EXPECT_EQ(line.getValue(scope).groupCode(), 9);
    const Parameter main = line.getParameter(0);
    EXPECT_EQ(Stored(main.bytes.begin(), main.bytes.end()), (Stored{128 + 9, 1, kPlus, 128 + 6, 2}));
    // The line now holds group 9. Without this entry the group would be unknown to the map and the
    // second call would report a change.
    map.set(9, 9);
    EXPECT_FALSE(line.remapItems(scope, map));  // now every group maps to itself

    MethodEditBuffer method;
    method.storeLine(1, line);
    ItemNumberMap back(Mode::Translate);
    back.set(9, 5);
    back.set(6, 6);
    EXPECT_TRUE(method.remapItems(scope, back));
    EditableCommandLine stored;
    method.loadLine(1, stored);
    EXPECT_EQ(stored.getValue(scope).groupCode(), 5);
}

TEST(ItemRenumbering, UnusedLocalsAreDroppedAndTheRestCloseUp) {
    const ItemScope scope{nullptr, 0x100, 0};
    // The list is handed over to the method with std::move, so later checks have to go through
    // localDefinitions().
    auto locals = std::make_unique<DefinitionList>();
    for (int n = 1; n <= 3; ++n) locals->setName(n, "LOCAL" + std::to_string(n));
    MethodEditBuffer method;
    ASSERT_EQ(method.setLocalDefinitions(scope, std::move(locals), true), MethodError::None);
    EditableCommandLine line(1);
    line.setValue(ItemRef(scope, item_group::kLocalVariables, 3));
    method.storeLine(1, line);

    method.removeUnusedLocals(scope, true);
    ASSERT_NE(method.localDefinitions(), nullptr);
    EXPECT_EQ(method.localDefinitions()->getName(1).view(), "LOCAL3");
    EXPECT_TRUE(method.localDefinitions()->getName(2).empty());
    EditableCommandLine stored;
    method.loadLine(1, stored);
    EXPECT_EQ(stored.getValue(scope).itemNumber(), 1);
}

/// Paths of one segment, "P" and the number of a file class; the path knows the items it names.
class ClassPaths : public Notation {
public:
    class ClassPath : public NotationObject {
    public:
        explicit ClassPath(int32_t group) : m_group(group) {}
        std::unique_ptr<NotationObject> cloneChain() const override { return std::make_unique<ClassPath>(m_group); }
        bool isBlank() const override { return false; }
        MemHandle objectPath() const override {
            // The group is stored in a single byte, so this form holds groups up to 255.
            const uint8_t bytes[] = {'P', static_cast<uint8_t>(m_group)};
            return MemHandle(bytes);
        }
        std::unique_ptr<NotationObject> remapNotationChain(const ItemScope&, ItemNumberMap& map) const override {
            const int32_t translated = map.lookup(m_group);
            // A null result stands for an unchanged path, both when the map has no number for the
            // group and when it gives the same one.
            if (translated == 0 || translated == m_group) return nullptr;
            return std::make_unique<ClassPath>(translated);
        }

    private:
        int32_t m_group;
    };

    Path readObjectPath(const ItemScope&, Bytes bytes) override {
        if (bytes.size() < 2 || bytes[0] != 'P') return {};
        // The 2 is the number of bytes the path takes up, so that reading can go on behind it. In
        // the calculation below, the operator follows there.
        return {std::make_unique<ClassPath>(bytes[1]), 2};
    }
};

TEST(ItemRenumbering, APathIsRewrittenByTheItemsOnIt) {
    ClassPaths paths;
    Service<Notation>::Scope installed(paths);
    // The byte 126 introduces the path, whose own bytes are P and 5. An ordinary short reference
    // to group 6 follows, so the test also shows that reading resumes at the right byte.
    const Stored calculation{126, 'P', 5, kPlus, 128 + 6, 2};
    ItemNumberMap map(Mode::Translate);
    map.set(5, 9);
    map.set(6, 6);
    const std::optional<MemHandle> rewritten = remapCalculationItems({}, kCalcKind, calculation, map);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(Stored(rewritten->bytes().begin(), rewritten->bytes().end()), (Stored{126, 'P', 9, kPlus, 128 + 6, 2}));

    map.set(5, 5);
    EXPECT_FALSE(remapCalculationItems({}, kCalcKind, calculation, map));
    // The map has no entries, yet a result comes back for the same bytes that gave none under
    // Translate just above.
    ItemNumberMap rewrite(Mode::Rewrite);
    EXPECT_TRUE(remapCalculationItems({}, kCalcKind, calculation, rewrite));
}

}  // namespace
}  // namespace pardo
