#pragma once

#include <memory>

#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// The definition of a variable: its name, description and type, read from the definitions of its group and, for
/// the variables of a library or class and the stored local variables of a method, changed there and written to the
/// library file.
class DefinitionItem final : public NotationItem {
public:
    /// Not a stored local variable: the definition is that of the item's group as its scope sees it.
    static constexpr int16_t kNotStored = -1;

    explicit DefinitionItem(const PlainItem& item, int16_t propertyCode = property::kNone);
    /// A local variable as method `method` of the class of the item's scope keeps it, whether it runs or not.
    DefinitionItem(const PlainItem& item, int16_t method, int16_t propertyCode);
    DefinitionItem(const DefinitionItem& other) = default;
    const PlainItem& item() const { return m_item; }
    /// The method whose stored local variable this is; kNotStored for any other definition.
    int16_t storedMethod() const { return m_storedMethod; }
    std::optional<int32_t> referenceNumber() const override { return m_item.item; }
    void setReferenceNumber(int32_t number) override { m_item.item = static_cast<int16_t>(number); }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<DefinitionItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;
    /// Reached through a property of its variable, the definition is written as that property, though its name is
    /// the variable's.
    bool getName(CountedString& text, bool& separator, bool& escape, const ItemScope& scope) const override;

private:
    bool answer(Request request, const CallRecord& call, Value& result) const;
    /// The parts of the definition that a method can change; false when it was refused.
    bool assign(int16_t code, const CallRecord& call) const;
    /// The calculation of the initial value as text, which libraries' and classes' variables and a method's stored
    /// locals take anew; a text that does not compile is refused.
    bool answerInitialValue(int16_t what, bool changeable, const CallRecord& call, Value& result) const;
    bool assignInitialValue(DefinitionList& definitions, std::string_view text) const;
    /// The definitions that this one is a member of, as they stand; none when they cannot be read.
    std::optional<DefinitionList> definitions() const;
    bool store(const DefinitionList& definitions) const;
    bool isChangeable() const;
    /// A field of a file class, whose flags, index and stored number a method can change too.
    bool isFileField() const;
    /// The properties that only a file class's fields have: their flags, reference, index and stored number.
    bool answerFieldProperty(int16_t code, int16_t what, const CallRecord& call, Value& result) const;
    bool assignFieldProperty(int16_t code, DefinitionList& definitions, int32_t value) const;

    PlainItem m_item;
    int16_t m_storedMethod = kNotStored;
};

/// The definition item of a variable, below the group of definitions of its library or class.
std::unique_ptr<NotationItem> makeDefinitionItem(const PlainItem& item);

}  // namespace pardo::paths
