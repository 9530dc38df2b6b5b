#pragma once

#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

class LibraryClassItem;

/// One index of a file class, by its number from 1: its name, description and option flag, the field and flag of
/// its first part, and its group of parts. Its number designates whatever index has it when it is asked.
class FileIndexItem final : public NotationItem {
public:
    FileIndexItem(const ClassRef& ref, int16_t index, int16_t propertyCode = property::kNone);
    FileIndexItem(const FileIndexItem& other) = default;
    const ClassRef& ref() const { return m_ref; }
    int16_t index() const { return m_index; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<FileIndexItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    ClassRef m_ref;
    int16_t m_index;
};

/// One part of an index, by its number from 1: a field of the class, its order and its flag.
class IndexComponentItem final : public NotationItem {
public:
    IndexComponentItem(const ClassRef& ref, int16_t index, int16_t component);
    IndexComponentItem(const IndexComponentItem& other) = default;
    const ClassRef& ref() const { return m_ref; }
    int16_t index() const { return m_index; }
    int16_t component() const { return m_component; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<IndexComponentItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    ClassRef m_ref;
    int16_t m_index;
    int16_t m_component;
};

/// An index below its file class's group of indexes.
std::unique_ptr<NotationItem> makeFileIndexItem(const ClassRef& ref, int16_t index);
/// A part below its index's group of parts.
std::unique_ptr<NotationItem> makeIndexComponentItem(const ClassRef& ref, int16_t index, int16_t component);

/// Answers a request to the group of a file class's indexes.
void fileIndexesGroup(LibraryClassItem& owner, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
