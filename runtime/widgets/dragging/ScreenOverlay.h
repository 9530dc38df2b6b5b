#pragma once

#include <vector>

#include "runtime/desktop/windows/WindowManager.h"

namespace pardo {

/// Frames drawn over everything that the screen shows, as on the screen's own surface: each is combined with the
/// composed image by not-exclusive-or when it is presented, so that drawing the same frame twice takes it away.
/// While it holds frames it stands between the window manager and the screen; for the runtime's one thread.
class ScreenOverlay : public ScreenLink {
public:
    struct Frame {
        ScreenRect rect;  ///< in the main window's client coordinates
        int width = 1;
        bool operator==(const Frame&) const = default;
    };

    ScreenOverlay() = default;
    ~ScreenOverlay() override;
    ScreenOverlay(const ScreenOverlay&) = delete;
    ScreenOverlay& operator=(const ScreenOverlay&) = delete;

    /// Draws the frame, or takes it away when the same one is drawn; the screen shows the change at once.
    void toggle(const Frame& frame);
    const std::vector<Frame>& frames() const { return m_frames; }

    void collectInput(std::optional<uint64_t> timeout) override;
    void present(const Image& image, const RectList& changed) override;

    /// The grey of the frames.
    static constexpr uint32_t kFrameColour = 0x808080;

private:
    void attach();
    void detach();
    /// The composed image with the frames over it.
    Image withFrames(const Image& image) const;

    std::vector<Frame> m_frames;
    ScreenLink* m_screen = nullptr;
    bool m_attached = false;
};

ScreenOverlay& screenOverlay();

}  // namespace pardo
