#pragma once

#include "runtime/notation/NotationItem.h"

namespace pardo {
class Library;
}

namespace pardo::paths {

class LibraryPreferencesItem;

/// One entry of a system table of an open library, by its number from 1: a font of one of the two font tables, a
/// colour, a date format, a format of one of the four format tables, or a colour of the palette. Which table it
/// belongs to is its item class.
class LibraryTableEntryItem final : public NotationItem {
public:
    LibraryTableEntryItem(Library* library, ItemClass table, int16_t entry, uint8_t fontTable,
                          int16_t propertyCode = property::kNone);
    LibraryTableEntryItem(const LibraryTableEntryItem& other) = default;
    Library* library() const { return m_library; }
    int16_t entry() const { return m_entry; }
    /// 0 for the fonts of window fields, 1 for those of report objects; 0 for the other tables.
    uint8_t fontTable() const { return m_fontTable; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<LibraryTableEntryItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    Library* m_library;
    int16_t m_entry;
    uint8_t m_fontTable;
};

/// Whether the property of a library's preferences is the group of the entries of one of its tables.
bool isLibraryTableGroup(int16_t property);
/// Answers a request to the group of a table's entries.
void answerLibraryTableGroup(LibraryPreferencesItem& owner, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
