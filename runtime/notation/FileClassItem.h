#pragma once

#include <memory>
#include <span>

#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// The property of a file class's class item that leads to the file class as the data client holds it.
inline constexpr int16_t kFileDataProperty = 148;

/// A file class of an open library as the data client holds it: the data file it is bound to, its mode in the
/// current record context and its slot in the data file. The class's own settings are the library class item's.
class FileClassItem final : public NotationItem {
public:
    explicit FileClassItem(const ClassRef& ref, int16_t propertyCode = property::kNone);
    const ClassRef& ref() const { return m_ref; }
    /// The library is open and the class is one of its file classes.
    bool isValid() const;

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<FileClassItem>(*this); }
    FileClassItem(const FileClassItem& other) = default;
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    ClassRef m_ref;
};

/// The properties of a file class item, which a path may name below property 148 before the class is known.
std::span<const int16_t> fileClassDataProperties();

/// The item below property 148 of the file class's class item.
std::unique_ptr<NotationItem> makeFileClassItem(const ClassRef& ref);

}  // namespace pardo::paths
