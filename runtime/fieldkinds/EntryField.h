#pragma once

#include <memory>

#include "runtime/fieldkinds/TextField.h"

namespace pardo {

class WindowObject;

/// The entry field (object kind 1025): one line of text that shows its item through the display format and, while
/// it has the focus, lets the user edit the item's plain text. Leaving it with Tab, or accepting data entry, checks
/// the text against the entry mask and the item's type and stores it; a text that is refused keeps the focus and
/// the user is told why.
class EntryField : public TextField {
public:
    explicit EntryField(FieldDefinition&& definition);
    static std::unique_ptr<FieldObject> make(FieldDefinition&& definition, WindowObject& window);

    bool isEditing() const { return m_editing; }

    void redisplayValue() override;
    FieldCommit commit() override;
    void processEvent(Event& event, EventSlot& slot) override;
    void gotFocus() override;
    void lostFocus() override;
    /// A press elsewhere leaves the field only when its text can be stored; a refused text is told of.
    bool mayLeave() override { return commitOrComplain(); }
    /// Another item, display format, entry mask or data type shows at once; a text being edited stays as typed
    /// and is checked against what the field now has when it is left.
    bool handleAttribute(int16_t property, const FieldDefinition& changed) override;

protected:
    /// The colour that its item gives its text, light grey while the field is disabled.
    ColourValue inkColour() const override;

private:
    /// Handles an editing or leaving key; false for any other key.
    bool handleKey(KeyCode key, EventSlot& slot);
    /// Commits and tells the user when the text is refused; true when the field may be left.
    bool commitOrComplain();
    void startEditing();

    bool m_editing = false;
};

/// Shows a refused field's message to the user.
void tellRefusal(const FieldCommit& refusal);

}  // namespace pardo
