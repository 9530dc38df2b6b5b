#pragma once

#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

class LibraryClassItem;

/// One of the nine sort fields of a report class, by its number from 1: the field it sorts on and its four flags.
/// The entry need not be in use; its number designates whatever entry has it when it is asked.
class SortFieldItem final : public NotationItem {
public:
    static constexpr int16_t kCount = 9;

    SortFieldItem(const ClassRef& ref, int16_t number, int16_t propertyCode = property::kNone);
    SortFieldItem(const SortFieldItem& other) = default;
    const ClassRef& ref() const { return m_ref; }
    int16_t number() const { return m_number; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<SortFieldItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    ClassRef m_ref;
    int16_t m_number;
};

/// A sort field below its report class's group of sort fields.
std::unique_ptr<NotationItem> makeSortFieldItem(const ClassRef& ref, int16_t number);

/// The property of a report class that groups its sort fields.
inline constexpr int16_t kSortFieldsGroup = 532;

/// Answers a request to the group of a report class's sort fields.
void sortFieldsGroup(LibraryClassItem& owner, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
