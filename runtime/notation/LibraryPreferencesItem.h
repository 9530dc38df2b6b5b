#pragma once

#include "runtime/notation/NotationItem.h"

namespace pardo {
class Library;
}

namespace pardo::paths {

/// The property of a library item that leads to the library's preferences.
inline constexpr int16_t kPreferencesProperty = 74;

/// The settings that an open library keeps from its stored preferences, read and changed in memory. Without the
/// library open, the item answers only what every item does.
class LibraryPreferencesItem final : public NotationItem {
public:
    explicit LibraryPreferencesItem(Library* library, int16_t propertyCode = kPreferencesProperty);
    LibraryPreferencesItem(const LibraryPreferencesItem& other) = default;
    Library* library() const { return m_library; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<LibraryPreferencesItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

private:
    Library* m_library;
};

/// The properties of a library's preferences.
std::span<const int16_t> libraryPreferencesProperties();

/// The library's preferences below its library item.
std::unique_ptr<NotationItem> makeLibraryPreferencesItem(Library* library);

}  // namespace pardo::paths
