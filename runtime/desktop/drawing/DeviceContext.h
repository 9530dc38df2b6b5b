#pragma once

#include <memory>

#include "platform/desktop/Canvas.h"
#include "platform/desktop/Image.h"
#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/desktop/drawing/Region.h"

namespace pardo {

/// A surface with its drawing state, as drawing code knows it: a window's, an off-screen bitmap's or a printer's.
/// It draws on an image that outlives it, through the one canvas that the image has while it is open.
class DeviceContext {
public:
    enum class Kind : uint8_t { Display, Memory, Printer };

    DeviceContext(platform::desktop::Image& image, Kind kind, int pixelsPerInch = kScreenPixelsPerInch);
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    /// The font cache lets go of the fonts tied to the context.
    ~DeviceContext();

    static constexpr int kScreenPixelsPerInch = 96;

    [[nodiscard]] platform::desktop::Canvas& canvas() { return m_canvas; }
    [[nodiscard]] platform::desktop::Image& image() { return m_canvas.image(); }
    [[nodiscard]] Kind kind() const { return m_kind; }
    /// A raster display, which memory contexts made for the screen are too.
    [[nodiscard]] bool isDisplay() const { return m_kind != Kind::Printer; }
    [[nodiscard]] int pixelsPerInch() const { return m_pixelsPerInch; }
    /// A hairline is one pixel on a display; on a printer it is drawn this many thousandths of an inch wide, which
    /// the printing layer may set for its printer.
    void setPrinterHairline(int thousandthsOfAnInch) { m_printerHairline = thousandthsOfAnInch; }
    [[nodiscard]] int hairlinePixels() const;

    /// Saves the whole drawing state; the answer (never 0) goes to restore().
    int save() { return m_canvas.save(); }
    void restore(int id) {
        m_canvas.restore(id);
        m_clipOwner = nullptr;
    }

    /// The drawing state whose clip the canvas holds, so that states sharing the context each draw with their own.
    [[nodiscard]] const void* clipOwner() const { return m_clipOwner; }
    void setClipOwner(const void* owner) { m_clipOwner = owner; }

private:
    platform::desktop::Canvas m_canvas;
    Kind m_kind;
    int m_pixelsPerInch;
    int m_printerHairline = kDefaultPrinterHairline;
    const void* m_clipOwner = nullptr;

    static constexpr int kDefaultPrinterHairline = 5;
};

/// A platform window as drawing sees it: the pixels of a runtime window's client area, its pending damage and where it
/// lies in the main window. The context is opened here, on first use, and shared by every pass until the last user
/// releases it; the image must keep its size meanwhile. The damage kept here serves a surface of its own; a window
/// manager's surface keeps it there instead.
class DrawingSurface {
public:
    virtual ~DrawingSurface();

    /// The image that holds the client area.
    virtual platform::desktop::Image& pixels() = 0;
    /// Where the client area lies in pixels(); all of it by default.
    [[nodiscard]] virtual Rect16 clientInPixels();
    /// The client area's top left in the main window's client coordinates.
    [[nodiscard]] virtual Point16 originInMain() const = 0;
    /// Pixels of the client area changed, and need to reach the screen.
    virtual void pixelsChanged(const Region& changed) = 0;

    /// The shared context on the client area; each call needs a releaseContext().
    DeviceContext& openContext();
    void releaseContext();
    [[nodiscard]] bool hasOpenContext() const { return m_context != nullptr; }
    [[nodiscard]] bool isOwnContext(const DeviceContext* context) const {
        return context != nullptr && context == m_context.get();
    }

    /// The pending damage: what is to be painted, in client coordinates.
    [[nodiscard]] virtual Region pendingDamage() const { return m_damage; }
    virtual void invalidate(const Region& area) { m_damage.unite(area); }
    virtual void validate(const Region& area) { m_damage.subtract(area); }

    /// Moves the pixels of scrollRect by (dx, dy) where they land inside clipRect, and adds what the move uncovers
    /// there to the damage.
    virtual void scrollPixels(int dx, int dy, const Rect16& scrollRect, const Rect16& clipRect);

private:
    std::unique_ptr<DeviceContext> m_context;
    int m_contextUsers = 0;
    Region m_damage;
};

}  // namespace pardo
