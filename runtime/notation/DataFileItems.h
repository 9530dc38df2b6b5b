#pragma once

#include "runtime/notation/NotationItem.h"

namespace pardo {
class DataFileHandle;
}

namespace pardo::paths {

/// One open data file: a member of the root's group of data files, or the root's current data file. It leads to
/// the file's slots and segments. Once the file is closed, the item answers only what every item does.
class DataFileItem final : public NotationItem {
public:
    explicit DataFileItem(DataFileHandle* file, int16_t propertyCode = property::kNone);
    DataFileHandle* file() const { return m_file; }
    bool isOpen() const;

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<DataFileItem>(*this); }
    DataFileItem(const DataFileItem& other) = default;
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    std::unique_ptr<NotationItem> makeChild(int16_t code) const override;

private:
    DataFileHandle* m_file;
};

/// One slot of an open data file's directory: a stored file class.
class SlotItem final : public NotationItem {
public:
    SlotItem(DataFileHandle* file, uint32_t slot);
    DataFileHandle* file() const { return m_file; }
    uint32_t slot() const { return m_slot; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<SlotItem>(*this); }
    SlotItem(const SlotItem& other) = default;
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

private:
    DataFileHandle* m_file;
    uint32_t m_slot;
};

/// One segment file of an open data file, by its number from 1.
class SegmentItem final : public NotationItem {
public:
    SegmentItem(DataFileHandle* file, uint16_t segment);
    DataFileHandle* file() const { return m_file; }
    uint16_t segment() const { return m_segment; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<SegmentItem>(*this); }
    SegmentItem(const SegmentItem& other) = default;
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    DataFileHandle* m_file;
    uint16_t m_segment;
};

/// The property of the root that groups the open data files.
inline constexpr int16_t kDataFilesGroup = 69;
/// The root property of the current data file.
inline constexpr int16_t kCurrentDataFileProperty = 65;

/// A data file item below the root's group of data files.
std::unique_ptr<NotationItem> makeDataFileItem(DataFileHandle* file);
/// A slot item below its data file's group of slots.
std::unique_ptr<NotationItem> makeSlotItem(DataFileHandle* file, uint32_t slot);

/// The root's group of open data files.
void answerDataFilesGroup(NotationItem& root, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
