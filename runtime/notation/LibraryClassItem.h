#pragma once

#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"

#include <optional>

namespace pardo {
class ClassDefinitions;
class ItemList;
}  // namespace pardo

namespace pardo::paths {

/// The property of a class item that leads to the class's own view.
inline constexpr int16_t kOwnView = 150;

/// A class of an open library seen as what its kind makes it: the parent of the items that stand for the parts of
/// the class, and for a file class its mode, its class word and its groups of indexes and connections. Once the
/// library is closed or the class deleted, the item answers only what every item does.
class LibraryClassItem final : public NotationItem {
public:
    LibraryClassItem(const ClassRef& ref, LibraryClassKind kind, int16_t propertyCode = kOwnView);
    LibraryClassItem(const LibraryClassItem& other) = default;
    const ClassRef& ref() const { return m_ref; }
    LibraryClassKind kind() const { return m_kind; }
    bool isValid() const;

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<LibraryClassItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    /// A window class's status bar (800) is the class's own, as the class stores it.
    std::unique_ptr<NotationItem> makeChild(int16_t code) const override;

private:
    bool dispatchFileClassProperty(Request request, const CallRecord& call, Value& result) const;
    /// The window or report class's own properties, read and changed through its item list.
    bool answerClassAttribute(Request request, const CallRecord& call, Value& result) const;

    ClassRef m_ref;
    LibraryClassKind m_kind;
};

/// The class's own view below its class item.
std::unique_ptr<NotationItem> makeLibraryClassItem(const ClassRef& ref, LibraryClassKind kind);

/// Opens the item list of a window class of an open library into `items`, for one request; false, leaving it empty,
/// when the class cannot be read.
bool openWindowClassItems(const ClassRef& ref, std::optional<ItemList>& items);

/// A file class's definitions, open for one request. Changes reach the library's file with commit().
class OpenDefinitions {
public:
    explicit OpenDefinitions(const ClassRef& ref);
    ~OpenDefinitions();
    OpenDefinitions(const OpenDefinitions&) = delete;
    OpenDefinitions& operator=(const OpenDefinitions&) = delete;

    bool isOpen() const;
    ClassDefinitions& view() { return *m_view; }
    /// Saves the changed definitions and writes the class; false when the write fails.
    bool commit();

private:
    ClassRef m_ref;
    std::unique_ptr<ClassDefinitions> m_view;
    bool m_open = false;
};

/// Answers a request to the group of the file classes that a file class is connected to.
void answerConnectionsGroup(LibraryClassItem& owner, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
