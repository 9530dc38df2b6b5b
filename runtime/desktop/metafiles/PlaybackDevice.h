#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/desktop/Canvas.h"
#include "platform/desktop/Font.h"
#include "platform/desktop/Image.h"
#include "platform/desktop/Region.h"

namespace pardo::metafile {

using platform::desktop::Canvas;
using platform::desktop::Image;
using platform::desktop::Point;
using platform::desktop::Rect;
using platform::desktop::Region;
using platform::desktop::Rgb;

/// A point in a metafile's own units, or on the canvas between its pixels.
using LogicalPoint = platform::desktop::PointF;

/// A rectangle in a metafile's own units, by its corners.
struct LogicalRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

/// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    [[nodiscard]] LogicalPoint apply(LogicalPoint p) const {
        return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy};
    }
    /// This transform after `first`.
    [[nodiscard]] Affine after(const Affine& first) const;
};

/// The map modes of the older desktops.
enum class MapMode : int32_t {
    Text = 1,
    LowMetric = 2,
    HighMetric = 3,
    LowEnglish = 4,
    HighEnglish = 5,
    Twips = 6,
    Isotropic = 7,
    Anisotropic = 8,
};

/// A logical pen: its style word, width in logical units (0 is one pixel) and colour.
struct LogicalPen {
    static constexpr uint32_t kStyleMask = 0x0F;
    static constexpr uint32_t kNull = 5;
    uint32_t style = 0;
    double width = 0;
    Rgb colour = platform::desktop::kBlack;
    bool cosmetic = false;  ///< one pixel whatever the mapping
};

/// A logical brush: solid, hollow, hatched, or a pattern of eight by eight pixels.
struct LogicalBrush {
    enum class Style : uint8_t { Solid, Hollow, Hatched, Pattern };
    Style style = Style::Solid;
    Rgb colour = platform::desktop::kWhite;
    uint32_t hatch = 0;
    /// A pattern's pixels, which a brush of two colours turns into set and clear bits.
    std::optional<Image> pattern;
};

/// A logical font as the records describe it; height in logical units, negative for the characters' own height.
struct LogicalFont {
    double height = 0;
    int32_t escapement = 0;  ///< the baseline's angle, in tenths of a degree counter-clockwise
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool fixedPitch = false;
    std::string face;
};

/// One entry of a metafile's table of objects.
struct PlaybackObject {
    enum class Kind : uint8_t { Free, Pen, Brush, Font, Region, Other };
    Kind kind = Kind::Free;
    LogicalPen pen;
    LogicalBrush brush;
    LogicalFont font;
    Region region;  ///< in canvas pixels
};

/// How a copy of pixels or a fill meets the pixels below, of the ternary raster operations that metafiles use.
enum class BlitOperation : uint8_t { Copy, Or, And, Xor, Invert, Black, White, Pattern, PatternXor, Nothing };
BlitOperation blitOperationOf(uint32_t rasterOperation);

/// How text is laid out, as the records give it.
struct TextRun {
    LogicalPoint reference;
    std::u16string text;
    std::vector<double> advances;  ///< logical units, one a character; empty for the font's own
    uint32_t options = 0;
    std::optional<LogicalRect> box;
};

/// The drawing state of a metafile being played, and its drawing, onto a canvas: the objects, the map mode with
/// window, viewport and world transform, colours and modes, the clip, the path and the saved states. Records of
/// both formats meet here. Coordinates beyond any picture are held to a limit, so no record can make the canvas
/// work without end.
class PlaybackDevice {
public:
    /// Device units of the metafile land on the canvas by outer: (x, y) -> (x sx + ox, y sy + oy). The canvas' clip
    /// bounds every drawing.
    PlaybackDevice(Canvas& canvas, const Affine& outer, double deviceUnitsPerMillimetre);

    /// A record asked for something that the metafile's bytes cannot hold; the play ends there.
    struct Damaged {};

    // Mapping.
    void setMapMode(int32_t mode);
    void setWindowOrg(LogicalPoint origin);
    void setWindowExt(double x, double y);
    void setViewportOrg(LogicalPoint origin);
    void setViewportExt(double x, double y);
    void offsetWindowOrg(double dx, double dy);
    void offsetViewportOrg(double dx, double dy);
    void scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void setWorldTransform(const Affine& transform);
    /// Mode 1 resets it, 2 puts the transform first, 3 last, 4 replaces it.
    void modifyWorldTransform(const Affine& transform, uint32_t mode);

    // State.
    void setTextColour(Rgb colour) { m_state.textColour = colour; }
    void setBackColour(Rgb colour) { m_state.backColour = colour; }
    void setBackgroundMode(uint32_t mode) { m_state.opaque = mode == kOpaqueBackground; }
    void setRasterMode(uint32_t mode) { m_state.rop2 = mode; }
    void setTextAlign(uint32_t align) { m_state.textAlign = align; }
    void setPolyFillMode(uint32_t mode) { m_state.winding = mode == kWindingFill; }
    void setTextCharExtra(double extra) { m_state.charExtra = extra; }
    void save();
    /// Negative: that many states back; positive: the state of that depth.
    void restore(int32_t which);

    // Objects.
    /// Into the lowest free slot, as the older format numbers its objects.
    void createObject(PlaybackObject object);
    /// Into a slot of its own number, as the enhanced format numbers them; numbers beyond the limit are left out.
    void putObject(uint32_t index, PlaybackObject object);
    void selectObject(uint32_t index);
    void selectStockObject(uint32_t stock);
    void deleteObject(uint32_t index);
    [[nodiscard]] const PlaybackObject* object(uint32_t index) const;

    // Clip.
    void intersectClip(const LogicalRect& rect);
    void excludeClip(const LogicalRect& rect);
    /// Mode 1 and, 2 or, 3 exclusive or, 4 difference, 5 copy; no region with copy clears the clip.
    void combineClip(const std::optional<Region>& region, uint32_t mode);
    void offsetClip(double dx, double dy);

    // Lines and shapes.
    void moveTo(LogicalPoint point);
    void lineTo(LogicalPoint point);
    void polyline(std::span<const LogicalPoint> points);
    /// From the current position, which ends at the last point.
    void polylineTo(std::span<const LogicalPoint> points);
    void bezier(std::span<const LogicalPoint> points, bool fromCurrent);
    void polygon(std::span<const LogicalPoint> points);
    void polyPolygon(std::span<const std::vector<LogicalPoint>> polygons);
    void rectangle(const LogicalRect& rect);
    void roundRect(const LogicalRect& rect, double cornerWidth, double cornerHeight);
    void ellipse(const LogicalRect& rect);
    enum class ArcKind : uint8_t { Arc, Chord, Pie };
    void arc(ArcKind kind, const LogicalRect& box, LogicalPoint start, LogicalPoint end);
    void setPixel(LogicalPoint point, Rgb colour);

    // Paths.
    void beginPath();
    void endPath() { m_pathOpen = false; }
    void closeFigure();
    void abortPath();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();
    void selectClipPath(uint32_t mode);

    // Regions, in canvas pixels.
    void fillRegion(const Region& region, uint32_t brush);
    void frameRegion(const Region& region, uint32_t brush, int width, int height);
    void invertRegion(const Region& region);
    void paintRegion(const Region& region);
    /// Rectangles in the metafile's device units, or in its logical units, as canvas pixels.
    [[nodiscard]] Region deviceRegion(std::span<const Rect> rects) const;
    [[nodiscard]] Region logicalRegion(std::span<const LogicalRect> rects) const;
    [[nodiscard]] Region logicalRectRegion(const LogicalRect& rect) const;

    // Text and pixels.
    void text(const TextRun& run);
    void patBlt(const LogicalRect& rect, uint32_t rasterOperation);
    /// The source rectangle in the image's pixels, top row first.
    void drawImage(const LogicalRect& destination, const Image& image, const Rect& source, uint32_t rasterOperation);

    static constexpr uint32_t kOpaqueBackground = 2;
    static constexpr uint32_t kWindingFill = 2;

private:
    struct State {
        MapMode mapMode = MapMode::Text;
        LogicalPoint windowOrg;
        LogicalPoint windowExt{1, 1};
        LogicalPoint viewportOrg;
        LogicalPoint viewportExt{1, 1};
        Affine world;
        LogicalPen pen;
        LogicalBrush brush;
        LogicalFont font;
        Rgb textColour = platform::desktop::kBlack;
        Rgb backColour = platform::desktop::kWhite;
        bool opaque = true;
        uint32_t rop2 = kCopyPen;
        uint32_t textAlign = 0;
        bool winding = false;
        double charExtra = 0;
        std::optional<Region> clip;  ///< canvas pixels; none: the canvas' own
        LogicalPoint position;
    };
    /// A figure of a path or a shape, in canvas pixels.
    struct Figure {
        std::vector<LogicalPoint> points;
        bool closed = false;
    };

    static constexpr uint32_t kCopyPen = 13;

    [[nodiscard]] Affine pageTransform() const;
    [[nodiscard]] LogicalPoint toCanvasExact(LogicalPoint point) const;
    [[nodiscard]] Point toCanvas(LogicalPoint point) const;
    [[nodiscard]] double scaleX() const;
    [[nodiscard]] double scaleY() const;
    [[nodiscard]] bool isRotated() const;
    [[nodiscard]] Rect canvasRect(const LogicalRect& rect) const;
    [[nodiscard]] std::vector<Point> canvasPoints(std::span<const LogicalPoint> points) const;
    [[nodiscard]] static std::vector<Point> rounded(const Figure& figure);
    [[nodiscard]] Figure ellipseFigure(const LogicalRect& rect) const;

    /// Readies the canvas for a shape: false when the raster mode draws nothing.
    bool prepareShape();
    void applyClip();
    void applyPen();
    [[nodiscard]] platform::desktop::Brush canvasBrush(const LogicalBrush& brush) const;
    [[nodiscard]] platform::desktop::Font canvasFont();
    /// Text whose baseline runs at an angle: each character from the reference along it.
    void angledText(const TextRun& run, LogicalPoint reference, const std::vector<double>& offsets, double width,
                    const platform::desktop::FontMetrics& metrics);
    void fillFigures(std::span<const Figure> figures, bool winding);
    void strokeFigures(std::span<const Figure> figures, bool closed);
    void addToPath(std::span<const LogicalPoint> canvasPoints, bool startsFigure);
    /// The current position in canvas pixels, exactly.
    [[nodiscard]] LogicalPoint canvasPosition() const { return toCanvasExact(m_state.position); }
    void setClipRegion(Region clip);

    Canvas& m_canvas;
    Affine m_outer;
    double m_unitsPerMillimetre;
    Region m_canvasClip;
    State m_state;
    std::vector<State> m_saved;
    std::map<uint32_t, PlaybackObject> m_objects;  ///< those in use, by number
    std::vector<Figure> m_path;
    bool m_pathOpen = false;
    bool m_figureOpen = false;
    bool m_clipApplied = false;
    std::optional<platform::desktop::Font> m_fontCache;
    LogicalFont m_fontCacheKey;
    double m_fontCacheHeight = 0;
};

}  // namespace pardo::metafile
