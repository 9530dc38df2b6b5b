/*
 * Plays an enhanced metafile on a playback device. The reader walks the records in order, checks
 * each one's type and size, and turns it into a call on the device, which holds the drawing state
 * and the table of pens, brushes and fonts that records refer to by index. Parameters are read by
 * fixed byte offsets from the record's start, and blocks of varying length are cut out as pieces
 * within the record. Damage stops the play with an exception, by which time earlier records have
 * already been drawn. enhancedHeader reads the size information separately, without playing
 * anything.
 */
#include "runtime/desktop/metafiles/EnhancedMetafile.h"

#include <cstring>
#include <vector>

#include "runtime/desktop/drawing/WindowsText.h"
#include "runtime/desktop/metafiles/Records.h"

namespace pardo::metafile {
namespace enhanced_records {

/// Every record: its type and its size in bytes, a multiple of four that includes these eight bytes.
constexpr size_t kRecordHeaderSize = 8;
constexpr uint32_t kRecordAlignment = 4;

/// The header record's fields.
namespace header {
constexpr size_t kFrame = 24;
constexpr size_t kSignature = 40;
constexpr size_t kDevicePixels = 72;
constexpr size_t kDeviceMillimetres = 80;
// The last field read, the two numbers at 80, ends at 88, so a block of this size covers every
// header field used here.
constexpr size_t kSmallestSize = 88;
constexpr uint32_t kSignatureValue = 0x464D4520;  // " EMF"
}  // namespace header

// The top bit of an object index: set, the rest names a stock object; clear, it is an index into
// the metafile's own objects.
constexpr uint32_t kStockObject = 0x80000000;
constexpr uint32_t kGeometricPen = 0x00010000;
// Selects the bits of a pen style that tell the pen's type, apart from its dash style, caps and
// joins.
constexpr uint32_t kPenTypeMask = 0x000F0000;

/// Text records carry, from this offset, the reference point, the count, the offset of the characters, options, a
/// rectangle and the offset of the advances.
constexpr size_t kTextRecord = 36;
// With this option every character has two advances, a horizontal and a vertical one, and the step
// from one character to the next doubles.
constexpr uint32_t kVerticalAdvances = 0x2000;

// The record numbers of the format, which must not be renumbered. A type that has no case in the
// reader's run is passed over. The names ending in 16 hold points with 16 bits a coordinate, in
// the same layout otherwise.
enum Type : uint32_t {
    kHeader = 1,
    kPolyBezier = 2,
    kPolygon = 3,
    kPolyline = 4,
    kPolyBezierTo = 5,
    kPolylineTo = 6,
    kPolyPolyline = 7,
    kPolyPolygon = 8,
    kSetWindowExt = 9,
    kSetWindowOrg = 10,
    kSetViewportExt = 11,
    kSetViewportOrg = 12,
    kEndOfFile = 14,
    kSetPixel = 15,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kSetRop2 = 20,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kSetBkColor = 25,
    kOffsetClipRegion = 26,
    kMoveTo = 27,
    kExcludeClipRect = 29,
    kIntersectClipRect = 30,
    kScaleViewportExt = 31,
    kScaleWindowExt = 32,
    kSaveDc = 33,
    kRestoreDc = 34,
    kSetWorldTransform = 35,
    kModifyWorldTransform = 36,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrushIndirect = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kRoundRect = 44,
    kArc = 45,
    kChord = 46,
    kPie = 47,
    kCreatePalette = 49,
    kLineTo = 54,
    kArcTo = 55,
    kBeginPath = 59,
    kEndPath = 60,
    kCloseFigure = 61,
    kFillPath = 62,
    kStrokeAndFillPath = 63,
    kStrokePath = 64,
    kSelectClipPath = 67,
    kAbortPath = 68,
    kFillRegion = 71,
    kFrameRegion = 72,
    kInvertRegion = 73,
    kPaintRegion = 74,
    kExtSelectClipRegion = 75,
    kBitBlt = 76,
    kStretchBlt = 77,
    kSetDiBitsToDevice = 80,
    kStretchDiBits = 81,
    kExtCreateFontIndirect = 82,
    kExtTextOutA = 83,
    kExtTextOutW = 84,
    kPolyBezier16 = 85,
    kPolygon16 = 86,
    kPolyline16 = 87,
    kPolyBezierTo16 = 88,
    kPolylineTo16 = 89,
    kPolyPolyline16 = 90,
    kPolyPolygon16 = 91,
    kCreateMonoBrush = 93,
    kCreateDibPatternBrush = 94,
    kExtCreatePen = 95,
};

/// Where records keep their parameters, by byte offsets from the record's start.
namespace field {
/// The parameters that follow the type and the size, four bytes each.
constexpr size_t kFirst = 8, kSecond = 12, kThird = 16, kFourth = 20;
/// Records that draw begin with their bounds; a count and points follow them.
constexpr size_t kAfterBounds = 24;
constexpr size_t kPointCount = kAfterBounds, kPoints = 28;
// With several figures the number of figures comes first, then the number of points in all of
// them, then one count for each figure. The points follow the last count, so their offset has to
// be worked out.
constexpr size_t kFigureCount = kAfterBounds, kAllPoints = 28, kFigureCounts = 32;
/// Arcs: the box, then the start and the end points; rounded rectangles: the box, then the corner's size.
constexpr size_t kArcStart = 24, kArcEnd = 32, kCornerWidth = 24, kCornerHeight = 28;
/// The combining mode after a transform of six numbers.
constexpr size_t kTransformMode = 32;
/// Regions: the size of their data, then the brush, a frame's width and height, and the data.
constexpr size_t kRegionSize = 24, kRegionBrush = 28, kFrameWidth = 32, kFrameHeight = 36;
// The data follows the fixed fields, so its start depends on the record: a plain region has no
// brush, a filled one has a brush, and a framed one has a brush and two sizes. The clip record has
// no bounds at all and keeps its size in the first parameter.
constexpr size_t kFillRegionData = 32, kFrameRegionData = 40, kPlainRegionData = 28, kClipRegionData = 16;
}  // namespace field

/// One record, read by byte offsets from its start.
class Record {
public:
    explicit Record(Bytes bytes) : m_bytes(bytes) {}

    [[nodiscard]] int32_t integer(size_t offset) const { return loadLittle<int32_t>(m_bytes, offset); }
    [[nodiscard]] uint32_t number(size_t offset) const { return loadLittle<uint32_t>(m_bytes, offset); }
    [[nodiscard]] float real(size_t offset) const { return loadLittle<float>(m_bytes, offset); }
    // Widened to double because the device's transforms work on fractions; a 32-bit integer fits a
    // double exactly.
    [[nodiscard]] LogicalPoint point(size_t offset) const {
        return {static_cast<double>(integer(offset)), static_cast<double>(integer(offset + 4))};
    }
    [[nodiscard]] LogicalRect rect(size_t offset) const {
        return {static_cast<double>(integer(offset)), static_cast<double>(integer(offset + 4)),
                static_cast<double>(integer(offset + 8)), static_cast<double>(integer(offset + 12))};
    }
    // Six floats take 24 bytes, so a transform at offset 8 ends at 32, where the combining mode
    // follows.
    [[nodiscard]] Affine transform(size_t offset) const {
        return {real(offset),      real(offset + 4),  real(offset + 8),
                real(offset + 12), real(offset + 16), real(offset + 20)};
    }
    /// Points of 32 or 16 bits a coordinate.
    [[nodiscard]] std::vector<LogicalPoint> points(size_t offset, size_t count, bool narrow) const {
        const size_t size = narrow ? 4 : 8;
        // Called for its range check alone. The whole block has to lie in the record before memory
        // is reserved for count points, so a huge count in damaged data ends the play here. The
        // product is formed in 64 bits so that it cannot wrap round.
        static_cast<void>(piece(m_bytes, offset, static_cast<uint64_t>(count) * size));
        std::vector<LogicalPoint> result;
        result.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const size_t at = offset + i * size;
            if (narrow)
                result.push_back({static_cast<double>(loadLittle<int16_t>(m_bytes, at)),
                                  static_cast<double>(loadLittle<int16_t>(m_bytes, at + 2))});
            else
                result.push_back(point(at));
        }
        return result;
    }
    // The way to blocks whose offset or length comes from the data itself. Both are 64 bits wide,
    // so callers can pass a count times a size without overflow.
    [[nodiscard]] Bytes bytes(uint64_t offset, uint64_t length) const { return piece(m_bytes, offset, length); }

private:
    Bytes m_bytes;
};

class EnhancedMetafileReader {
public:
    explicit EnhancedMetafileReader(PlaybackDevice& device) : m_device(device) {}

    // Plays from the first byte until the end-of-file record or the end of the data, whichever
    // comes first; bytes behind the end-of-file record are not looked at.
    void play(Bytes metafile) {
        size_t offset = 0;
        while (offset < metafile.size()) {
            const Bytes head = piece(metafile, offset, kRecordHeaderSize);
            const uint32_t type = loadLittle<uint32_t>(head, 0);
            const uint32_t size = loadLittle<uint32_t>(head, 4);
            // A size below 8 could not hold its own header, and a size of 0 would keep the loop at
            // the same offset for ever. A size that is no multiple of four would put the following
            // records out of step.
            if (size < kRecordHeaderSize || size % kRecordAlignment != 0) throw PlaybackDevice::Damaged{};
            // Cut to the record's own size, so offsets within it cannot reach into the next
            // record.
            const Record record(piece(metafile, offset, size));
            if (type == kEndOfFile) return;
            // The header must be the first record and may not come again: at offset 0 another type
            // is damage, later on a second header is.
            if (offset == 0 ? type != kHeader : type == kHeader) throw PlaybackDevice::Damaged{};
            run(type, record);
            offset += size;
        }
    }

private:
    // Translates one record into device calls. The type alone decides which offsets are valid, so
    // each case must use the layout of its own record. Simple parameters are read in place;
    // records with figures, objects, regions, bitmaps or text have methods of their own.
    void run(uint32_t type, const Record& r) {
        PlaybackDevice& d = m_device;
        switch (type) {
            // The flag of polyPoints tells 16-bit coordinates; the flag of bezier marks the forms
            // that go on from the current position.
            case kPolyBezier: d.bezier(polyPoints(r, false), false); break;
            case kPolyBezier16: d.bezier(polyPoints(r, true), false); break;
            case kPolyBezierTo: d.bezier(polyPoints(r, false), true); break;
            case kPolyBezierTo16: d.bezier(polyPoints(r, true), true); break;
            case kPolygon: d.polygon(polyPoints(r, false)); break;
            case kPolygon16: d.polygon(polyPoints(r, true)); break;
            case kPolyline: d.polyline(polyPoints(r, false)); break;
            case kPolyline16: d.polyline(polyPoints(r, true)); break;
            case kPolylineTo: d.polylineTo(polyPoints(r, false)); break;
            case kPolylineTo16: d.polylineTo(polyPoints(r, true)); break;
            // The first flag tells 16-bit coordinates, the second whether the figures are closed
            // polygons or open lines.
            case kPolyPolygon: polyPolygon(r, false, true); break;
            case kPolyPolygon16: polyPolygon(r, true, true); break;
            case kPolyPolyline: polyPolygon(r, false, false); break;
            case kPolyPolyline16: polyPolygon(r, true, false); break;
            case kSetWindowExt: d.setWindowExt(r.integer(field::kFirst), r.integer(field::kSecond)); break;
            case kSetWindowOrg: d.setWindowOrg(r.point(field::kFirst)); break;
            case kSetViewportExt: d.setViewportExt(r.integer(field::kFirst), r.integer(field::kSecond)); break;
            case kSetViewportOrg: d.setViewportOrg(r.point(field::kFirst)); break;
            case kSetPixel: d.setPixel(r.point(field::kFirst), colourOf(r.number(field::kThird))); break;
            case kSetMapMode: d.setMapMode(r.integer(field::kFirst)); break;
            case kSetBkMode: d.setBackgroundMode(r.number(field::kFirst)); break;
            case kSetPolyFillMode: d.setPolyFillMode(r.number(field::kFirst)); break;
            case kSetRop2: d.setRasterMode(r.number(field::kFirst)); break;
            case kSetTextAlign: d.setTextAlign(r.number(field::kFirst)); break;
            case kSetTextColor: d.setTextColour(colourOf(r.number(field::kFirst))); break;
            case kSetBkColor: d.setBackColour(colourOf(r.number(field::kFirst))); break;
            case kOffsetClipRegion: d.offsetClip(r.integer(field::kFirst), r.integer(field::kSecond)); break;
            case kMoveTo: d.moveTo(r.point(field::kFirst)); break;
            case kLineTo: d.lineTo(r.point(field::kFirst)); break;
            case kExcludeClipRect: d.excludeClip(r.rect(field::kFirst)); break;
            case kIntersectClipRect: d.intersectClip(r.rect(field::kFirst)); break;
            case kScaleViewportExt:
                d.scaleViewportExt(r.integer(field::kFirst), r.integer(field::kSecond), r.integer(field::kThird),
                                   r.integer(field::kFourth));
                break;
            case kScaleWindowExt:
                d.scaleWindowExt(r.integer(field::kFirst), r.integer(field::kSecond), r.integer(field::kThird),
                                 r.integer(field::kFourth));
                break;
            case kSaveDc: d.save(); break;
            // Read as a signed number, because a negative value counts back from the latest saved
            // state, -1 being the last one.
            case kRestoreDc: d.restore(r.integer(field::kFirst)); break;
            case kSetWorldTransform: d.setWorldTransform(r.transform(field::kFirst)); break;
            case kModifyWorldTransform:
                d.modifyWorldTransform(r.transform(field::kFirst), r.number(field::kTransformMode));
                break;
            case kSelectObject: selectObject(r.number(field::kFirst)); break;
            case kDeleteObject: d.deleteObject(r.number(field::kFirst)); break;
            case kCreatePen: createPen(r); break;
            case kExtCreatePen: extCreatePen(r); break;
            case kCreateBrushIndirect: createBrush(r); break;
            case kCreateMonoBrush:
            case kCreateDibPatternBrush: createPatternBrush(r); break;
            case kCreatePalette:
                // Palettes have no effect here, but the index has to be taken. A later select or
                // delete by this index then finds an object, and not whatever stood there before.
                d.putObject(r.number(field::kFirst), PlaybackObject{PlaybackObject::Kind::Other});
                break;
            case kExtCreateFontIndirect: createFont(r); break;
            case kEllipse: d.ellipse(r.rect(field::kFirst)); break;
            case kRectangle: d.rectangle(r.rect(field::kFirst)); break;
            case kRoundRect:
                d.roundRect(r.rect(field::kFirst), r.integer(field::kCornerWidth), r.integer(field::kCornerHeight));
                break;
            case kArc:
            case kArcTo:
                d.arc(PlaybackDevice::ArcKind::Arc, r.rect(field::kFirst), r.point(field::kArcStart),
                      r.point(field::kArcEnd));
                break;
            case kChord:
                d.arc(PlaybackDevice::ArcKind::Chord, r.rect(field::kFirst), r.point(field::kArcStart),
                      r.point(field::kArcEnd));
                break;
            case kPie:
                d.arc(PlaybackDevice::ArcKind::Pie, r.rect(field::kFirst), r.point(field::kArcStart),
                      r.point(field::kArcEnd));
                break;
            case kBeginPath: d.beginPath(); break;
            case kEndPath: d.endPath(); break;
            case kCloseFigure: d.closeFigure(); break;
            case kFillPath: d.fillPath(); break;
            case kStrokeAndFillPath: d.strokeAndFillPath(); break;
            case kStrokePath: d.strokePath(); break;
            case kSelectClipPath: d.selectClipPath(r.number(field::kFirst)); break;
            case kAbortPath: d.abortPath(); break;
            case kFillRegion:
                // Size, brush and data offsets have to be those of the same record kind: the data
                // of a fill begins at 32, that of a frame at 40 and that of a plain region at 28.
                d.fillRegion(region(r, field::kRegionSize, field::kFillRegionData), r.number(field::kRegionBrush));
                break;
            case kFrameRegion:
                d.frameRegion(region(r, field::kRegionSize, field::kFrameRegionData), r.number(field::kRegionBrush),
                              r.integer(field::kFrameWidth), r.integer(field::kFrameHeight));
                break;
            case kInvertRegion: d.invertRegion(region(r, field::kRegionSize, field::kPlainRegionData)); break;
            case kPaintRegion: d.paintRegion(region(r, field::kRegionSize, field::kPlainRegionData)); break;
            case kExtSelectClipRegion: selectClipRegion(r); break;
            // Both records share their layout up to offset 100; the flag says whether a source
            // size of its own follows there.
            case kBitBlt: bitBlt(r, false); break;
            case kStretchBlt: bitBlt(r, true); break;
            case kSetDiBitsToDevice: setDiBitsToDevice(r); break;
            case kStretchDiBits: stretchDiBits(r); break;
            case kExtTextOutA: textOut(r, false); break;
            case kExtTextOutW: textOut(r, true); break;
            default: break;  // records that draw nothing here, or that are not known, are passed over
        }
    }

    static std::vector<LogicalPoint> polyPoints(const Record& r, bool narrow) {
        return r.points(field::kPoints, r.number(field::kPointCount), narrow);
    }

    // Plays several figures from one record. The counts begin at 32 and the points follow them
    // directly. With two figures of 3 and 4 narrow points, the points begin at 40, the second
    // figure at 52, and the block ends at 68.
    void polyPolygon(const Record& r, bool narrow, bool closed) {
        constexpr size_t kCounts = field::kFigureCounts;
        const size_t count = r.number(field::kFigureCount);
        const uint64_t total = r.number(field::kAllPoints);
        // Every polygon's count lies in the record, so a count beyond it ends the play before anything is kept.
        static_cast<void>(r.bytes(kCounts, static_cast<uint64_t>(count) * 4));
        std::vector<std::vector<LogicalPoint>> polygons;
        // Offset of the next figure's points, kept in 64 bits so that adding large counts cannot
        // wrap round.
        uint64_t next = kCounts + static_cast<uint64_t>(count) * 4;
        uint64_t seen = 0;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t points = r.number(kCounts + i * 4);
            seen += points;
            // The figures together may not claim more points than the record states. The check
            // comes before the points are read, so a bad count is caught before its figure is
            // built.
            if (seen > total) throw PlaybackDevice::Damaged{};
            polygons.push_back(r.points(static_cast<size_t>(next), points, narrow));
            next += static_cast<uint64_t>(points) * (narrow ? 4 : 8);
        }
        // Closed figures go to the device in one call, because where they overlap the fill mode
        // decides over all of them together. Open lines do not affect one another and are drawn
        // one at a time.
        if (closed) {
            m_device.polyPolygon(polygons);
        } else {
            for (const auto& line : polygons) m_device.polyline(line);
        }
    }

    // 0x80000005 selects stock object 5, while plain 5 selects the object that an earlier record
    // put at index 5.
    void selectObject(uint32_t index) {
        if (index & kStockObject)
            m_device.selectStockObject(index & ~kStockObject);
        else
            m_device.selectObject(index);
    }

    void createPen(const Record& r) {
        PlaybackObject object{PlaybackObject::Kind::Pen};
        // The width is stored as a point, of which only x at 16 is read; this is why the colour
        // follows at 24 and not at 20.
        constexpr size_t kStyle = 12, kWidth = 16, kColour = 24;
        object.pen = penOf(r.number(kStyle), r.integer(kWidth), r.number(kColour), false);
        m_device.putObject(r.number(field::kFirst), std::move(object));
    }

    void extCreatePen(const Record& r) {
        PlaybackObject object{PlaybackObject::Kind::Pen};
        constexpr size_t kStyle = 28, kWidth = 32, kColour = 40;
        const uint32_t style = r.number(kStyle);
        // The flag is true for a pen that is not geometric: a style of 0x00010002 masks to
        // 0x00010000 and gives false, a style of 2 masks to 0 and gives true. The width of such a
        // cosmetic pen is in device units, that of a geometric one in logical units.
        object.pen = penOf(style, r.number(kWidth), r.number(kColour), (style & kPenTypeMask) != kGeometricPen);
        m_device.putObject(r.number(field::kFirst), std::move(object));
    }

    // The three numbers go to brushOf together, as the style decides whether the colour or the
    // hatch matters. The object is then put at the index that the record names, as for pens and
    // fonts.
    void createBrush(const Record& r) {
        PlaybackObject object{PlaybackObject::Kind::Brush};
        constexpr size_t kStyle = 12, kColour = 16, kHatch = 20;
        object.brush = brushOf(r.number(kStyle), r.number(kColour), r.number(kHatch));
        m_device.putObject(r.number(field::kFirst), std::move(object));
    }

    // Serves both the monochrome and the coloured pattern record, whose fields lie alike. The
    // header and the bits are each found by an offset and a size, counted from the start of the
    // record.
    void createPatternBrush(const Record& r) {
        PlaybackObject object{PlaybackObject::Kind::Brush};
        object.brush.style = LogicalBrush::Style::Pattern;
        constexpr size_t kInfo = 16, kInfoSize = 20, kBits = 24, kBitsSize = 28;
        object.brush.pattern =
            dibImage(r.bytes(r.number(kInfo), r.number(kInfoSize)), r.bytes(r.number(kBits), r.number(kBitsSize)));
        m_device.putObject(r.number(field::kFirst), std::move(object));
    }

    void createFont(const Record& r) {
        // The font's description begins at 12. The italic and underline flags and the pitch are
        // single bytes, so they are read as pieces of one byte and not as numbers.
        constexpr size_t kHeight = 12, kEscapement = 20, kWeight = 28, kItalic = 32, kUnderline = 33,
                         kPitchAndFamily = 39, kFace = 40;
        // 32 UTF-16 units of two bytes; the field has this size whatever the length of the name.
        constexpr size_t kFaceBytes = 64;
        constexpr uint8_t kPitchMask = 3, kFixedPitch = 1;
        PlaybackObject object{PlaybackObject::Kind::Font};
        object.font.height = r.integer(kHeight);
        object.font.escapement = r.integer(kEscapement);
        object.font.weight = r.integer(kWeight);
        object.font.italic = r.bytes(kItalic, 1)[0] != 0;
        object.font.underline = r.bytes(kUnderline, 1)[0] != 0;
        // Only the low two bits hold the pitch, the higher ones the family: 0x31 masks to 1 and is
        // a fixed pitch, 0x32 masks to 2 and is not.
        object.font.fixedPitch = (r.bytes(kPitchAndFamily, 1)[0] & kPitchMask) == kFixedPitch;
        object.font.face = wideFaceName(r.bytes(kFace, kFaceBytes));
        m_device.putObject(r.number(field::kFirst), std::move(object));
    }

    /// A region's data: a 32-byte header that counts its rectangles, then the rectangles, in device units.
    Region region(const Record& r, size_t sizeOffset, size_t dataOffset) const {
        constexpr size_t kRegionHeader = 32, kCount = 8;
        const Bytes data = r.bytes(dataOffset, r.number(sizeOffset));
        const uint32_t count = loadLittle<uint32_t>(data, kCount);
        // Each rectangle takes 16 bytes, so two of them need 64 bytes with the header. Cutting the
        // piece first proves the count before memory is reserved for it.
        const Bytes rects = piece(data, kRegionHeader, static_cast<uint64_t>(count) * 16);
        std::vector<Rect> parts;
        parts.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const size_t at = i * 16;
            parts.push_back({loadLittle<int32_t>(rects, at), loadLittle<int32_t>(rects, at + 4),
                             loadLittle<int32_t>(rects, at + 8), loadLittle<int32_t>(rects, at + 12)});
        }
        // The rectangles are in the units of the recorded device, so the playback device turns
        // them into a region of its own.
        return m_device.deviceRegion(parts);
    }

    // The size stands at 8, the mode at 12 and the data at 16. A size of 0 means that the record
    // names no region; the device is told so by nullopt and not by an empty region, which would be
    // a different request.
    void selectClipRegion(const Record& r) {
        const uint32_t mode = r.number(field::kSecond);
        if (r.number(field::kFirst) == 0)
            m_device.combineClip(std::nullopt, mode);
        else
            m_device.combineClip(region(r, field::kFirst, field::kClipRegionData), mode);
    }

    /// The bitmap of a record by the offsets and sizes of its header and bits; nothing when there is none.
    static std::optional<std::pair<Bytes, Image>> bitmap(const Record& r, size_t offsets) {
        // Four numbers in a row from offsets: the header's offset and size, then the offset and
        // size of the bits.
        const uint32_t infoOffset = r.number(offsets);
        const uint32_t infoSize = r.number(offsets + 4);
        if (infoSize == 0) return std::nullopt;
        const Bytes info = r.bytes(infoOffset, infoSize);
        std::optional<Image> image = dibImage(info, r.bytes(r.number(offsets + 8), r.number(offsets + 12)));
        if (!image) return std::nullopt;
        // The header goes along with the image because dibSource needs it to place the source
        // rectangle.
        return std::pair{info, std::move(*image)};
    }

    // Turns a corner and a size into edges. A negative size keeps its sign and puts the right or
    // bottom edge before the left or top one.
    static LogicalRect rectOf(LogicalPoint corner, double width, double height) {
        return {corner.x, corner.y, corner.x + width, corner.y + height};
    }

    // Plays a block transfer, with or without stretching. The bitmap's four numbers begin at 84,
    // so the size of its header is at 88.
    void bitBlt(const Record& r, bool stretched) {
        constexpr size_t kDestination = 24, kDestinationWidth = 32, kDestinationHeight = 36, kOperation = 40,
                         kSource = 44, kBitmapOffsets = 84, kSourceWidth = 100, kSourceHeight = 104;
        const LogicalRect destination =
            rectOf(r.point(kDestination), r.integer(kDestinationWidth), r.integer(kDestinationHeight));
        const uint32_t rop = r.number(kOperation);
        // Without a bitmap the operation works only with the brush and the destination, so it goes
        // to patBlt. This is told apart from a bitmap that cannot be read, for which nothing is
        // drawn.
        if (r.number(kBitmapOffsets + 4) == 0) {
            m_device.patBlt(destination, rop);
            return;
        }
        const auto source = bitmap(r, kBitmapOffsets);
        if (!source) return;
        // An unstretched record has no source size, and its fixed part ends at 100, so the
        // destination's size serves for both. Reading 100 and 104 there would take bitmap data for
        // sizes.
        const int width = r.integer(stretched ? kSourceWidth : kDestinationWidth);
        const int height = r.integer(stretched ? kSourceHeight : kDestinationHeight);
        m_device.drawImage(
            destination, source->second,
            dibSource(source->first, source->second, r.integer(kSource), r.integer(kSource + 4), width, height), rop);
    }

    /// Both records place the bitmap alike: the destination's corner, the source's corner and size, then the
    /// offsets and sizes of the bitmap's header and bits.
    struct DibPlacement {
        // The four bitmap numbers fill 48 to 63. The offsets from 68 on belong to the stretching
        // record alone; the other one keeps different values in that place.
        static constexpr size_t kDestination = 24, kSource = 32, kSourceWidth = 40, kSourceHeight = 44,
                                kBitmapOffsets = 48, kStretchOperation = 68, kStretchWidth = 72, kStretchHeight = 76;
    };

    // Source and destination have separate sizes here: the source's at 40 and 44, the
    // destination's at 72 and 76. A bitmap that gives no image leaves the device untouched.
    void stretchDiBits(const Record& r) {
        using P = DibPlacement;
        const auto source = bitmap(r, P::kBitmapOffsets);
        if (!source) return;
        const LogicalRect destination =
            rectOf(r.point(P::kDestination), r.integer(P::kStretchWidth), r.integer(P::kStretchHeight));
        m_device.drawImage(destination, source->second,
                           dibSource(source->first, source->second, r.integer(P::kSource), r.integer(P::kSource + 4),
                                     r.integer(P::kSourceWidth), r.integer(P::kSourceHeight)),
                           r.number(P::kStretchOperation));
    }

    // This record has neither a destination size nor an operation, so the source's size is used
    // for both rectangles and the pixels are simply copied.
    void setDiBitsToDevice(const Record& r) {
        using P = DibPlacement;
        const auto source = bitmap(r, P::kBitmapOffsets);
        if (!source) return;
        const int width = r.integer(P::kSourceWidth);
        const int height = r.integer(P::kSourceHeight);
        m_device.drawImage(
            rectOf(r.point(P::kDestination), width, height), source->second,
            dibSource(source->first, source->second, r.integer(P::kSource), r.integer(P::kSource + 4), width, height),
            kSourceCopy);
    }

    // Gathers one text record into a run. From 36 on, the count is at 44, the characters' offset
    // at 48, the options at 52, the rectangle at 56 and the advances' offset at 72. Both variable
    // blocks are found by offsets from the record's start.
    void textOut(const Record& r, bool wide) {
        constexpr size_t kCount = kTextRecord + 8, kString = kTextRecord + 12, kOptions = kTextRecord + 16,
                         kBox = kTextRecord + 20, kAdvances = kTextRecord + 36;
        TextRun run;
        run.reference = r.point(kTextRecord);
        const uint32_t count = r.number(kCount);
        run.options = r.number(kOptions);
        run.box = r.rect(kBox);
        // The count is in characters, so wide text needs twice as many bytes. The piece is cut
        // before run.text is resized, which keeps a false count from reserving memory.
        const Bytes characters = r.bytes(r.number(kString), static_cast<uint64_t>(count) * (wide ? 2 : 1));
        if (wide) {
            run.text.resize(count);
            for (size_t i = 0; i < count; ++i) run.text[i] = loadLittle<char16_t>(characters, i * 2);
        } else {
            // toUtf16 gives one unit for each byte, so the advances below still match the
            // characters one to one.
            run.text = toUtf16(std::string_view(reinterpret_cast<const char*>(characters.data()), characters.size()));
        }
        // An offset of 0 means that the record has no advances, and the run's list stays empty.
        if (const uint32_t advances = r.number(kAdvances); advances != 0) {
            const size_t step = (run.options & kVerticalAdvances) ? 8 : 4;
            const Bytes values = r.bytes(advances, static_cast<uint64_t>(count) * step);
            // Only the horizontal advance is kept. With vertical advances, three characters take
            // 24 bytes and the values at 0, 8 and 16 are read.
            for (size_t i = 0; i < count; ++i) run.advances.push_back(loadLittle<int32_t>(values, i * step));
        }
        m_device.text(run);
    }

    PlaybackDevice& m_device;
};

}  // namespace enhanced_records

// Tells whether the data is an enhanced metafile and, if so, gives its frame and the size of its
// device in pixels and millimetres. The size is tested first, since the tests after it already
// read from the block. Data of another kind gives nullopt and no exception.
std::optional<EnhancedHeader> enhancedHeader(Bytes metafile) {
    if (metafile.size() < enhanced_records::header::kSmallestSize ||
        loadLittle<uint32_t>(metafile, 0) != enhanced_records::kHeader ||
        loadLittle<uint32_t>(metafile, enhanced_records::header::kSignature) !=
            enhanced_records::header::kSignatureValue)
        return std::nullopt;
    EnhancedHeader result;
    const auto value = [&](size_t offset) { return loadLittle<int32_t>(metafile, offset); };
    result.frame = {value(enhanced_records::header::kFrame), value(enhanced_records::header::kFrame + 4),
                    value(enhanced_records::header::kFrame + 8), value(enhanced_records::header::kFrame + 12)};
    result.devicePixels = {value(enhanced_records::header::kDevicePixels),
                           value(enhanced_records::header::kDevicePixels + 4)};
    result.deviceMillimetres = {value(enhanced_records::header::kDeviceMillimetres),
                                value(enhanced_records::header::kDeviceMillimetres + 4)};
    return result;
}

// Damaged data ends in PlaybackDevice::Damaged, which passes out to the caller; what was drawn up
// to then stays on the device.
void playEnhancedMetafile(PlaybackDevice& device, Bytes metafile) {
    enhanced_records::EnhancedMetafileReader(device).play(metafile);
}

}  // namespace pardo::metafile
