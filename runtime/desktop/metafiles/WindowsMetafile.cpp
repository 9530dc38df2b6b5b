/*
 * Plays the older 16-bit metafile format by turning its records into calls on a PlaybackDevice.
 * The reader steps over an optional placeable header, checks the metafile's own header, then cuts
 * out one record at a time by the size it states and hands its parameters to a single switch.
 * Helpers below the switch unpack the records that need more than a few fixed words. Objects and
 * drawing state live in the device, so records must run in file order: later ones name objects by
 * the slot numbers that earlier ones filled.
 */
#include "runtime/desktop/metafiles/WindowsMetafile.h"

#include <vector>

#include "runtime/desktop/drawing/WindowsText.h"
#include "runtime/desktop/metafiles/Records.h"

namespace pardo::metafile {
namespace windows_records {

/// The header before the records: type, header size in words, version, size in words, object count, largest
/// record and a parameter count that is not used.
constexpr size_t kHeaderSize = 18;
constexpr size_t kHeaderWordsOffset = 2;
constexpr size_t kVersionOffset = 4;
constexpr uint16_t kMemoryType = 1;
constexpr uint16_t kDiskType = 2;
constexpr uint16_t kHeaderWords = 9;

/// A record: its size in 16-bit words, its function, then its parameters.
constexpr size_t kRecordHeaderSize = 6;
constexpr uint32_t kSmallestRecordWords = 3;

/// The placeable header that files carry in front of the metafile.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;

namespace text_options {
constexpr uint16_t kOpaque = 2;
constexpr uint16_t kClipped = 4;
}  // namespace text_options

// Record numbers, matched as whole 16-bit values. How long a record is comes from its size field,
// not from its number.
enum Function : uint16_t {
    kEndOfFile = 0x0000,
    kSaveDc = 0x001E,
    kRealizePalette = 0x0035,
    kCreatePalette = 0x00F7,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetRop2 = 0x0104,
    kSetPolyFillMode = 0x0106,
    kSetTextCharExtra = 0x0108,
    kRestoreDc = 0x0127,
    kInvertRegion = 0x012A,
    kPaintRegion = 0x012B,
    kSelectClipRegion = 0x012C,
    kSelectObject = 0x012D,
    kSetTextAlign = 0x012E,
    kDibCreatePatternBrush = 0x0142,
    kDeleteObject = 0x01F0,
    kCreatePatternBrush = 0x01F9,
    kSetBkColor = 0x0201,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSetViewportOrg = 0x020D,
    kSetViewportExt = 0x020E,
    kOffsetWindowOrg = 0x020F,
    kOffsetViewportOrg = 0x0211,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kOffsetClipRegion = 0x0220,
    kFillRegion = 0x0228,
    kSelectPalette = 0x0234,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kScaleWindowExt = 0x0410,
    kScaleViewportExt = 0x0412,
    kExcludeClipRect = 0x0415,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kSetPixel = 0x041F,
    kFrameRegion = 0x0429,
    kTextOut = 0x0521,
    kPolyPolygon = 0x0538,
    kRoundRect = 0x061C,
    kPatBlt = 0x061D,
    kCreateRegion = 0x06FF,
    kArc = 0x0817,
    kPie = 0x081A,
    kChord = 0x0830,
    kDibBitBlt = 0x0940,
    kExtTextOut = 0x0A32,
    kDibStretchBlt = 0x0B41,
    kSetDibToDevice = 0x0D33,
    kStretchDib = 0x0F43,
};

/// The parameters of one record, read as the format lays them out: 16-bit words, mostly in reverse order.
class Parameters {
public:
    explicit Parameters(Bytes bytes) : m_bytes(bytes) {}

    [[nodiscard]] int16_t word(size_t index) const { return loadLittle<int16_t>(m_bytes, index * 2); }
    [[nodiscard]] uint16_t unsignedWord(size_t index) const { return loadLittle<uint16_t>(m_bytes, index * 2); }
    // The index still counts 16-bit words, so doubleWord(3) takes bytes 6 to 9 and the next field
    // is word 5.
    [[nodiscard]] uint32_t doubleWord(size_t index) const { return loadLittle<uint32_t>(m_bytes, index * 2); }
    /// A point stored as y, then x.
    [[nodiscard]] LogicalPoint point(size_t index) const {
        return {static_cast<double>(word(index + 1)), static_cast<double>(word(index))};
    }
    /// A rectangle stored as bottom, right, top, left.
    [[nodiscard]] LogicalRect reversedRect(size_t index) const {
        return {static_cast<double>(word(index + 3)), static_cast<double>(word(index + 2)),
                static_cast<double>(word(index + 1)), static_cast<double>(word(index))};
    }
    /// Points stored as x, then y, from a word on.
    [[nodiscard]] std::vector<LogicalPoint> points(size_t index, size_t count) const {
        // Called only for its check: it throws before memory is reserved for points that the
        // record does not hold. A point takes four bytes.
        static_cast<void>(piece(m_bytes, index * 2, static_cast<uint64_t>(count) * 4));
        std::vector<LogicalPoint> result;
        result.reserve(count);
        for (size_t i = 0; i < count; ++i)
            result.push_back({static_cast<double>(word(index + i * 2)), static_cast<double>(word(index + i * 2 + 1))});
        return result;
    }
    [[nodiscard]] Bytes from(size_t index) const { return rest(m_bytes, index * 2); }
    [[nodiscard]] size_t wordCount() const { return m_bytes.size() / 2; }

private:
    Bytes m_bytes;
};

// Walks the records and passes them to the device. It keeps no state beyond the reference to the
// device, which must outlive it.
class WindowsMetafileReader {
public:
    explicit WindowsMetafileReader(PlaybackDevice& device) : m_device(device) {}

    // Ends at an end-of-file record or exactly at the end of the bytes. Leftover bytes too few for
    // a record header throw Damaged, as does a record that runs past the end.
    void play(Bytes metafile) {
        if (metafile.size() >= kPlaceableSize && loadLittle<uint32_t>(metafile, 0) == kPlaceableKey)
            metafile = metafile.subspan(kPlaceableSize);
        if (!isWindowsMetafile(metafile)) throw PlaybackDevice::Damaged{};
        // The header gives its size in words, and the check above lets only 9 through, so the
        // first record starts at byte 18.
        size_t offset = static_cast<size_t>(loadLittle<uint16_t>(metafile, kHeaderWordsOffset)) * 2;
        while (offset < metafile.size()) {
            const Bytes header = piece(metafile, offset, kRecordHeaderSize);
            const uint32_t words = loadLittle<uint32_t>(header, 0);
            const uint16_t function = loadLittle<uint16_t>(header, 4);
            // Tested before the size, so the size field of the closing record does not matter.
            if (function == kEndOfFile) return;
            // The size counts the record's own three header words. A smaller one would leave no
            // room for the header that is cut off below, and a size of zero would keep the loop at
            // the same offset.
            if (words < kSmallestRecordWords) throw PlaybackDevice::Damaged{};
            // Widened before doubling, since 0x80000000 words would wrap to zero bytes in 32 bits.
            const Bytes record = piece(metafile, offset, static_cast<uint64_t>(words) * 2);
            run(function, Parameters(record.subspan(kRecordHeaderSize)));
            offset += record.size();
        }
    }

    static bool isWindowsMetafile(Bytes metafile) {
        if (metafile.size() < kHeaderSize) return false;
        const uint16_t type = loadLittle<uint16_t>(metafile, 0);
        return (type == kMemoryType || type == kDiskType) &&
               loadLittle<uint16_t>(metafile, kHeaderWordsOffset) == kHeaderWords;
    }

private:
    // Maps a record to its device call. Parameters mostly lie in the reverse of the call's order,
    // so the word indices here often run downwards; check each against the record's layout before
    // changing it.
    void run(uint16_t function, const Parameters& p) {
        PlaybackDevice& d = m_device;
        switch (function) {
            case kSaveDc: d.save(); break;
            // Read as a signed word, because a negative value counts saved states back and a
            // positive one names a depth.
            case kRestoreDc: d.restore(p.word(0)); break;
            case kSetBkMode: d.setBackgroundMode(p.unsignedWord(0)); break;
            case kSetMapMode: d.setMapMode(p.word(0)); break;
            case kSetRop2: d.setRasterMode(p.unsignedWord(0)); break;
            case kSetPolyFillMode: d.setPolyFillMode(p.unsignedWord(0)); break;
            case kSetTextCharExtra: d.setTextCharExtra(p.word(0)); break;
            case kSetTextAlign: d.setTextAlign(p.unsignedWord(0)); break;
            case kSetBkColor: d.setBackColour(colourOf(p.doubleWord(0))); break;
            case kSetTextColor: d.setTextColour(colourOf(p.doubleWord(0))); break;
            case kSetWindowOrg: d.setWindowOrg(p.point(0)); break;
            // The vertical extent is stored first, so x comes from word 1 and y from word 0.
            case kSetWindowExt: d.setWindowExt(p.word(1), p.word(0)); break;
            case kSetViewportOrg: d.setViewportOrg(p.point(0)); break;
            case kSetViewportExt: d.setViewportExt(p.word(1), p.word(0)); break;
            case kOffsetWindowOrg: d.offsetWindowOrg(p.word(1), p.word(0)); break;
            case kOffsetViewportOrg: d.offsetViewportOrg(p.word(1), p.word(0)); break;
            // Stored as y denominator, y numerator, x denominator, x numerator.
            case kScaleWindowExt: d.scaleWindowExt(p.word(3), p.word(2), p.word(1), p.word(0)); break;
            case kScaleViewportExt: d.scaleViewportExt(p.word(3), p.word(2), p.word(1), p.word(0)); break;
            case kMoveTo: d.moveTo(p.point(0)); break;
            case kLineTo: d.lineTo(p.point(0)); break;
            case kRectangle: d.rectangle(p.reversedRect(0)); break;
            case kEllipse: d.ellipse(p.reversedRect(0)); break;
            // Words 0 and 1 hold the corner's height and width, and the rectangle follows from
            // word 2.
            case kRoundRect: d.roundRect(p.reversedRect(2), p.word(1), p.word(0)); break;
            // Words 0 and 1 are the end point, 2 and 3 the start point, and 4 to 7 the box. Pies
            // and chords share this layout.
            case kArc: d.arc(PlaybackDevice::ArcKind::Arc, p.reversedRect(4), p.point(2), p.point(0)); break;
            case kPie: d.arc(PlaybackDevice::ArcKind::Pie, p.reversedRect(4), p.point(2), p.point(0)); break;
            case kChord: d.arc(PlaybackDevice::ArcKind::Chord, p.reversedRect(4), p.point(2), p.point(0)); break;
            case kPolygon: d.polygon(p.points(1, p.unsignedWord(0))); break;
            case kPolyline: d.polyline(p.points(1, p.unsignedWord(0))); break;
            case kPolyPolygon: polyPolygon(p); break;
            case kSetPixel: d.setPixel(p.point(2), colourOf(p.doubleWord(0))); break;
            case kTextOut: textOut(p); break;
            case kExtTextOut: extTextOut(p); break;
            case kCreatePenIndirect: createPen(p); break;
            case kCreateBrushIndirect: createBrush(p); break;
            case kCreateFontIndirect: createFont(p); break;
            case kDibCreatePatternBrush: createPatternBrush(p); break;
            case kCreatePatternBrush:
            // Nothing is drawn with these objects, but each must still take a slot. Without it,
            // the objects created afterwards would land in lower slots than the numbers by which
            // later records select them.
            case kCreatePalette: d.createObject(PlaybackObject{PlaybackObject::Kind::Other}); break;
            case kCreateRegion: createRegion(p); break;
            case kSelectObject: d.selectObject(p.unsignedWord(0)); break;
            case kDeleteObject: d.deleteObject(p.unsignedWord(0)); break;
            case kSelectClipRegion: selectClipRegion(p.unsignedWord(0)); break;
            case kIntersectClipRect: d.intersectClip(p.reversedRect(0)); break;
            case kExcludeClipRect: d.excludeClip(p.reversedRect(0)); break;
            case kOffsetClipRegion: d.offsetClip(p.word(1), p.word(0)); break;
            case kFillRegion:
                // Word 0 names the region and word 1 the brush, both as slots in the table of
                // objects. The record is passed over when the first slot holds no region.
                if (const Region* r = region(p.unsignedWord(0))) d.fillRegion(*r, p.unsignedWord(1));
                break;
            case kFrameRegion:
                if (const Region* r = region(p.unsignedWord(0)))
                    d.frameRegion(*r, p.unsignedWord(1), p.word(3), p.word(2));
                break;
            case kInvertRegion:
                if (const Region* r = region(p.unsignedWord(0))) d.invertRegion(*r);
                break;
            case kPaintRegion:
                if (const Region* r = region(p.unsignedWord(0))) d.paintRegion(*r);
                break;
            // The operation fills words 0 and 1, followed by height, width, y and x.
            case kPatBlt: d.patBlt(rectOf(p.point(4), p.word(3), p.word(2)), p.doubleWord(0)); break;
            case kStretchDib: stretchDib(p); break;
            case kDibStretchBlt: dibStretchBlt(p); break;
            case kDibBitBlt: dibBitBlt(p); break;
            case kSetDibToDevice: setDibToDevice(p); break;
            case kSelectPalette:
            case kRealizePalette:
            default: break;  // records that draw nothing here, or that are not known, are passed over
        }
    }

    // Turns a corner and a size into corners. A negative width or height is kept, giving a right
    // below left or a bottom below top.
    static LogicalRect rectOf(LogicalPoint corner, double width, double height) {
        return {corner.x, corner.y, corner.x + width, corner.y + height};
    }

    // Null for an empty slot or an object of another kind, so the callers need no check of their
    // own. The pointer leads into the device's object; use it before a record that could delete or
    // replace that object.
    const Region* region(uint16_t index) const {
        const PlaybackObject* chosen = m_device.object(index);
        return chosen != nullptr && chosen->kind == PlaybackObject::Kind::Region ? &chosen->region : nullptr;
    }

    void polyPolygon(const Parameters& p) {
        const size_t count = p.unsignedWord(0);
        std::vector<std::vector<LogicalPoint>> polygons;
        // The point counts of all polygons come first, then all their points in one run. With
        // counts of 3 and 4, the points start at word 3, the second polygon at word 3 + 6 = 9, and
        // the record ends at word 17.
        size_t next = 1 + count;
        for (size_t i = 0; i < count; ++i) {
            const size_t points = p.unsignedWord(1 + i);
            polygons.push_back(p.points(next, points));
            next += points * 2;
        }
        m_device.polyPolygon(polygons);
    }

    static std::u16string textOf(Bytes bytes) {
        return toUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    void textOut(const Parameters& p) {
        const size_t count = p.unsignedWord(0);
        // The count is in bytes and the text is padded to a whole word. Five bytes take three
        // words, 1 to 3, so the reference point is at words 4 and 5.
        const size_t words = (count + 1) / 2;
        TextRun run;
        run.text = textOf(piece(p.from(1), 0, count));
        run.reference = p.point(1 + words);
        m_device.text(run);
    }

    void extTextOut(const Parameters& p) {
        TextRun run;
        run.reference = p.point(0);
        const size_t count = p.unsignedWord(2);
        run.options = p.unsignedWord(3);
        size_t next = 4;
        // Either option means that a box of four words lies between the options and the text.
        // Unlike other rectangles of this format, it is stored as left, top, right, bottom.
        if (run.options & (text_options::kOpaque | text_options::kClipped)) {
            run.box = LogicalRect{static_cast<double>(p.word(4)), static_cast<double>(p.word(5)),
                                  static_cast<double>(p.word(6)), static_cast<double>(p.word(7))};
            next = 8;
        }
        run.text = textOf(piece(p.from(next), 0, count));
        // Five bytes of text after a box fill words 8 to 10, so advances would start at word 11
        // and need a record of at least 16 words. In a shorter one the list stays empty and the
        // font's own advances apply.
        next += (count + 1) / 2;
        // The advances are there when the record holds them.
        if (p.wordCount() >= next + count)
            for (size_t i = 0; i < count; ++i) run.advances.push_back(p.word(next + i));
        m_device.text(run);
    }

    void createPen(const Parameters& p) {
        PlaybackObject object{PlaybackObject::Kind::Pen};
        // The width is stored as a point, of which only the x in word 1 is used; the colour
        // therefore starts at word 3.
        object.pen = penOf(p.unsignedWord(0), p.word(1), p.doubleWord(3), false);
        m_device.createObject(std::move(object));
    }

    void createBrush(const Parameters& p) {
        PlaybackObject object{PlaybackObject::Kind::Brush};
        object.brush = brushOf(p.unsignedWord(0), p.doubleWord(1), p.unsignedWord(3));
        m_device.createObject(std::move(object));
    }

    // The first fields are read by word index and the later ones by byte offset: the weight in
    // word 4 is bytes 8 and 9, directly before the italic byte at 10.
    void createFont(const Parameters& p) {
        constexpr size_t kItalic = 10, kUnderline = 11, kPitchAndFamily = 17, kFace = 18, kFaceSize = 32;
        constexpr uint8_t kPitchMask = 3, kFixedPitch = 1;
        const Bytes bytes = p.from(0);
        PlaybackObject object{PlaybackObject::Kind::Font};
        object.font.height = p.word(0);
        object.font.escapement = p.word(2);
        object.font.weight = p.word(4);
        object.font.italic = loadLittle<uint8_t>(bytes, kItalic) != 0;
        object.font.underline = loadLittle<uint8_t>(bytes, kUnderline) != 0;
        // Only the two lowest bits of this byte tell the pitch; the others are masked off before
        // comparing.
        object.font.fixedPitch = (loadLittle<uint8_t>(bytes, kPitchAndFamily) & kPitchMask) == kFixedPitch;
        if (bytes.size() > kFace)
            object.font.face = faceName(bytes.subspan(kFace, std::min(bytes.size() - kFace, kFaceSize)));
        m_device.createObject(std::move(object));
    }

    void createPatternBrush(const Parameters& p) {
        PlaybackObject object{PlaybackObject::Kind::Brush};
        object.brush.style = LogicalBrush::Style::Pattern;
        // The DIB starts after two words that are not read. If it does not read, the brush is
        // created without a pattern, so that it still takes its slot and later numbers hold.
        object.brush.pattern = dibImage(p.from(2));
        m_device.createObject(std::move(object));
    }

    /// The region object: a header, a bounding box, then scan lines of left and right pairs.
    void createRegion(const Parameters& p) {
        constexpr size_t kScanCount = 5, kFirstScan = 11;
        const size_t scans = p.unsignedWord(kScanCount);
        std::vector<LogicalRect> rects;
        size_t next = kFirstScan;
        for (size_t scan = 0; scan < scans; ++scan) {
            // Each scan line is a count, a top and a bottom, then as many left and right values as
            // the count says, then one closing word.
            const size_t count = p.unsignedWord(next);
            const double top = p.word(next + 1);
            const double bottom = p.word(next + 2);
            // The count is of single values, not pairs: a count of 4 gives two rectangles. An odd
            // last value is left out.
            for (size_t pair = 0; pair + 1 < count; pair += 2)
                rects.push_back({static_cast<double>(p.word(next + 3 + pair)), top,
                                 static_cast<double>(p.word(next + 4 + pair)), bottom});
            // Steps over the three leading words, the values and the closing word: 8 words for a
            // count of 4.
            next += 3 + count + 1;
        }
        PlaybackObject object{PlaybackObject::Kind::Region};
        // The rectangles become canvas pixels under the mapping in force now, so changing the map
        // mode or window later does not move the region.
        object.region = m_device.logicalRegion(rects);
        m_device.createObject(std::move(object));
    }

    void selectClipRegion(uint16_t index) {
        // A slot that holds no region gives null, and copying no region clears the clip instead of
        // leaving the old one.
        const Region* chosen = region(index);
        m_device.combineClip(chosen != nullptr ? std::optional<Region>(*chosen) : std::nullopt, kCopyClip);
    }
    static constexpr uint32_t kCopyClip = 5;

    /// Draws the DIB that starts at a word, from source corner and size onto the destination.
    void blitDib(Bytes dib, LogicalRect destination, int x, int y, int width, int height, uint32_t rop) {
        const std::optional<Image> image = dibImage(dib);
        // An unreadable bitmap skips this one drawing; the play goes on with the next record.
        if (!image) return;
        m_device.drawImage(destination, *image, dibSource(dib, *image, x, y, width, height), rop);
    }

    // After the operation, word 2 is not read. Then come the source's height, width, y and x in
    // words 3 to 6, the destination's in 7 to 10, and the DIB from word 11.
    void stretchDib(const Parameters& p) {
        blitDib(p.from(11), rectOf(p.point(9), p.word(8), p.word(7)), p.word(6), p.word(5), p.word(4), p.word(3),
                p.doubleWord(0));
    }

    void dibStretchBlt(const Parameters& p) {
        // A record without a bitmap is exactly this long and has one extra word after the source
        // fields. That is why its destination is read one word later than in the form with a
        // bitmap.
        constexpr size_t kWithoutBitmap = 11;
        if (p.wordCount() <= kWithoutBitmap) {
            m_device.patBlt(rectOf(p.point(9), p.word(8), p.word(7)), p.doubleWord(0));
            return;
        }
        blitDib(p.from(10), rectOf(p.point(8), p.word(7), p.word(6)), p.word(5), p.word(4), p.word(3), p.word(2),
                p.doubleWord(0));
    }

    void dibBitBlt(const Parameters& p) {
        // As with the stretching record, the form without a bitmap carries an extra word, here
        // word 4, which moves its size and corner up by one.
        constexpr size_t kWithoutBitmap = 9;
        if (p.wordCount() <= kWithoutBitmap) {
            m_device.patBlt(rectOf(p.point(7), p.word(6), p.word(5)), p.doubleWord(0));
            return;
        }
        // One size serves both sides: logical units for the destination and image pixels for the
        // source.
        const double width = p.word(5);
        const double height = p.word(4);
        blitDib(p.from(8), rectOf(p.point(6), width, height), p.word(3), p.word(2), static_cast<int>(width),
                static_cast<int>(height), p.doubleWord(0));
    }

    // Has no raster operation of its own, so it copies. Words 0 to 2 are not read, and one size
    // again serves both source and destination.
    void setDibToDevice(const Parameters& p) {
        const double width = p.word(6);
        const double height = p.word(5);
        blitDib(p.from(9), rectOf(p.point(7), width, height), p.word(4), p.word(3), static_cast<int>(width),
                static_cast<int>(height), kSourceCopy);
    }

    PlaybackDevice& m_device;
};

}  // namespace windows_records

// Skips the placeable header just as play does, so both accept the same beginnings. Only the
// header is looked at; the records may still prove damaged.
bool isWindowsMetafile(Bytes metafile) {
    if (metafile.size() >= windows_records::kPlaceableSize &&
        loadLittle<uint32_t>(metafile, 0) == windows_records::kPlaceableKey)
        metafile = metafile.subspan(windows_records::kPlaceableSize);
    return windows_records::WindowsMetafileReader::isWindowsMetafile(metafile);
}

void playWindowsMetafile(PlaybackDevice& device, Bytes metafile) {
    windows_records::WindowsMetafileReader(device).play(metafile);
}

// Gives nothing when the bytes are too short or lack the key. A wrong checksum does not reject the
// header; it is reported in checksumHolds for the caller to judge.
std::optional<PlaceableHeader> placeableHeader(Bytes file) {
    constexpr size_t kLeft = 6, kTop = 8, kRight = 10, kBottom = 12, kUnitsPerInch = 14, kChecksum = 20;
    constexpr size_t kCheckedWords = 10;
    if (file.size() < windows_records::kPlaceableSize ||
        loadLittle<uint32_t>(file, 0) != windows_records::kPlaceableKey)
        return std::nullopt;
    uint16_t checksum = 0;
    // The checksum is the exclusive or of the ten words before it, key included. The key's two
    // words alone give 0xCDD7 ^ 0x9AC6 = 0x5711, which is the checksum when the other eight are
    // zero.
    for (size_t i = 0; i < kCheckedWords; ++i) checksum ^= loadLittle<uint16_t>(file, i * 2);
    PlaceableHeader header;
    header.left = loadLittle<int16_t>(file, kLeft);
    header.top = loadLittle<int16_t>(file, kTop);
    header.right = loadLittle<int16_t>(file, kRight);
    header.bottom = loadLittle<int16_t>(file, kBottom);
    header.unitsPerInch = loadLittle<uint16_t>(file, kUnitsPerInch);
    header.checksumHolds = checksum == loadLittle<uint16_t>(file, kChecksum);
    return header;
}

size_t placeableHeaderSize() {
    return windows_records::kPlaceableSize;
}

}  // namespace pardo::metafile
