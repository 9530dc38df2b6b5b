// The word under a point: text capture keeps the runs of text that painting draws there.

#include "runtime/shell/objects/TextCapture.h"

#include <optional>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"

namespace pardo {

namespace {

/// A run is cut to this many characters.
constexpr size_t kLongestRun = 255;
/// A run that starts at most this far right of the kept text continues it.
constexpr int kJoiningGap = 2;

class RunCapture : public ScreenTextCapture {
public:
    RunCapture(ScreenPoint point, NativeDrawing& measuring) : m_point(point), m_measuring(measuring) {}

    void captureDrawnText(int x, int y, std::string_view text, const FontSpec& font, uint8_t style) override {
        if (text.empty() || m_point.y < y || m_point.y >= y + m_measuring.fontHeight(font)) return;
        text = text.substr(0, std::min(text.size(), kLongestRun));
        const int width = m_measuring.textWidth(text, font, style);
        const int index = m_point.x >= x && m_point.x < x + width ? characterAt(text, m_point.x - x, font, style) : 0;
        keep(x, x + width, text, index);
    }

    const CapturedText& kept() const { return m_kept; }

private:
    void keep(int left, int right, std::string_view text, int index) {
        if (!m_kept.text.empty()) {
            if (right < m_kept.end) return;
            if (left >= m_kept.end && left <= m_kept.end + kJoiningGap) {
                if (index > 0) m_kept.index = static_cast<int>(m_kept.text.size()) + index;
                m_kept.text.append(text);
                m_kept.end = right;
                return;
            }
        }
        if (m_point.x < left) return;
        m_kept = {.text = std::string(text), .start = left, .end = right, .index = index};
    }

    /// The 1-based position of the character that holds `offset` pixels from the run's left edge.
    int characterAt(std::string_view text, int offset, const FontSpec& font, uint8_t style) const {
        const int count = static_cast<int>(text.size());
        const int digitWidth = std::max(m_measuring.charWidth('0', font, style), 1);
        int position = std::clamp(offset / digitWidth, 0, count - 1);
        auto prefix = [&](int length) { return m_measuring.textWidth(text.substr(0, size_t(length)), font, style); };
        while (position > 0 && prefix(position) > offset) --position;
        while (position + 1 < count && prefix(position + 1) <= offset) ++position;
        return position + 1;
    }

    ScreenPoint m_point;
    NativeDrawing& m_measuring;
    CapturedText m_kept;
};

std::optional<RunCapture> g_capture;

}  // namespace

void beginTextCapture(ScreenPoint point, NativeDrawing& measuring) {
    endTextCapture();
    updateAllWindows();
    g_capture.emplace(point, measuring);
    setScreenTextCapture(&*g_capture);
}

const CapturedText& capturedText() {
    static const CapturedText kNothing;
    return g_capture ? g_capture->kept() : kNothing;
}

void endTextCapture() {
    if (!g_capture) return;
    setScreenTextCapture(nullptr);
    g_capture.reset();
}

}  // namespace pardo
