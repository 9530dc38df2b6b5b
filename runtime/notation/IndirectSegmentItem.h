#pragma once

#include <string>

#include "runtime/notation/NotationItem.h"

namespace pardo::paths {

/// A segment whose text holds bracketed calculations. Each use evaluates them and reads the text that results as a
/// name or a path, from the item before it.
class IndirectSegmentItem final : public NotationItem {
public:
    /// The text: literal bytes and, per calculation, byte 1, its tokens and "]".
    explicit IndirectSegmentItem(Bytes text);
    Bytes text() const { return asBytes(m_text); }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<IndirectSegmentItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool isAvailable() const override { return false; }
    Resolution resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& scope) const override;
    bool appendSegmentTokens(PathWriter& out) const override;
    /// Its text is shown as written, never between escape markers.
    bool getName(CountedString& text, bool& separator, bool& escape, const ItemScope& scope) const override;

private:
    /// The text with each calculation replaced by its value; nothing when one cannot be evaluated.
    std::optional<std::string> evaluatedText(const ItemScope& scope) const;
    /// The text with each calculation as methods write it.
    std::string displayText(const ItemScope& scope) const;

    std::string m_text;
};

}  // namespace pardo::paths
