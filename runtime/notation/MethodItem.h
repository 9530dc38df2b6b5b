#pragma once

#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"

namespace pardo {
class MethodList;
}

namespace pardo::paths {

/// One method of a class of an open library: method 0 is the class's own, method n that of field n. Its name and
/// text are read and replaced through it. Once the library is closed or the class has no method table, it answers
/// only what every item does.
class ClassMethodItem final : public NotationItem {
public:
    ClassMethodItem(const ClassRef& ref, int16_t method, int16_t propertyCode = property::kNone);
    const ClassRef& ref() const { return m_ref; }
    int16_t method() const { return m_method; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<ClassMethodItem>(*this); }
    ClassMethodItem(const ClassMethodItem& other) = default;
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    ClassRef m_ref;
    int16_t m_method;
};

/// A method item below its class's group of methods.
std::unique_ptr<NotationItem> makeClassMethodItem(const ClassRef& ref, int16_t method);

/// The instance of the method whose scope this is: the item of that method of its class, through which the
/// instance's own variables are reached, with the property code given and no parent. Null where the scope has no
/// method of a class of an open library.
std::unique_ptr<NotationItem> makeScopeInstanceItem(const ItemScope& scope, int16_t propertyCode = property::kNone);
/// The same instance below its class's group of methods, as the variables of the instance name it.
std::unique_ptr<NotationItem> makeInstanceItemOf(const ItemScope& scope);

/// The class's method table, when the library is open and the table can be read; else null.
std::unique_ptr<MethodList> openMethods(const ClassRef& ref);
/// Whether the class is locked: its methods are then neither read as text nor changed through notation.
bool isWriteProtected(const ClassRef& ref);

/// The property of a class that groups its methods.
inline constexpr int16_t kMethodsGroup = 153;

/// Answers a request to a class's group of methods; false leaves it to the class.
bool classMethodsGroup(NotationItem& classItem, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
