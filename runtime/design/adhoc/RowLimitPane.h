#pragma once

#include <cstdint>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/builtin/searchlines/SearchLineEditor.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

/// Window 7404: the largest number of rows that a report document's query returns, kept in its settings row;
/// 100,000 when the query has none. The number is checked as it is typed and written when the pane is accepted.
class RowLimitPane final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 7404;
    static constexpr int32_t kTemplate = 2230;
    static constexpr int32_t kLimit = 1;
    static constexpr int32_t kDefaultLimit = 100'000;
    static constexpr int32_t kHighestLimit = 100'000'000;

    RowLimitPane(const BuiltInWindowRow& row, Library* library, ClassNumber queryClass);

    int32_t rowLimit() const { return m_rowLimit; }
    ClassNumber queryClass() const { return m_queryClass; }

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    bool takeLimit();

    ClassNumber m_queryClass;
    int32_t m_rowLimit = kDefaultLimit;
};

/// Opens the pane on the query class of the library.
void openRowLimitPane(Library& library, ClassNumber queryClass);

}  // namespace pardo
