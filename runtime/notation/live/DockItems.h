#pragma once

#include <memory>

#include "runtime/notation/NotationItem.h"
#include "runtime/notation/live/LiveObjects.h"
#include "runtime/notation/live/LiveToolbars.h"

namespace pardo::paths {

/// The runtime options' group of docks, a dock's group of toolbars and a toolbar's group of controls.
inline constexpr int16_t kDocksGroup = 653;
inline constexpr int16_t kToolbarsGroup = 211;
inline constexpr int16_t kControlsGroup = 234;
/// An open window's property for the toolbar of its own band.
inline constexpr int16_t kWindowToolbar = 230;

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

/// A toolbar in a dock, a floating frame or an open window's own band. It keeps the frame and the toolbar's number
/// there and finds the toolbar again on each request, so once either has gone it answers as none. A toolbar in a
/// window's band, or none, has the properties of a band: its large buttons and tooltips.
class DockedToolbarItem final : public NotationItem {
public:
    explicit DockedToolbarItem(const ToolbarPlace& place, int16_t propertyCode = property::kNone);
    const ToolbarPlace& place() const { return m_place; }
    bool isInBand() const { return m_band; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<DockedToolbarItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    void answerControlsGroup(Request request, const CallRecord& call, Value& result);
    /// The toolbar while its frame holds it; the place forgets both once it does not.
    bool isLive();
    /// Answers the toolbar's own settings and facts; false for a request that is none of them.
    bool answerAttribute(Request request, const CallRecord& call, Value& result);

    ToolbarPlace m_place;
    bool m_band;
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
/// A toolbar below its dock's group of toolbars, or one of a window's band below its window.
std::unique_ptr<NotationItem> makeDockedToolbarItem(const ToolbarPlace& place);
/// The toolbar of an open window's own band, as the window's property; one without a toolbar when the window has
/// none or has gone.
std::unique_ptr<NotationItem> makeWindowToolbarItem(LiveWindow* window);
/// A control below its toolbar's group of controls.
std::unique_ptr<NotationItem> makeToolbarControlItem(const ToolbarPlace& toolbar, int32_t control);

/// The properties of a class's toolbar and of a window's, for a path whose toolbar is not known before it is used.
std::span<const int16_t> anyToolbarProperties();

/// Answers the methods of the runtime options' group of docks.
void answerDocksGroup(NotationItem& options, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
