/*
 * Applies the same seeded random changes to a list and to a vector, then compares them row by row.
 * The linked list is given only the id of each new row, so it has to follow deletions, moves,
 * swaps and sorting through the list that owns it. The test fills 5000 rows, then twice changes,
 * compares, sorts, shortens, saves and reloads the list.
 */
#include <algorithm>
#include <random>

#include "Support.h"

namespace pardo {
namespace {

constexpr int32_t kLongestText = 255;
enum Column { Id = 1, Group, Text };

struct ModelRow {
    int32_t id = 0;
    int32_t group = 0;
    std::string text;
    bool selected = false;

    bool operator==(const ModelRow&) const = default;
};

/// Makes the same random changes to a list, which has a linked list of its ids, and to a vector.
class ListModel : public RuntimeTest, public ::testing::WithParamInterface<ListKind> {
protected:
    void insert() {
        int32_t row = random(2) == 0 ? 0 : anyRow();
        // insertRow takes the row by reference and replaces 0 by the new row's number, which the
        // model needs for its own insertion.
        ASSERT_EQ(m_list.insertRow(row), ErrorCode::None);
        m_model.insert(m_model.begin() + row - 1, {.id = ++m_lastId});
        m_list.setCellAt(row, Id, Value::ofInt(m_lastId));
        m_linked.setCellAt(row, 1, Value::ofInt(m_lastId));
        edit(row);
    }

    void edit(int32_t row) {
        ModelRow& model = m_model[row - 1];
        model.text.assign(random(4) == 0 ? random(kLongestText + 1) : random(20), static_cast<char>('a' + random(26)));
        m_list.setCellAt(row, Text, Value::ofText(model.text));
        if (random(2) == 0) m_list.setRowFlag(row, model.selected = !model.selected);
        // Writing through the cell pointer goes around setCellAt, so the list has to find this
        // change by itself before it leaves or saves the row.
        if (random(2) == 0) m_list.cellAt(row, Group, true)->setInt(model.group = random(100000) - 50000);
    }

    void changeAtRandom() {
        const int32_t a = anyRow();
        // b lies between a and the last row, so both iterators are valid as long as the list has a
        // row.
        const int32_t b = std::min(a + random(50), m_list.rowCount());
        const auto first = m_model.begin() + a - 1;
        const auto last = m_model.begin() + b - 1;
        switch (random(8)) {
            case 0: m_model.erase(first), m_list.deleteRow(a); break;
            case 1: std::iter_swap(first, last), m_list.swapRows(a, b); break;
            // If a to b covers rows 1, 2, 3, this case gives 2, 3, 1 and the next one 3, 1, 2.
            case 2: std::rotate(first, first + 1, last + 1), m_list.moveRow(a, b, true); break;
            case 3: std::rotate(first, last, last + 1), m_list.moveRow(b, a, false); break;
            case 4: insert(); break;
            default: edit(a); break;
        }
    }

    void sort() {
        IntegerOrder order({Group, Id});
        ASSERT_EQ(m_list.sortRows(order, false), ErrorCode::None);
        // Ids are unique, so group and id together leave no ties that the two sorts could order
        // differently.
        std::ranges::sort(m_model, {}, [](const ModelRow& row) { return std::pair(row.group, row.id); });
    }

    void expectModel(ListValue& list) {
        ASSERT_EQ(list.rowCount(), std::ssize(m_model));
        ASSERT_EQ(m_linked.rowCount(), list.rowCount());
        for (int32_t row = 1; row <= list.rowCount(); ++row) {
            const ModelRow found{list.copyOfCell(row, Id).getInt(), list.copyOfCell(row, Group).getInt(),
                                 std::string(list.copyOfCell(row, Text).toText()), list.isRowFlagSet(row)};
            ASSERT_EQ(found, m_model[row - 1]) << row;
            ASSERT_EQ(m_linked.copyOfCell(row, 1).getInt(), found.id) << row;
        }
    }

    int32_t random(int32_t limit) { return static_cast<int32_t>(m_random() % limit); }
    // The minimum of 1 keeps random from dividing by zero when the list is empty.
    int32_t anyRow() { return 1 + random(std::max(m_list.rowCount(), 1)); }

    std::mt19937 m_random{7};
    ListValue m_list{GetParam(),
                     definitionsOf({kIntegerColumn, kIntegerColumn, {DataType::Character, 0, kLongestText}})};
    // m_list owns the linked list and has to be declared before this reference.
    ListValue& m_linked = m_list.link(std::make_unique<ListValue>(ListKind::Slots, definitionsOf({kIntegerColumn})));
    std::vector<ModelRow> m_model;
    int32_t m_lastId = 0;
};

TEST_P(ListModel, EditedSortedSavedAndLoadedMatchesAVector) {
    while (m_list.rowCount() < 5000) insert();
    for (const int32_t remaining : {4000, 300}) {
        for (int i = 0; i < 6000; ++i) changeAtRandom();
        expectModel(m_list);
        sort();
        ASSERT_EQ(m_list.setRowCount(remaining), ErrorCode::None);
        m_model.resize(remaining);
        // Row 1 now has changes made just before saving, which the saved form must include.
        edit(1);

        const MemHandle form = m_list.toBinary();
        ListValue loaded;
        ASSERT_EQ(loaded.fromBinary(form.bytes()), ErrorCode::None);
        expectModel(loaded);
        EXPECT_FALSE(loaded.isListChanged());
        EXPECT_TRUE(loaded.toBinary().text() == form.text());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ListModel,
                         ::testing::Values(ListKind::Variable, ListKind::Slots, ListKind::FixedLayout));

}  // namespace
}  // namespace pardo
