#pragma once

#include "runtime/notation/NotationItem.h"

namespace pardo {
class Library;
}

namespace pardo::paths {

/// One open library: a member of the root's group of libraries, or the root's current library or that of the
/// running method. It does not keep the library open; once the library is closed, the item answers only what
/// every item does.
class LibraryItem final : public NotationItem {
public:
    explicit LibraryItem(Library* library, int16_t propertyCode = property::kNone);
    Library* library() const { return m_library; }
    bool isOpen() const;

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<LibraryItem>(*this); }
    LibraryItem(const LibraryItem& other) = default;
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    std::unique_ptr<NotationItem> makeChild(int16_t code) const override;

private:
    Library* m_library;
};

/// A library item below the root's group of libraries.
std::unique_ptr<NotationItem> makeLibraryItem(Library* library);

/// The property of the root that groups the open libraries.
inline constexpr int16_t kLibrariesGroup = 68;

/// The root's group of open libraries.
void answerLibrariesGroup(NotationItem& root, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
