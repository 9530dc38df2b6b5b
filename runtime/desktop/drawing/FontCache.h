#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <vector>

#include "platform/desktop/Font.h"
#include "runtime/desktop/drawing/FontSpec.h"

namespace pardo {

class DeviceContext;

/// Turns a font record and style into a font of the desktop for a device context, sharing fonts between callers.
/// With a limit, at most that many stay alive: the newest entries are evicted first, and the 13 oldest never. Fonts of
/// a printer, and with no limit every font, are tied to the contexts that asked for them and go with the last one.
/// One instance, on the runtime's thread.
class FontCache {
public:
    static constexpr uint16_t kDefaultLimit = 128;
    static constexpr uint16_t kSmallestLimit = 16;
    static constexpr uint16_t kIniFileDefaultLimit = 32;
    /// The resource text that names the limit's setting in the section "Fonts".
    static constexpr int kLimitSettingText = 22093;

    static FontCache& instance();

    /// 0 means no limit; 1 to 15 are raised to 16.
    void setLimit(uint16_t limit);
    [[nodiscard]] uint16_t limit() const { return m_limit; }
    /// The limit from the registry's value, where 0 also becomes 16 and a missing value leaves the default.
    static uint16_t limitFromRegistry(std::optional<int> value);
    /// The limit from the INI file, where 0 stays 0 and a missing value gives 32.
    static uint16_t limitFromIniFile(std::optional<int> value);

    /// The font for spec in style on the context.
    platform::desktop::Font fontFor(const FontSpec& spec, uint8_t style, DeviceContext& context);
    /// The cached font that equals font with extraStyle bits added; a null font when font is not in the cache.
    platform::desktop::Font styledVariant(const platform::desktop::Font& font, uint8_t extraStyle,
                                          DeviceContext& context);
    /// The context is done: releases the fonts tied to it.
    void releaseFor(const DeviceContext& context);

    [[nodiscard]] std::size_t entryCount() const { return m_entries.size(); }
    /// Drops every entry; for the end of a test.
    void clear();

    /// The pixel height of a size in points on a context.
    static int pixelHeight(int points, int pixelsPerInch);

private:
    struct Entry {
        std::array<char, FontSpec::kFaceBytes> face{};
        uint8_t charset = 0;
        uint8_t pitchAndFamily = 0;
        int16_t height = 0;
        uint8_t style = 0;
        platform::desktop::Font font;
        uint16_t uses = 1;
    };
    using Entries = std::list<Entry>;  // newest first
    using EntryRef = Entries::iterator;

    struct ContextFonts {
        const DeviceContext* context;
        std::vector<EntryRef> entries;
    };

    EntryRef find(const Entry& key);
    EntryRef create(Entry entry, const DeviceContext& context);
    void evict(const DeviceContext& context);
    void registerFor(EntryRef entry, const DeviceContext& context);
    void erase(EntryRef entry);
    [[nodiscard]] bool tiedToContexts(const DeviceContext& context) const;

    Entries m_entries;
    std::optional<EntryRef> m_cursor;
    std::optional<EntryRef> m_boundary;
    std::vector<ContextFonts> m_contexts;
    uint16_t m_limit = kDefaultLimit;
};

}  // namespace pardo
