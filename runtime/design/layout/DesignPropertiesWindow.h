#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/design/layout/LayoutView.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {

class ComboField;

/// The modeless window beside a layout view that shows and edits the view's current item. Its pane area holds one
/// pane at a time: the item pane of the item's kind, or a detail pane that the kind list (607) chooses. Every change
/// in a control is written into the item at once, through the item's descriptor; nothing waits for an OK button.
///
/// The base keeps the panes, the kind list, the follow-selection toggle (601), the delete (5), save (602) and
/// command 6 (604) buttons; the concrete windows of the window and report views build their panes and say what
/// each control shows and takes.
class DesignPropertiesWindow : public BuiltInWindow {
public:
    enum Control : int32_t {
        kDeleteButton = 5,
        kRevertButton = 6,
        kTitle = 8,
        // The format pane: the format, its kind, and the entry mask.
        kFormatText = 64,
        kFormatKind = 65,
        kMaskText = 66,
        kApplyButton = 68,
        // Buttons that type a token of the format language, and the labels that say what each token does.
        kFirstToken = 77,
        kLastToken = 86,
        kFirstTokenLabel = 977,
        kLastTokenLabel = 986,
        kFollowToggle = 601,
        kSaveButton = 602,
        kCommand6Button = 604,
        /// The field types of a window view's properties.
        kTypeList = 606,
        kKindList = 607,
        kPaneArea = 610,
    };

    DesignPropertiesWindow(const BuiltInWindowRow& row, Library* library, LayoutView& view);

    /// The view's current item is shown again from the item list; with `store` a field's descriptor is normalised
    /// and written back once.
    virtual void showItem(bool store) = 0;
    /// Enables the window's own controls, or disables them and takes the panes away.
    void enableControls(bool enable);
    /// Switches the item pane to the kind's; -1 shows the current item again.
    void showPaneFor(int16_t itemKind);
    /// While set, the window follows the selection rather than only the item made current.
    bool followsSelection() const { return m_follow; }
    int16_t itemKind() const { return m_itemKind; }
    int16_t detailKind() const { return m_detailKind; }
    /// The item was moved or resized in the view: the window shows its new place.
    virtual void loadItem() {}
    /// The close box hides the window; every event is consumed once the view has gone.
    void defaultEventAction(Event& event, EventSlot& slot) override;
    /// A key typed into the format or the mask enables Apply at once.
    void childTextEdited(ScreenObject& child) override;
    /// Where the panes lie in the window.
    const ScreenRect& paneArea() const { return m_paneArea; }

protected:
    /// The first control number that refreshing walks, and the last.
    static constexpr int32_t kFirstControl = 1;

    LayoutView* view() const { return liveViewOf<LayoutView>(m_view); }
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    /// The buttons, the kind list and the controls of the panes, for a view that lives.
    bool takeAction(LayoutView& shown, const WindowAction& action);

    /// The concrete window builds the pane of an item kind, or a detail pane, with `showPane`.
    virtual void buildItemPane(int16_t itemKind) = 0;
    virtual void buildDetailPane(int16_t detail) = 0;
    /// The kind list's lines for the item pane shown.
    virtual void fillKinds() = 0;
    /// Brings one control up to date from the working descriptor; a control that is not there is left alone.
    virtual void refreshControl(int32_t id) = 0;
    /// Takes a change from a control; true when the window is done with the event.
    virtual bool applyControl(const WindowAction& action) = 0;
    /// The last control number that refreshing walks.
    virtual int32_t lastControl() const = 0;
    /// The kind list's choice while the item pane of section markers is shown, for the report window.
    virtual bool chooseFromKindList(int /*line*/) { return false; }
    /// The item takes back the descriptor it had when it was shown (the revert button).
    void revertItem();
    /// The window's title names the item by its reference number.
    void showItemTitle(ItemList& items);

    /// Puts the controls of the templates into the pane area in place of the pane shown.
    void showPane(std::initializer_list<int32_t> templates);
    /// The format pane of template `form`, with the token buttons of the current item's format kind below it.
    void showFormatPane(int32_t form);
    /// Refreshes every control.
    void refreshControls();
    /// Fills a combo from the texts first, first + 1, ... up to the first empty one, keeping those whose detail kind
    /// applies to the item pane shown; the entry at `selected` (from 0) is chosen.
    void fillKindList(int32_t first, int selected);
    /// The detail kind that a line of the kind list stands for; 0 for none.
    int16_t detailOfKindLine(int line) const;
    /// The line of the kind list that shows a detail kind.
    int kindLineOf(int16_t detail) const;
    ComboField* combo(int32_t id) const;
    bool hasControl(int32_t id) const { return findChild(id) != nullptr; }
    /// Keeps the focus in a control whose text was refused.
    void keepFocusIn(int32_t id);
    /// Writes the working descriptor into the current item, reads back what the store made of it and shows the
    /// view again.
    void storeWorking();
    /// Shows a format control from the current item; false for another control.
    bool refreshFormatControl(int32_t id);
    /// Takes a change of a format control, the Apply button or a token button; true when the window is done with
    /// the event. A format or mask that its validator refuses shows why and keeps the focus.
    bool applyFormatControl(const WindowAction& action);
    /// An option check box shows the working descriptor's option, the other way round when `inverted`; it is
    /// enabled where the option applies to the item and `allowed` holds.
    void refreshOptionBox(int32_t id, bool inverted, bool allowed = true);
    /// The user clicked an option check box: the working descriptor takes its new state.
    void applyOptionBox(int32_t id, bool inverted);

    ItemDescriptor m_working;
    ItemDescriptor m_saved;
    int16_t m_itemKind = -1;
    int16_t m_detailKind = -1;
    bool m_lastStore = false;

private:
    void removePane();
    void addPaneTemplate(int32_t form);
    /// The token buttons and their labels follow the item's format kind.
    void replaceTokenButtons(int32_t formatKind);
    /// The format or mask field of the pane shown; 0 for none.
    int32_t formatField() const;
    /// Checks the field's text against its language, showing why it is refused; true for a valid text.
    bool validateFormatField(int32_t id, ItemList& list);
    /// Stores the field's text in the item: a reference to the entry of its table that holds it, else the text.
    void storeFormatField(int32_t id, ItemList& list);
    /// The Apply button: the typed text goes into the chosen entry of the table, or the first empty one.
    void applyToTable(int32_t id, ItemList& list);
    /// A line chosen in the field's choice list names the entry that Apply writes, also once the text is edited.
    void noteChosenEntry(int32_t id);
    /// A token button types its text at the end of the format or mask field.
    void typeToken(int32_t button);
    void chooseDetail(int line);
    void toggleFollow();
    /// A text box is left when another control is pressed or entered, as it is by Tab: what was typed there is the
    /// item's then. Remembers the text box that the action concerns. False when the box refused its text: the
    /// focus stays in it and the action is not taken.
    bool leaveTypedBox(const WindowAction& action);

    Handle<ScreenObject> m_view;
    ScreenRect m_paneArea;
    std::vector<int32_t> m_paneControls;
    /// The table entry that each line of the format or mask field's choice list shows.
    std::vector<int> m_formatEntries;
    /// The table entry last chosen in that list; 0 for none.
    int m_chosenEntry = 0;
    bool m_follow = false;
    /// The text box last pressed or entered; 0 when the last control was no text box, or Tab left it.
    int32_t m_typedBox = 0;
    /// A refused text kept the focus in its box during the action being handled.
    bool m_focusKept = false;
};

/// Joins resource texts first, first + 1, ... up to the first empty one with "+", as choice lists take them.
std::string textRun(int32_t first);

}  // namespace pardo
