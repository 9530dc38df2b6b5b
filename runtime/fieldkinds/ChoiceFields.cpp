/*
 * Runs the fields that fold to a one-line face and drop a list of choices to pick from.
 * DropDownField owns the geometry, scrolling, keys, mouse and painting, while the derived kinds
 * supply the choices and store what is picked. A key or press ends in pickByUser, which calls the
 * kind's pick and then, where the kind reports picks, answers with a click event. Dropping
 * enlarges the field's own rectangle, so painting and hit testing both split that rectangle into
 * face and lines through faceArea and droppedLinesArea. Choices count from 1 throughout, while
 * scroll bar positions count from 0.
 */
#include "runtime/fieldkinds/ChoiceFields.h"

#include <algorithm>

#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/fieldpainting/FieldPictures.h"

namespace pardo {
namespace {

/// How far inside the face the focus mark stands.
constexpr int kFaceMarkInset = 1;

}  // namespace

// Empty parts are kept, so that a choice's number matches its place in the text: "A++B" gives "A",
// "" and "B", and "A+" gives "A" and "". Only a wholly empty text gives no parts.
std::vector<std::string> splitChoices(std::string_view text, char separator) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// --- the drop-down base ---

DropDownField::DropDownField(int32_t objectKind, FieldDefinition definition)
    : FieldObject(objectKind, std::move(definition)), m_faceHeight(this->definition().rect.height()) {
    setFrame(true);
    takeItemLook();
}

// Folding never picks or undoes anything; it only restores the rectangle. A call for the state
// that the field is already in does nothing, so callers such as lostFocus need not check first.
void DropDownField::drop(bool on) {
    if (on == m_dropped) return;
    ScreenRect area = rect();
    if (on) {
        m_highlighted = currentChoice();
        // The list shows the current choice on its last line when it lies beyond the first lines.
        m_firstShown = 1;
        scrollIntoView(m_highlighted);
        m_faceHeight = area.height();
        // The lines lie within the frame, each whole.
        const int frame = area.height() - getContentRect().height();
        // Adding the frame makes up for what the border takes from the inside. A face height of
        // 20, a frame of 2 in all and 8 lines of 15 give a field 142 high, whose inside of 140
        // holds the face's 20 and exactly 120 for the lines.
        const int height = droppedLineCount() * lineHeight() + frame;
        // The lines drop above the field where the window has no room for them below it but has room above: lines
        // cut off by the window's edge could be neither seen nor pressed.
        const ScreenObject* holder = parent();
        const ScreenRect room = holder != nullptr ? holder->getContentRect() : area;
        m_droppedUp = area.bottom + height > room.bottom && area.top - height >= room.top;
        if (m_droppedUp)
            area.top -= height;
        else
            area.bottom = area.top + m_faceHeight + height;
    } else {
        // The parent paints again what the dropped lines covered.
        if (ScreenObject* holder = parent()) holder->invalidate(true, false);
        // The edge that stayed in place while dropping is the one to measure from: the bottom for
        // lines dropped up, the top otherwise. m_droppedUp must therefore be cleared only after
        // this choice.
        if (m_droppedUp)
            area.top = area.bottom - m_faceHeight;
        else
            area.bottom = area.top + m_faceHeight;
        m_droppedUp = false;
    }
    // faceArea reads this flag together with the rectangle, so both change before the repaint is
    // asked for.
    m_dropped = on;
    setRect(area);
    invalidate(true, false);
}

// An empty list still drops one blank line, so the dropped part never has zero height: 0 choices
// give 1 line, 5 give 5 and 20 give 8.
int32_t DropDownField::droppedLineCount() const {
    return std::clamp(choiceCount(), 1, kDroppedLines);
}

int DropDownField::lineHeight() const {
    NativeDrawing measure;
    return measure.fontHeight(attributes().font) + 2 * kLineGap;
}

// The face is cut to the inside because m_faceHeight includes the frame: folded, a face height of
// 20 over an inside of 18 gives 18. Dropped, the inside is larger and the face takes its full 20.
ScreenRect DropDownField::faceArea(const ScreenRect& inside) const {
    if (m_dropped && m_droppedUp)
        return {inside.left, std::max(inside.top, inside.bottom - m_faceHeight), inside.right, inside.bottom};
    return {inside.left, inside.top, inside.right, std::min(inside.bottom, inside.top + m_faceHeight)};
}

// The lines take whatever the face leaves, so a change to faceArea moves both the drawing and the
// hit testing of the lines.
ScreenRect DropDownField::droppedLinesArea(const ScreenRect& inside) const {
    const ScreenRect face = faceArea(inside);
    if (m_droppedUp) return {inside.left, inside.top, inside.right, face.top};
    return {inside.left, face.bottom, inside.right, inside.bottom};
}

// One unit is left free at the left, and at the right when there is no scroll bar, so that the
// fill of a lit line does not cover the list's frame at its sides.
ScreenRect DropDownField::droppedLine(const ScreenRect& lines, int32_t n, int height) const {
    const int right = hasScrollBar() ? lines.right - ScrollBar::kThickness : lines.right - 1;
    return {lines.left + 1, lines.top + n * height, right, lines.top + (n + 1) * height};
}

// The last allowed first line fills the list to its end: 20 choices in 8 lines stop at 13. For an
// empty list the sum gives 0, which is raised to 1 so that the clamp's range stays valid.
void DropDownField::scrollTo(int32_t first) {
    const int32_t last = std::max(choiceCount() - droppedLineCount() + 1, 1);
    first = std::clamp(first, 1, last);
    if (first == m_firstShown) return;
    m_firstShown = first;
    (void)m_scrollBar.setPosition(first - 1);
    if (!m_dropped) return;
    invalidate(true, false);
    // Held on an arrow or the thumb, the user sees the lines move before the button is released.
    if (NativeWindow* window = nativeWindow()) window->updateNow();
}

void DropDownField::scrollIntoView(int32_t choice) {
    if (choice < 1) return;
    if (choice < m_firstShown)
        scrollTo(choice);
    else if (choice >= m_firstShown + droppedLineCount())
        scrollTo(choice - droppedLineCount() + 1);
}

// Moves only the first shown line, never the highlighted choice. Steps past either end need no
// check here, since scrollTo limits them.
void DropDownField::onScroll(ScrollBar& /*bar*/, BarCode code, int32_t position) {
    const int32_t page = droppedLineCount();
    switch (code) {
        case BarCode::LineUp: scrollTo(m_firstShown - 1); break;
        case BarCode::LineDown: scrollTo(m_firstShown + 1); break;
        case BarCode::PageUp: scrollTo(m_firstShown - page); break;
        case BarCode::PageDown: scrollTo(m_firstShown + page); break;
        case BarCode::ThumbTrack:
        // The thumb's position counts from 0 and the lines from 1.
        case BarCode::ThumbPosition: scrollTo(position + 1); break;
        default: break;
    }
}

void DropDownField::placeScrollBar(const ScreenRect& lines) {
    const ScreenRect bar{lines.right - ScrollBar::kThickness, lines.top, lines.right, lines.bottom};
    m_scrollBar.setRect(bar);
    m_scrollBar.record().visible = bar;
    // Positions count lines from 0.
    (void)m_scrollBar.setInfo(0, choiceCount() - 1, droppedLineCount(), m_firstShown - 1);
}

// Folded, the step starts from the current choice, as m_highlighted may be left over from an
// earlier drop. From no choice, either arrow picks the first one.
void DropDownField::step(int32_t by, EventSlot& reply) {
    const int32_t count = choiceCount();
    if (count == 0) return;
    // The arrows pick as they move, also while the list is dropped: the choice that the list shows lit is the
    // field's, however the list folds afterwards.
    const int32_t from = m_dropped && m_highlighted > 0 ? m_highlighted : currentChoice();
    m_highlighted = std::clamp(from + by, 1, count);
    scrollIntoView(m_highlighted);
    // At either end of the list the clamp gives the same choice again, which is then neither
    // stored nor reported a second time.
    if (m_highlighted != currentChoice()) pickByUser(m_highlighted, reply);
    invalidate(true, false);
}

// The choice is stored before the event is made, so that the window finds the new choice when it
// handles the click.
void DropDownField::pickByUser(int32_t choice, EventSlot& reply) {
    pick(choice);
    if (reportsPicks()) reply.release(newTargetEvent(this, kTargetClicked));
}

// Takes a key only while the slot holds no reply yet. Keys that are not handled here, among them
// Return and Escape on a folded field, go on to FieldObject.
void DropDownField::processEvent(Event& event, EventSlot& slot) {
    const std::optional<KeyCode> key = keyOfEvent(event);
    if (key && slot.isEmpty()) {
        const KeyNumber number = key->virtualKey();
        const bool handled = [&] {
            // This test must come before the plain arrows, which accept the down arrow whatever
            // other keys are held.
            if (number == KeyNumber::Down && key->hasAlt()) {
                drop(!m_dropped);
                return true;
            }
            if (number == KeyNumber::Up || number == KeyNumber::Down) {
                step(number == KeyNumber::Up ? -1 : 1, slot);
                return true;
            }
            if (m_dropped && (number == KeyNumber::Enter || number == KeyNumber::KeypadEnter)) {
                drop(false);
                // The arrows have normally picked the lit choice already; this picks it only where
                // the field's current choice still differs. Folding leaves m_highlighted
                // untouched, so it can be read afterwards.
                if (m_highlighted > 0 && m_highlighted != currentChoice()) pickByUser(m_highlighted, slot);
                return true;
            }
            if (m_dropped && number == KeyNumber::Escape) {
                // Escape does not bring back the choice from before the list dropped: what the
                // arrows picked stays picked.
                drop(false);
                return true;
            }
            return false;
        }();
        if (handled) {
            // A pick that reported a click has filled the slot already. Otherwise a null reply
            // marks the key as taken.
            if (slot.isEmpty()) slot.setNull();
            return;
        }
    }
    FieldObject::processEvent(event, slot);
}

// A press on the face toggles the list, and one on a line folds it and picks. Only presses count;
// other mouse codes are ignored.
void DropDownField::mouseAction(int code, ScreenPoint point, int32_t /*column*/, int32_t /*row*/, KeyCode /*key*/,
                                bool /*secondButton*/, EventSlot& reply) {
    if (code != kPressed && code != kPressedWithShift) return;
    // The press lies in the coordinates that the field is painted in, shifted by what its holders scrolled.
    const ScreenRect lines = droppedLinesArea(getContentRect().translated(panePathRect().offset));
    if (!m_dropped || point.y < lines.top || point.y >= lines.bottom) {
        drop(!m_dropped);
        return;
    }
    if (hasScrollBar()) {
        placeScrollBar(lines);
        if (const NativeWindow* window = nativeWindow(); window && m_scrollBar.partAt(point) != ScrollBar::Part::None) {
            // The bar follows the button until it is released; the list stays dropped.
            m_scrollBar.track(*window, point);
            return;
        }
    }
    const int32_t choice = m_firstShown + (point.y - lines.top) / lineHeight();
    drop(false);
    // The check catches the one blank line of an empty list. Unlike the arrows, a press on the
    // current choice picks and reports it again.
    if (choice <= choiceCount()) pickByUser(choice, reply);
}

// Folds without picking, so that no dropped list stays open over its neighbours once the keyboard
// is elsewhere.
void DropDownField::lostFocus() {
    drop(false);
    FieldObject::lostFocus();
}

// The button is painted first because its left edge limits both the text and the focus mark. Text
// taller than the face starts at the face's top rather than above it.
void DropDownField::paintFace(NativeDrawing& record, const ScreenRect& face) {
    const Rect16 button = paintDropButton(record, face);
    const FontSpec& font = attributes().font;
    const int left = face.left + kTextInset;
    const int y = face.top + std::max(0, (face.height() - record.fontHeight(font)) / 2);
    // The text stops short of the button rather than run under it.
    const std::string text = shownText();
    // fitText starts from the whole length and lowers it to what fits; only that many characters
    // are drawn.
    int length = static_cast<int>(text.size());
    (void)record.fitText(std::max(button.left - left, 0), text, length, font, 0);
    record.drawText(left, y, std::string_view(text).substr(0, static_cast<size_t>(length)), font, 0,
                    isDisabled() ? kLightGreyColour : attributes().textColour);
    // The folded field that has the keyboard marks its text, as a list marks its current line.
    const Rect16 mark = Rect16::of(face.left + kFaceMarkInset, face.top + kFaceMarkInset, button.left - kFaceMarkInset,
                                   face.bottom - kFaceMarkInset);
    if (hasFocus() && !m_dropped && mark.width() > 0 && mark.height() > 0) record.drawFocusRect(mark, kWhiteColour);
}

Rect16 DropDownField::paintDropButton(NativeDrawing& record, const ScreenRect& face) const {
    // The button is laid out over the whole folded field, its frame included, as the field's layout draws it.
    const int frame = getContentRect().left - rect().left;
    // Gets back the top of the folded field from the side where the face lies. Dropped up, with
    // the face's bottom at 100, a frame of 1 and a height of 20, the button's box runs from 81 to
    // 101.
    const int top = m_droppedUp ? face.bottom + frame - m_faceHeight : face.top - frame;
    FieldPicture picture;
    picture.rect = rect16({face.left - frame, top, face.right + frame, top + m_faceHeight});
    picture.frameColour = orBlack(definition().look.frame);
    return paintPopupButton(record, picture);
}

void DropDownField::paintDroppedLines(NativeDrawing& record, const ScreenRect& lines) {
    // The choices stand on the field's own colours, its background under its pattern, since they cover what lies
    // below; the choice under the pointer or the keys keeps the selection's.
    const DrawingAttributes& look = attributes();
    record.fillRect(rect16(lines), look.background, look.background, 0, 0);
    record.fillRect(rect16(lines), look.foreground, look.background, look.pattern, 0);
    record.drawRectangle(rect16(lines), orBlack(definition().look.frame), PenSpec{}, 0);
    // Unlike droppedLineCount this may be 0, so an empty list shows only its background and frame.
    const int32_t shown = std::min(choiceCount(), kDroppedLines);
    const int height = lineHeight();
    for (int32_t n = 0; n < shown; ++n) {
        const int32_t choice = m_firstShown + n;
        const ScreenRect line = droppedLine(lines, n, height);
        const bool lit = choice == m_highlighted;
        if (lit) record.fillRect(rect16(line), kSelectionColour, kSelectionColour, 0, 0);
        record.drawText(line.left + kTextInset, line.top + kLineGap, choiceText(choice), look.font, 0,
                        lit ? kWhiteColour : look.textColour);
    }
    if (!hasScrollBar()) return;
    // The bar is placed again at each painting, since the lines may have moved with the view and
    // the count or first line may have changed.
    placeScrollBar(lines);
    m_scrollBar.paint(record, lines);
}

void DropDownField::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (!record) return;
    DrawingPass pass(*record, clip);
    const ScreenRect inside = getContentRect().translated(view.offset);
    paintFace(*record, faceArea(inside));
    if (m_dropped) paintDroppedLines(*record, droppedLinesArea(inside));
}

// --- the combo field ---

ComboField::ComboField(FieldDefinition definition, bool dropDownList)
    : DropDownField(dropDownList ? kDropDownListKind : kComboKind, std::move(definition)),
      m_choices(std::make_unique<ListValue>(ListKind::Text)),
      m_dropDownList(dropDownList) {
    // The parameter has been moved into the base by now, so the text is read from the stored
    // definition.
    setChoices(this->definition().text);
}

ComboField::ComboField(const ControlFieldRequest& request) : ComboField(definitionOf(request), request.dropDownList) {
    // The constructor delegated to has split the control's text into choices. For a control that
    // text belongs in the entry part, where open puts it, so the list starts empty.
    setChoices({});
}

// The new definition is taken first because setChoices reads its text, and redisplayValue comes
// after that to find the item's value among the new choices. False means that the change was not
// dealt with here.
bool ComboField::handleAttribute(int16_t property, const FieldDefinition& changed) {
    using namespace field_property;
    if (definition().value.isEmpty() || (property != kText && property != kDataName && property != kMask)) return false;
    takeValueDefinition(changed);
    if (property == kText) setChoices(definition().text);
    redisplayValue();
    if (isOpen()) invalidate(true, false);
    return true;
}

ComboField::~ComboField() = default;

std::unique_ptr<FieldObject> ComboField::make(FieldDefinition&& definition, WindowObject& /*window*/) {
    const bool dropDownList = definition.itemKind == item_kind::kComboVariant;
    return std::make_unique<ComboField>(std::move(definition), dropDownList);
}

void ComboField::setChoices(std::string_view choices) {
    setChoiceList(splitChoices(choices, kChoiceSeparator));
}

void ComboField::setChoiceList(const std::vector<std::string>& choices) {
    m_choices->dropAll();
    for (const std::string& choice : choices) {
        int32_t at = m_choices->rowCount() + 1;
        (void)m_choices->insertRow(at, choice);
    }
    // The old number would point into the new list by chance, so no choice is current until a pick
    // or redisplayValue. The entry text stays as it was.
    m_choice = 0;
    if (isOpen()) invalidate(true, false);
}

// Goes straight to pick and not through pickByUser, so the window is told of no click.
bool ComboField::selectChoice(int32_t choice) {
    if (choice < 1 || choice > choiceCount()) return false;
    pick(choice);
    return true;
}

int32_t ComboField::getChoice(std::string& text) const {
    text = m_editor.text();
    return m_choice > 0 ? m_choice : -1;
}

int32_t ComboField::choiceCount() const {
    return m_choices->rowCount();
}

std::string ComboField::choiceText(int32_t choice) const {
    return m_choices->hasRow(choice) ? std::string(m_choices->getRowText(choice).view()) : std::string();
}

// The modified flag must be set before commit, which stores nothing without it.
void ComboField::pick(int32_t choice) {
    m_choice = choice;
    m_editor.setText(choiceText(choice));
    userEdited();
    setModified(true);
    (void)commit();
    if (isOpen()) invalidate(true, false);
}

// The number is found by comparing texts; where two choices read the same, the later one counts,
// so "A" among "A+B+A" gives 3. A text that matches none leaves 0.
void ComboField::redisplayValue() {
    if (valueItem().isEmpty()) return;
    const std::string shown = plainText();
    m_editor.setText(shown);
    m_choice = 0;
    for (int32_t choice = 1; choice <= choiceCount(); ++choice)
        if (choiceText(choice) == shown) m_choice = choice;
    setModified(false);
    if (isOpen()) invalidate(true, false);
}

// A store that fails leaves the field modified, so that the next commit tries again.
FieldCommit ComboField::commit() {
    if (!isModified()) return {};
    FieldCommit stored = storeText(m_editor.text());
    if (stored.stored) {
        setModified(false);
        valueChanged();
    }
    return stored;
}

// A key goes to the entry part first and reaches the drop-down keys only if the editor does not
// take it. The drop-down-list variant and a dropped list skip the editor altogether.
void ComboField::processEvent(Event& event, EventSlot& slot) {
    if (const std::optional<KeyCode> key = keyOfEvent(event);
        key && slot.isEmpty() && !m_dropDownList && key->virtualKey() != KeyNumber::Tab && !isDropped()) {
        const std::string before = m_editor.text();
        if (m_editor.applyKey(*key)) {
            // Keys that leave the text alone, such as caret moves, repaint but do not mark the
            // field as modified. Typed text has no choice number, even when it spells out a
            // choice.
            if (m_editor.text() != before) {
                setModified(true);
                m_choice = 0;
                userEdited();
                reportUserEdit();
            }
            invalidate(true, false);
            slot.setNull();
            return;
        }
    }
    // The text is stored before the base sees Tab, which can take the keyboard to another field.
    if (const std::optional<KeyCode> key = keyOfEvent(event); key && key->virtualKey() == KeyNumber::Tab)
        (void)commit();
    DropDownField::processEvent(event, slot);
}

void ComboField::open() {
    DropDownField::open();
    if (definition().value.isEmpty() && !text().empty()) showText(text());
}

// m_writingBack is set while userEdited copies the entry part into the field's text, so that this
// change is not carried back into the editor.
void ComboField::textChanged(bool redraw) {
    if (!m_writingBack && definition().value.isEmpty()) showText(text());
    DropDownField::textChanged(redraw);
}

// The early return for an unchanged text also keeps m_choice, which a different text would reset
// to 0.
void ComboField::showText(std::string_view shown) {
    if (m_editor.text() == shown) return;
    m_editor.setText(shown);
    m_choice = 0;
    if (isOpen()) invalidate(true, false);
}

// Only for a field without an item; one with an item stores its text through commit.
void ComboField::userEdited() {
    if (!definition().value.isEmpty()) return;
    m_writingBack = true;
    (void)setText(m_editor.text(), false);
    m_writingBack = false;
}

// --- the pop-up list field ---

PopupListField::PopupListField(FieldDefinition definition) : DropDownField(kObjectKind, std::move(definition)) {}

std::unique_ptr<FieldObject> PopupListField::make(FieldDefinition&& definition, WindowObject& /*window*/) {
    return std::make_unique<PopupListField>(std::move(definition));
}

// Looked up anew on each call rather than kept, since the item may come to hold another value.
// Null when there is no item or it holds no list, which each caller checks.
ListValue* PopupListField::list() const {
    if (valueItem().isEmpty()) return nullptr;
    Value* held = itemValuePointer(valueItem(), false);
    return held ? held->heldList() : nullptr;
}

int32_t PopupListField::choiceCount() const {
    const ListValue* shown = list();
    return shown ? shown->rowCount() : 0;
}

std::string PopupListField::choiceText(int32_t choice) const {
    ListValue* shown = list();
    return shown ? m_lineText.lineText(*shown, choice) : std::string();
}

// A list whose current line is not among its rows counts as having no choice.
int32_t PopupListField::currentChoice() const {
    const ListValue* shown = list();
    return shown && shown->hasRow(shown->currentLine()) ? shown->currentLine() : 0;
}

// Nothing is copied from the item: the face and the lines read the list as they are painted.
void PopupListField::redisplayValue() {
    if (isOpen()) invalidate(true, false);
}

void PopupListField::open() {
    // Set up before the base opens, because choiceText needs it for every line that it gives.
    takeLineText(*this, m_lineText);
    DropDownField::open();
}

// The pick changes the list itself, so no value is stored separately. If the list is gone or lacks
// the row, nothing changes and nobody is told.
void PopupListField::pick(int32_t choice) {
    ListValue* shown = list();
    if (!shown || !shown->hasRow(choice)) return;
    chooseOnlyRow(*shown, choice);
    showListChangedElsewhere(*shown, *this);
    valueChanged();
    invalidate(true, false);
}

// --- the pop-up menu field ---

PopupMenuField::PopupMenuField(FieldDefinition definition)
    : DropDownField(kObjectKind, std::move(definition)),
      m_lines(splitChoices(this->definition().text, ComboField::kChoiceSeparator)) {}

std::unique_ptr<FieldObject> PopupMenuField::make(FieldDefinition&& definition, WindowObject& /*window*/) {
    return std::make_unique<PopupMenuField>(std::move(definition));
}

// The check also keeps choice 0 from turning into a huge index once 1 is taken off and the result
// made unsigned.
std::string PopupMenuField::choiceText(int32_t choice) const {
    return choice >= 1 && choice <= choiceCount() ? m_lines[static_cast<size_t>(choice - 1)] : std::string();
}

void PopupMenuField::redisplayValue() {
    // A stored number beyond the menu shows its last line, so 7 with 5 lines gives 5; a negative
    // one shows none.
    m_choice = valueItem().isEmpty() ? 0 : std::clamp<int32_t>(readValue().getInt(), 0, choiceCount());
    if (isOpen()) invalidate(true, false);
}

// Stores the number at once, without waiting for a commit. It does no range check, relying on the
// base to pass numbers from 1 to choiceCount.
void PopupMenuField::pick(int32_t choice) {
    m_choice = choice;
    storeValue(Value::ofInt(choice));
    valueChanged();
    invalidate(true, false);
}

void PopupMenuField::paintFace(NativeDrawing& record, const ScreenRect& face) {
    const FieldLook& look = definition().look;
    // One colour set on the item, fill or background, is enough to drop the grey face.
    if (look.fill != kDefaultColour || look.background != kDefaultColour) return DropDownField::paintFace(record, face);
    // A menu's face is grey unless its item gives it colours of its own; the button's arrow, which takes the
    // drawing's background, stands on the same grey.
    record.fillRect(rect16(face), kLightGreyColour, kLightGreyColour, 0, 0);
    const ColourValue background = record.background();
    record.setBackground(kLightGreyColour, record.pattern());
    DropDownField::paintFace(record, face);
    // Put back because the same drawing is used for the dropped lines afterwards.
    record.setBackground(background, record.pattern());
}

}  // namespace pardo
