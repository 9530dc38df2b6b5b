/*
 * Exercises references to items, which are either plain (scope, group and number) or hold a live
 * object. The objects are one-letter items defined here, and the fixture itself serves as the
 * Notation that turns bytes or text into them. The tests then follow a reference through tokens,
 * comparison, shared ownership, names and storage in a row, and end with the numbered system
 * items.
 */
#include "Support.h"
#include "runtime/foundation/items/SystemItems.h"

namespace pardo {
namespace {

/// An item whose path is one letter. The capitals stand for the variables 1, 2, 3 ...
class LetterItem : public NotationObject {
public:
    explicit LetterItem(char letter) : m_letter(letter) {}

    std::unique_ptr<NotationObject> cloneChain() const override { return std::make_unique<LetterItem>(m_letter); }
    bool isBlank() const override { return false; }
    // Compares paths only, so no cast to the concrete type is needed.
    bool isSame(const NotationObject& other) const override { return objectPath().text() == other.objectPath().text(); }
    std::optional<PlainItem> dataReference(ResolveFlags, const ItemScope& scope) const override {
        // A capital can be reduced to a plain variable, 'C' to number 3, while a small letter has
        // no plain form. The tests choose the case of a letter to pick one or the other.
        if (m_letter > 'Z') return std::nullopt;
        return PlainItem{scope, item_group::kLibraryVariables, static_cast<int16_t>(m_letter - 'A' + 1)};
    }
    // The target is the same for every letter, so a reference made plain through it has number 26.
    std::unique_ptr<NotationObject> targetItem(const ItemScope&) const override {
        return std::make_unique<LetterItem>('Z');
    }
    MemHandle objectPath() const override { return MemHandle(asBytes({&m_letter, 1})); }

private:
    char m_letter;
};

class Items : public RuntimeTest, private Notation {
protected:
    static ItemRef live(char letter) {
        ItemRef reference;
        reference.setObject({}, std::make_unique<LetterItem>(letter));
        return reference;
    }

private:
    Path readObjectPath(const ItemScope&, Bytes bytes) override {
        // Reports one byte as used however long the input is. The caller can then notice text left
        // over, as with "V9" further down.
        return bytes.empty() ? Path() : Path{std::make_unique<LetterItem>(bytes.front()), 1};
    }
    Path parseNotationPath(const ItemScope& scope, std::string_view text, bool, int, TextError&) override {
        return readObjectPath(scope, asBytes(text));
    }

    // Gives the fixture to the service as its Notation, so paths met during a test reach the two
    // overrides above.
    Service<Notation>::Scope m_scope{*this};
};

TEST_F(Items, TokensHaveThreeForms) {
    // Two bytes are enough while group and number are small. Group 128 or number 300 needs the
    // seven-byte form with four bytes of group and two of number. A capital is written as the
    // variable it stands for, and a small letter, which has no plain form, as its path.
    const std::pair<ItemRef, std::string_view> cases[] = {
        {ItemRef({}, 127, 255), "FF FF"},
        {ItemRef({}, 128, 1), "7F 00 00 00 80 00 01"},
        {ItemRef({}, 5, 300), "7F 00 00 00 05 01 2C"},
        {live('B'), "FD 02"},
        {live('x'), "7E 78"},
    };
    for (const auto& [reference, digits] : cases) {
        std::vector<uint8_t> tokens(bytesOf(digits).size());
        // With one byte too few nothing counts as written: the result is 0, not a partial length.
        EXPECT_EQ(reference.writeTokens(MutableBytes(tokens).subspan(1)), 0U);
        EXPECT_EQ(reference.writeTokens(tokens), tokens.size());
        EXPECT_EQ(hexOf(tokens), digits);
        EXPECT_TRUE(ItemRef::fromTokens({}, tokens).sameItem(reference, true)) << digits;
    }
    ItemRef reference;
    EXPECT_EQ(reference.readTokens({}, bytesOf("7F 00 00")), 0U);
    EXPECT_EQ(std::pair(reference.groupCode(), reference.itemNumber()), std::pair(100, int16_t{255}));
    // A byte left over after a complete token makes the whole reference empty.
    EXPECT_TRUE(ItemRef::fromTokens({}, bytesOf("FD 02 00")).isEmpty());
}

TEST_F(Items, SamenessDependsOnTheGroup) {
    const ItemScope otherClass{nullptr, 1, 0};
    const ItemScope otherInstance{nullptr, 0, 1};
    // The two flags are the loose and the strict answer, asked in opposite directions. Numbers do
    // not matter in group 0. The class matters in group 127 but not in 125, and the instance
    // matters in 126 but not in 127. Groups 100 and 101 are the same only loosely.
    const std::tuple<ItemRef, ItemRef, bool, bool> cases[] = {
        {{{}, 101, 5}, {{}, 100, 5}, true, false},
        {{{}, 0, 1}, {{}, 0, 2}, true, true},
        {{{}, 5, 1}, {{}, 5, 2}, false, false},
        {{{}, 127, 1}, {otherClass, 127, 1}, false, false},
        {{{}, 127, 1}, {otherInstance, 127, 1}, true, true},
        {{{}, 126, 1}, {otherInstance, 126, 1}, false, false},
        {live('A'), {otherClass, 125, 1}, true, true},
        {live('a'), {{}, 0, 0}, false, false},
        {live('a'), live('b'), false, false},
    };
    for (const auto& [first, second, same, strictlySame] : cases) {
        EXPECT_EQ(first.sameItem(second), same) << second.groupCode();
        EXPECT_EQ(second.sameItem(first, true), strictlySame) << second.groupCode();
    }
    EXPECT_EQ(scopeOwnerId(makeScopeRef(nullptr, 7)).identifier, 7);
}

TEST_F(Items, OwnedObjectsAreClonedAndBorrowedOnesMayGo) {
    auto owner = std::make_unique<ItemRef>(live('C'));
    const ItemRef clone = *owner;
    ItemRef borrower({}, 5, 6);
    // Passing a reference to an object borrows it, and copying the borrower borrows again. Only
    // ownObject gives the keeper an object of its own, which must happen before the owner goes.
    borrower.setObject({}, *owner->liveObject());
    ItemRef keeper = borrower;
    EXPECT_EQ(keeper.liveObject(), owner->liveObject());
    keeper.ownObject();

    owner.reset();
    EXPECT_EQ(clone.itemNumber(), 3);
    EXPECT_EQ(keeper.itemNumber(), 3);
    // The borrower notices that the object has gone and falls back on the plain numbers it had
    // before, 5 and 6.
    EXPECT_FALSE(borrower.hasLiveObject());
    EXPECT_EQ(borrower.itemNumber(), 6);
}

TEST_F(Items, AnObjectBecomesPlainItselfOrThroughItsTarget) {
    ItemRef reference = live('x');
    // A small letter has no plain form, so without leave to use the target the call fails and must
    // keep the object.
    EXPECT_FALSE(reference.makePlain({}, false));
    EXPECT_FALSE(reference.extendPath({}));
    EXPECT_TRUE(reference.hasLiveObject());
    EXPECT_TRUE(reference.makePlain({}, true));
    EXPECT_EQ(reference.itemNumber(), 26);
    reference = live('B');
    // Changing the group turns the live 'B' into a plain item, which keeps the number 2.
    reference.setGroupCode(7);
    EXPECT_TRUE(reference.sameItem({{}, 7, 2}));
}

TEST_F(Items, NamesComeBeforePaths) {
    ItemRef reference;
    EXPECT_EQ(reference.fromName({}, "V9").code, ErrorCode::None);
    EXPECT_EQ(reference.itemNumber(), 9);
    EXPECT_EQ(reference.fromName({}, "B").code, ErrorCode::None);
    EXPECT_TRUE(!reference.hasLiveObject() && reference.itemNumber() == 2);
    // The last argument skips the names, so "V9" is read as a path. Only the "V" is used, and the
    // error marks the rest, from 1 to 2. The failure also empties the reference.
    const auto error = reference.fromName({}, "V9", true);
    EXPECT_EQ(std::tuple(error.code, error.start, error.end), std::tuple(ErrorCode::UnexpectedText, 1U, 2U));
    EXPECT_TRUE(reference.isEmpty());
}

TEST_F(Items, ObjectsAreStoredAsTheirPaths) {
    Value object;
    object.setObject(std::make_unique<LetterItem>('x'));
    RowValue row;
    row.setCell(1, object);
    row.setCellFromItem(2, FakeVariables::item(4));
    row.saveRow();
    EXPECT_EQ(hexOf(row.packedData()), hex("00 92 01 78 73 7D 04 E0"));
    // After loading, the cell must still refer to variable 4 and not hold its value.
    row.rowLoaded(true);
    EXPECT_EQ(row.getColumnItem(2, {}).itemNumber(), 4);
    EXPECT_EQ(hexOf(row.cellCalculation(2).tokens), "FD 04");
    EXPECT_EQ(row.copyOfCell(1).compare(object), 0);

    Value later;
    later.setObject(std::make_unique<LetterItem>('y'));
    // The order of two objects is not fixed here, only that it is consistent and never calls
    // different paths equal.
    EXPECT_EQ(object.compare(later), -later.compare(object));
    EXPECT_NE(object.compare(later), 0);
    EXPECT_EQ(hexOf(object.calculationCursor().tokens), "7E 78");
}

TEST_F(Items, SystemItemsReadAndLimitTheSettings) {
    const auto text = [](int item) {
        Value value;
        return getSystemItem(item, value) ? std::string(value.toText()) : "not served";
    };
    EXPECT_TRUE(setSystemItem(109, kTextColumn, Value::ofText("Y-M-D")));
    // Settings out of range are accepted but limited: 99 reads back as 20, and the 100 given to
    // item 116 as 0.05. Item 124 can be neither set nor read. The date in item 63 follows the
    // format just set through item 109.
    EXPECT_TRUE(setSystemItem(114, kIntegerColumn, Value::ofText("99")));
    EXPECT_TRUE(setSystemItem(116, {DataType::Number, kFloatingDecimals}, Value::ofInt(100)));
    EXPECT_FALSE(setSystemItem(124, kIntegerColumn, Value::ofInt(1)));
    const std::pair<int, std::string_view> cases[] = {
        {63, "2001-06-15"},         {100, "14:30"},     {109, "Y-M-D"},      {113, "3.141592653589793"}, {114, "20"},
        {116, "0.050000000000000"}, {60, "not served"}, {124, "not served"}, {231, "not served"},
    };
    for (const auto& [item, expected] : cases) EXPECT_EQ(text(item), expected) << item;
}

}  // namespace
}  // namespace pardo
