#pragma once

#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// The property of a class item that leads to the class's toolbar.
inline constexpr int16_t kToolbarProperty = 230;

/// The toolbar that a class describes in its class data: its title, dock and two settings, and its group of
/// controls. Every change is written to the library at once. Once the library is closed or the class deleted, the
/// item answers only what every item does.
class ClassToolbarItem final : public NotationItem {
public:
    ClassToolbarItem(const ClassRef& ref, LibraryClassKind kind, int16_t propertyCode = kToolbarProperty);
    ClassToolbarItem(const ClassToolbarItem& other) = default;
    const ClassRef& ref() const { return m_ref; }
    LibraryClassKind kind() const { return m_kind; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<ClassToolbarItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

private:
    ClassRef m_ref;
    LibraryClassKind m_kind;
};

/// One control of a class's toolbar, by its number from 1. Its number designates whatever control has it when it
/// is asked.
class ToolbarButtonItem final : public NotationItem {
public:
    ToolbarButtonItem(const ClassRef& ref, LibraryClassKind kind, int16_t button,
                      int16_t propertyCode = property::kNone);
    ToolbarButtonItem(const ToolbarButtonItem& other) = default;
    const ClassRef& ref() const { return m_ref; }
    LibraryClassKind kind() const { return m_kind; }
    int16_t button() const { return m_button; }
    /// Makes the item stand for another control of the same toolbar.
    void designate(int16_t button) { m_button = button; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<ToolbarButtonItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    ClassRef m_ref;
    LibraryClassKind m_kind;
    int16_t m_button;
};

/// The class's toolbar below its class item.
std::unique_ptr<NotationItem> makeClassToolbarItem(const ClassRef& ref, LibraryClassKind kind);
/// A control below the group of controls of its class's toolbar.
std::unique_ptr<NotationItem> makeToolbarButtonItem(const ClassRef& ref, LibraryClassKind kind, int16_t button);

}  // namespace pardo::paths
