/*
 * Looks up fonts by face, character set, pitch, pixel height and style, and makes those that are
 * missing. Entries sit in a list because the eviction cursor, the boundary and the per-context
 * records all hold iterators into it, which stay valid while other entries come and go. An entry
 * must therefore leave through erase(), which mends these references first. Fonts tied to contexts
 * are recorded by registerFor() and given up in releaseFor(); the others stay until they are
 * evicted or the cache is cleared.
 */
#include "runtime/desktop/drawing/FontCache.h"

#include <algorithm>
#include <cstring>

#include "platform/Immortal.h"
#include "runtime/desktop/drawing/DeviceContext.h"

namespace pardo {
namespace {

constexpr int kPointsPerInch = 72;
// Half of 72, so that the division in pixelHeight() rounds to the nearest pixel.
constexpr int kRounding = 36;
/// When the cache reaches this many entries, the older ones become permanent and eviction starts from the newest.
constexpr std::size_t kEvictionStart = 14;
constexpr uint8_t kPitchMask = 0x03;

platform::desktop::FontRequest requestFor(std::string_view face, uint8_t pitchAndFamily, int height, uint8_t style) {
    platform::desktop::FontRequest request;
    const bool fixed = (pitchAndFamily & kPitchMask) == kFixedPitch;
    // The fixed system font is the system font's fixed-pitch form.
    request.face = (face == "System Fixed" && pitchAndFamily == kFixedModern) ? "System" : std::string(face);
    request.pixelHeight = height;
    const uint8_t bits = styleBits(style);
    request.bold = (bits & kBold) != 0;
    request.italic = (bits & kItalic) != 0;
    request.underline = (bits & kUnderline) != 0;
    request.fixedPitch = fixed;
    return request;
}

bool sameFace(const std::array<char, FontSpec::kFaceBytes>& a, const std::array<char, FontSpec::kFaceBytes>& b) {
    // The comparison stops at the terminator, so bytes left behind it do not make two faces
    // differ.
    return std::strncmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

FontCache& FontCache::instance() {
    // Contexts that end during the process's exit still report to it.
    static platform::Immortal<FontCache> cache;
    return cache.value;
}

void FontCache::setLimit(uint16_t limit) {
    m_limit = (limit > 0 && limit < kSmallestLimit) ? kSmallestLimit : limit;
}

uint16_t FontCache::limitFromRegistry(std::optional<int> value) {
    if (!value) return kDefaultLimit;
    // Clamped before it is narrowed to 16 bits: 70000 becomes 65535 and does not wrap to 4464. A
    // negative value becomes 0 and is then raised to 16.
    const int limit = std::clamp(*value, 0, 0xFFFF);
    return limit < kSmallestLimit ? kSmallestLimit : static_cast<uint16_t>(limit);
}

uint16_t FontCache::limitFromIniFile(std::optional<int> value) {
    // A negative value becomes 0 here, which means no limit.
    const int limit = std::clamp(value.value_or(kIniFileDefaultLimit), 0, 0xFFFF);
    return (limit > 0 && limit < kSmallestLimit) ? kSmallestLimit : static_cast<uint16_t>(limit);
}

int FontCache::pixelHeight(int points, int pixelsPerInch) {
    // 8 points at 96 pixels per inch give (768 + 36) / 72 = 11.
    return (pixelsPerInch * points + kRounding) / kPointsPerInch;
}

bool FontCache::tiedToContexts(const DeviceContext& context) const {
    return m_limit == 0 || !context.isDisplay();
}

FontCache::EntryRef FontCache::find(const Entry& key) {
    return std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        // The font and its use count are not part of the key. The height is in pixels, so two
        // sizes in points that round to the same height share an entry.
        return entry.height == key.height && entry.style == key.style && entry.pitchAndFamily == key.pitchAndFamily &&
               entry.charset == key.charset && sameFace(entry.face, key.face);
    });
}

platform::desktop::Font FontCache::fontFor(const FontSpec& spec, uint8_t style, DeviceContext& context) {
    Entry key;
    key.face = spec.face;
    // create() reads the face as a terminated string, so the last byte is forced to zero even if
    // the record fills the array.
    key.face.back() = 0;
    key.charset = spec.charset;
    key.pitchAndFamily = spec.pitchAndFamily;
    key.height = static_cast<int16_t>(pixelHeight(spec.size, context.pixelsPerInch()));
    key.style = style;
    EntryRef entry = find(key);
    if (entry == m_entries.end()) {
        entry = create(std::move(key), context);
    } else if (!tiedToContexts(context)) {
        ++entry->uses;
    }
    // Comes after the lookup for found and new entries alike, since a tied entry starts with no
    // uses and gets its count from being registered.
    if (tiedToContexts(context)) registerFor(entry, context);
    return entry->font;
}

platform::desktop::Font FontCache::styledVariant(const platform::desktop::Font& font, uint8_t extraStyle,
                                                 DeviceContext& context) {
    const auto base =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return entry.font == font; });
    if (base == m_entries.end() || font.isNull()) return {};
    // A copy, because create() may evict the base entry. The font and the use count copied with it
    // are replaced there.
    Entry key = *base;
    key.style = static_cast<uint8_t>(styleBits(base->style) | extraStyle);
    EntryRef entry = find(key);
    if (entry == m_entries.end()) entry = create(std::move(key), context);
    if (tiedToContexts(context)) registerFor(entry, context);
    return entry->font;
}

FontCache::EntryRef FontCache::create(Entry entry, const DeviceContext& context) {
    entry.font = platform::desktop::Font(
        requestFor(std::string_view(entry.face.data()), entry.pitchAndFamily, entry.height, entry.style));
    // Fonts tied to contexts count the contexts that hold them; others count their requests.
    entry.uses = tiedToContexts(context) ? 0 : 1;
    // At 14 entries the cursor is set on the newest and the boundary on the one before it, the
    // 13th made. With a limit of 16, the 17th font then evicts the 14th, and the 18th evicts the
    // 15th.
    if (m_entries.size() == kEvictionStart) {
        m_cursor = m_entries.begin();
        m_boundary = std::next(m_entries.begin());
    } else if (m_limit != 0 && m_entries.size() >= m_limit) {
        evict(context);
    }
    // Added after the eviction, so the new entry cannot be its own victim.
    m_entries.push_front(std::move(entry));
    return m_entries.begin();
}

void FontCache::evict(const DeviceContext& /*context*/) {
    if (!m_cursor || !m_boundary) return;
    // The cursor has to move on before the victim is erased, as its neighbours can be reached only
    // while it is in the list.
    const EntryRef victim = *m_cursor;
    // The cursor walks towards newer entries; past the newest it starts again just before the boundary.
    if (victim != m_entries.begin())
        m_cursor = std::prev(victim);
    else if (*m_boundary != m_entries.begin())
        m_cursor = std::prev(*m_boundary);
    else
        m_cursor.reset();
    erase(victim);
}

void FontCache::registerFor(EntryRef entry, const DeviceContext& context) {
    auto slot = std::find_if(m_contexts.begin(), m_contexts.end(),
                             [&](const ContextFonts& fonts) { return fonts.context == &context; });
    if (slot == m_contexts.end()) {
        m_contexts.push_back({&context, {}});
        slot = std::prev(m_contexts.end());
    }
    // A context counts once for an entry however often it asks, which matches the single decrement
    // in releaseFor().
    if (std::find(slot->entries.begin(), slot->entries.end(), entry) != slot->entries.end()) return;
    slot->entries.push_back(entry);
    ++entry->uses;
}

void FontCache::erase(EntryRef entry) {
    // Prefers the next older entry, then the next newer one, and gives nothing when the entry is
    // the last in the list.
    const auto neighbour = [&](EntryRef of) -> std::optional<EntryRef> {
        if (std::next(of) != m_entries.end()) return std::next(of);
        if (of != m_entries.begin()) return std::prev(of);
        return std::nullopt;
    };
    if (m_cursor && *m_cursor == entry) m_cursor = neighbour(entry);
    if (m_boundary && *m_boundary == entry) m_boundary = neighbour(entry);
    // An iterator left in a context's record would dangle once the entry is gone.
    for (ContextFonts& fonts : m_contexts) std::erase(fonts.entries, entry);
    m_entries.erase(entry);
}

void FontCache::releaseFor(const DeviceContext& context) {
    if (!tiedToContexts(context)) return;
    const auto slot = std::find_if(m_contexts.begin(), m_contexts.end(),
                                   [&](const ContextFonts& fonts) { return fonts.context == &context; });
    if (slot == m_contexts.end()) return;
    // Moved out and the record dropped first, because erase() edits the vectors in m_contexts and
    // would disturb this loop.
    const std::vector<EntryRef> entries = std::move(slot->entries);
    m_contexts.erase(slot);
    for (EntryRef entry : entries) {
        // With no limit, a font shared by two contexts has two uses: the first release leaves it
        // at 1 and keeps it, the second erases it.
        if (m_limit == 0 && --entry->uses > 0) continue;
        erase(entry);
    }
}

void FontCache::clear() {
    // The records, the cursor and the boundary point into the list, so they are emptied along with
    // it.
    m_contexts.clear();
    m_cursor.reset();
    m_boundary.reset();
    m_entries.clear();
}

}  // namespace pardo
