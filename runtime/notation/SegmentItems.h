#pragma once

#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// A segment given by a literal name, resolved by looking the name up in the item before it.
class NameSegmentItem final : public NotationItem {
public:
    explicit NameSegmentItem(std::string_view name);
    std::string_view name() const { return m_name; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<NameSegmentItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool isAvailable() const override { return false; }
    Resolution resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& scope) const override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    std::string m_name;
};

/// A segment given by a member number; its text is the number.
class NumberSegmentItem final : public NotationItem {
public:
    explicit NumberSegmentItem(int32_t number);
    int32_t number() const { return m_number; }
    std::optional<int32_t> referenceNumber() const override { return m_number; }
    void setReferenceNumber(int32_t number) override { m_number = number; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<NumberSegmentItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool isAvailable() const override { return false; }
    /// A member written by its name is shown by the name of the member that its number stands for in the scope, as
    /// far as the segments above it can be followed there.
    bool getName(CountedString& text, bool& separator, bool& escape, const ItemScope& scope) const override;
    Resolution resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& scope) const override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    int32_t m_number;
};

/// An argument list, which calls the item before it. The stored text is a multi-part parameter of calculations.
class ArgumentSegmentItem final : public NotationItem {
public:
    explicit ArgumentSegmentItem(Bytes arguments);
    Bytes arguments() const { return asBytes(m_arguments); }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<ArgumentSegmentItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool isAvailable() const override { return false; }
    Resolution resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& scope) const override;
    bool appendSegmentTokens(PathWriter& out) const override;
    bool getName(CountedString& text, bool& separator, bool& escape, const ItemScope& scope) const override;

private:
    std::string m_arguments;
};

/// A value that a method call gave and that is not an object.
class ValueItem final : public NotationItem {
public:
    explicit ValueItem(const Value& value);
    ValueItem(const ValueItem& other);
    const Value& value() const { return m_value; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<ValueItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

private:
    Value m_value;
};

}  // namespace pardo::paths
