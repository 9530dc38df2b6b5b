#pragma once

#include <cstdint>
#include <string>

#include "runtime/foundation/items/ItemScope.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/methods/code/CommandLine.h"

namespace pardo {

/// The binding and the check of a field in which the user types a calculation or another tokenised parameter: it
/// shows the stored form as text and turns the typed text back into it, in the scope names resolve in and by the
/// parameter kind's own converter. The text field of the window system holds the text and the selection and asks
/// this whether the user may leave it. Unbound (no library in the scope), it holds plain text and converts nothing.
class CalcEntryField {
public:
    static constexpr int32_t kDefaultMaximumLength = 32000;
    /// What getCalculation() has room for.
    static constexpr size_t kShortCapacity = 255;
    /// The stored form is longer than the field takes.
    static constexpr int16_t kTooLong = 823;
    /// A kind given as this means the field's own kind.
    static constexpr uint8_t kOwnKind = 16;

    /// What the check on leaving found. When it refuses, the field selects the span and shows the message in the
    /// alert; accepted, it shows the normalised text.
    struct LeaveCheck {
        bool accepted = true;
        int16_t error = 0;
        size_t selectionStart = 0;
        size_t selectionEnd = 0;
        std::string message;
    };

    bool isBound() const { return m_scope.library != nullptr; }
    const ItemScope& scope() const { return m_scope; }
    uint8_t kind() const { return m_kind; }
    int32_t maximumLength() const { return m_maximumLength; }

    const std::string& text() const { return m_text; }
    /// What the user typed.
    void setText(std::string text) { m_text = std::move(text); }

    /// A new scope or kind clears the text; with the same ones only the maximum length changes.
    void setContext(const ItemScope& scope, uint8_t kind, int32_t maximumLength = kDefaultMaximumLength);
    /// Another scope, keeping the text.
    void bindScope(const ItemScope& scope) { m_scope = scope; }

    /// Shows a stored form as text; ignored while unbound.
    void setCalculation(Bytes stored, uint8_t kind = kOwnKind);
    void setFromParameter(const Parameter& parameter, uint8_t kind = kOwnKind) {
        setCalculation(parameter.bytes, kind);
    }

    /// The stored form of the text; false, and the block empty, while unbound or when the text has an error.
    bool textToBlock(MemHandle& block) const;
    /// The stored form when it fits in 255 bytes; else false and empty.
    bool getCalculation(std::string& stored) const;

    /// The check as the user leaves the field: the text is tokenised and, when it may stay, replaced by the display
    /// text of what was stored. Unbound, every text is accepted.
    LeaveCheck checkOnLeave();

private:
    ItemScope m_scope;
    uint8_t m_kind = 0;
    int32_t m_maximumLength = kDefaultMaximumLength;
    std::string m_text;
};

}  // namespace pardo
