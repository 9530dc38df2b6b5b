#pragma once

#include <cstdint>
#include <memory>

#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"
#include "runtime/notation/live/WindowItems.h"

namespace pardo {
class GridLayout;
}  // namespace pardo

namespace pardo::paths {

/// One column of a grid field's stored layout: an entry of the column table of the grid's first section (group 485)
/// or of its second (486). It works on a grid of a window class, whose change is written to the library, or on the
/// same grid in an open window, which shows the change at once. The grid is found again by its identifier when the
/// fields are numbered anew, and a column of a window that has closed stays without one.
class GridColumnItem final : public NotationItem {
public:
    /// A column of a grid of a window class.
    GridColumnItem(const ClassRef& ref, int16_t gridNumber, int16_t column, bool firstSection,
                   int16_t propertyCode = property::kNone);
    /// A column of a grid of an open window.
    GridColumnItem(LiveWindow& window, int16_t gridNumber, int16_t column, bool firstSection,
                   int16_t propertyCode = property::kNone);

    /// Whether it is a column of this section of the grid that `other` names, in the same class or window.
    bool isOfSameGrid(const GridColumnItem& other) const;
    int16_t column() const { return m_column; }
    bool isFirstSection() const { return m_firstSection; }
    /// The window class's column, or the open window's while that is live.
    bool isValid() const;

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<GridColumnItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

    /// The stored layout of the column's grid where the item works on it: read, and written back.
    class LayoutAccess {
    public:
        virtual ~LayoutAccess() = default;
        virtual std::optional<GridLayout> read() = 0;
        virtual bool write(const GridLayout& layout) = 0;
        /// The layout is that of a grid of an open window.
        virtual bool isOpenWindow() const = 0;
    };

private:
    /// The item list that the item works on, with its grid current; null when the window has gone, the class is
    /// no longer valid or the grid no longer exists.
    std::unique_ptr<LayoutAccess> openItemList() const;
    bool windowIsLive() const { return m_window.get() != nullptr; }
    /// The grid's number now, found again by its identifier when the recorded number no longer names it; 0 once
    /// it is gone.
    int16_t gridFieldNumber() const;

    /// A new item of the same column below its default parent.
    std::unique_ptr<NotationItem> freshItem() const;
    /// The group of the column's section, as the chain holds it or afresh.
    std::unique_ptr<NotationItem> group() const;
    /// The grid field as an item of its class or its window.
    std::unique_ptr<NotationItem> gridField() const;
    void answerRead(int16_t property, Value& result) const;
    bool assign(int16_t property, int32_t value) const;

    Library* m_library = nullptr;
    ClassNumber m_class = 0;
    mutable int16_t m_grid = 0;
    int32_t m_gridIdentifier = 0;
    int16_t m_column = 0;
    bool m_firstSection = false;
    LiveWindowRef m_window;
};

/// A column of a window class's grid below its default parent: the grid's member item and its group 485 for the
/// first section, 486 for the second.
std::unique_ptr<NotationItem> makeGridColumnItem(const ClassRef& ref, int16_t gridNumber, int16_t column,
                                                 bool firstSection, std::unique_ptr<NotationItem> parent = nullptr,
                                                 int16_t propertyCode = property::kNone);
/// A column of an open window's grid below its default parent: the grid's field item and its group.
std::unique_ptr<NotationItem> makeInstanceGridColumnItem(LiveWindow& window, int16_t gridNumber, int16_t column,
                                                         bool firstSection,
                                                         std::unique_ptr<NotationItem> parent = nullptr,
                                                         int16_t propertyCode = property::kNone);
std::unique_ptr<NotationItem> makeGridColumnsGroup(const ClassRef& ref, int16_t gridNumber, bool firstSection);
std::unique_ptr<NotationItem> makeInstanceGridColumnsGroup(LiveWindow& window, int16_t gridNumber, bool firstSection);

}  // namespace pardo::paths
