#pragma once

#include <cstdint>
#include <optional>

#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/drawing/Region.h"

namespace pardo {

/// The state of one drawing pass: the device context, the visible area and the current clip. A field that draws
/// inside its window shares the window's context through a copy of the window's state, with a clip of its own.
class DrawState {
public:
    explicit DrawState(DeviceContext* context) : m_context(context) {}
    /// Shares the context; the region is copied.
    DrawState(const DrawState& other) = default;
    DrawState& operator=(const DrawState&) = delete;
    virtual ~DrawState();

    [[nodiscard]] DeviceContext* context() const { return m_context; }
    void setContext(DeviceContext* context) {
        if (m_context != nullptr && m_context->clipOwner() == this) m_context->setClipOwner(nullptr);
        m_context = context;
    }

    /// Set when the clip region came with the state and beginning a pass keeps it.
    bool fixedRegion = false;
    Region clipRegion;
    Rect16 area;
    Rect16 clipRect;
    /// The paint's region, within which every clip of the pass stays; none outside a paint.
    std::optional<Region> paintRegion;
    /// Set once something was drawn through the state.
    bool drawn = false;

    /// Makes the region the context's clip for every later drawing call through this state.
    void selectClip(const Region& clip);
    /// Takes a rectangle out of the selected clip.
    void excludeFromClip(const Rect16& rect);
    /// Puts this state's clip on the context, where another state sharing it may have left its own.
    void applyClip();

    /// The clip as a whole, to be put back after the state drew elsewhere for a while.
    struct Clip {
        Rect16 area;
        Rect16 clipRect;
        Region selected;
        bool hasSelected = false;
    };
    [[nodiscard]] Clip saveClip() const { return {area, clipRect, m_selectedClip, m_hasSelectedClip}; }
    void restoreClip(const Clip& clip);

private:
    void forceClip();

    DeviceContext* m_context;
    Region m_selectedClip;
    bool m_hasSelectedClip = false;
};

/// The pass of a window on the window's own shared context, given back when the pass ends.
class WindowDrawState final : public DrawState {
public:
    explicit WindowDrawState(DrawingSurface& window);
    ~WindowDrawState() override;

private:
    DrawingSurface& m_window;
};

/// The pass of a paint, on a context and clipped to the region to be painted.
class RegionDrawState final : public DrawState {
public:
    RegionDrawState(DeviceContext* context, const Region& region);
};

/// A copy of another state that restores the context's drawing state when it ends.
class SavedDrawState final : public DrawState {
public:
    explicit SavedDrawState(const DrawState& other);
    ~SavedDrawState() override;

private:
    int m_savedId = 0;
};

}  // namespace pardo
