#pragma once

#include <memory>

#include "runtime/notation/NotationItem.h"
#include "runtime/notation/live/LiveToolbars.h"

namespace pardo::paths {

/// The runtime options' group of docks, a dock's group of toolbars and a toolbar's group of controls.
inline constexpr int16_t kDocksGroup = 653;
inline constexpr int16_t kToolbarsGroup = 211;
inline constexpr int16_t kControlsGroup = 234;

/// One of the docks along the main window, by its position 1 to 4.
class DockItem final : public NotationItem {
public:
    explicit DockItem(int32_t position, int16_t propertyCode = property::kNone);
    int32_t position() const { return m_position; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<DockItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    void answerToolbarsGroup(Request request, const CallRecord& call, Value& result);

    int32_t m_position;
};

/// A toolbar in a dock or a floating frame. It keeps the frame and the toolbar's number there and finds the
/// toolbar again on each request, so once either has gone it answers as none.
class DockedToolbarItem final : public NotationItem {
public:
    explicit DockedToolbarItem(const ToolbarPlace& place, int16_t propertyCode = property::kNone);
    const ToolbarPlace& place() const { return m_place; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<DockedToolbarItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    void answerControlsGroup(Request request, const CallRecord& call, Value& result);
    /// The toolbar while its frame holds it; the place forgets both once it does not.
    bool isLive();

    ToolbarPlace m_place;
};

/// A control of a docked or floating toolbar, by its number in the toolbar.
class ToolbarControlItem final : public NotationItem {
public:
    ToolbarControlItem(const ToolbarPlace& toolbar, int32_t control, int16_t propertyCode = property::kNone);
    const ToolbarPlace& toolbar() const { return m_toolbar; }
    int32_t control() const { return m_control; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<ToolbarControlItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    ToolbarPlace m_toolbar;
    int32_t m_control;
};

/// A dock below the runtime options' group of docks.
std::unique_ptr<NotationItem> makeDockItem(int32_t position);
/// A toolbar below its dock's group of toolbars.
std::unique_ptr<NotationItem> makeDockedToolbarItem(const ToolbarPlace& place);
/// A control below its toolbar's group of controls.
std::unique_ptr<NotationItem> makeToolbarControlItem(const ToolbarPlace& toolbar, int32_t control);

/// Answers the methods of the runtime options' group of docks.
void answerDocksGroup(NotationItem& options, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
