/*
 * Turns a range of data items into fields, headings, labels, totals and section markers on a
 * report layout. The window collects a first item, a last item and a style, closes itself and
 * hands them to the static build, which works on the view alone. That build settles the starting
 * line and left edge, with prepareColumns for the columns style, then walks the range group by
 * group and lets AutoFieldBuilder add the items. The builder keeps its first error and turns later
 * additions into no-ops, so the walk tests for failure once per field.
 */
#include "runtime/design/layout/ReportAutoFieldsWindow.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"
#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/design/layout/DesignWindows.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/NamingFields.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/values/TypeTests.h"
#include "runtime/shell/app/Alerts.h"

namespace pardo {
namespace {

const BuiltInWindowRow kAutoFieldsRow{.windowId = ReportAutoFieldsWindow::kWindowId,
                                      .templateId = ReportAutoFieldsWindow::kWindowId,
                                      .opener = OpenerRule::OnePerProcess};
constexpr std::array<int32_t, 3> kAutoStyleButtons = {
    ReportAutoFieldsWindow::kColumns, ReportAutoFieldsWindow::kLabelled, ReportAutoFieldsWindow::kFlowing};

/// Section types that the columns style looks for or adds.
constexpr int32_t kAutoPageHeader = 1, kAutoRecordSection = 2, kAutoTotalsSection = 12, kAutoEndOfLayout = 14;
/// Across the page, in thousandths of an inch.
constexpr int kAutoLastAcross = 29999;
constexpr int kAutoGapAcross = 200;
constexpr int kAutoPictureWidth = 800;
constexpr int kAutoFlowingWidth = 800;
// Compared with the left edge of the field just placed. Fields 800 wide with gaps of 200 start at
// 0, 1000 and so on; 6000 is the first edge past this limit, so a line holds seven fields.
constexpr int kAutoFlowingWrap = 5999;
// A type 5 characters wide would take 500 and is raised to 700; one 60 characters wide would take
// 6000 and is cut to 4000.
constexpr int kAutoNarrowestColumn = 700, kAutoWidestColumn = 4000;
constexpr int kAutoLabelWidth = 1700, kAutoLabelledFieldLeft = 1900;
constexpr int kAutoWidthPerCharacter = 100;
constexpr int32_t kAutoLongestShownType = 240;
/// Item numbers of a group that the walk goes through when the group is not the last one.
constexpr int16_t kAutoLastItemOfGroup = 400;
constexpr int kAutoTotalledOption = 13;
constexpr int kAutoFontAttribute = 11, kAutoAlignmentAttribute = 9;
/// The view's font and size, which the new items take as one font.
constexpr int kAutoViewFont = 5, kAutoViewSize = 6;
constexpr uint32_t kAutoRightAligned = 1;
constexpr std::string_view kAutoUnnamed = "#???";
/// One text line high, in the item's height column.
constexpr int16_t kAutoOneTextLine = -1;

/// The fields of the report class that the builder adds; the first failure stops it, to be shown at the end.
class AutoFieldBuilder {
public:
    // The font is read from the view once, so all items of one run share it.
    explicit AutoFieldBuilder(ReportLayoutView& view)
        : m_view(view),
          m_list(view),
          m_font(AttrValue::ofFont(view.appearance(kAutoViewFont).fontIndex(),
                                   view.appearance(kAutoViewSize).fontSize())) {}

    int16_t error() const { return m_error; }

    // Relies on addItem leaving m_list on the new item, which the calls after it work on. The
    // descriptor is read, changed and stored back, so that the settings it was made with are kept.
    void addField(int16_t kind, int x, int line, int width, const ItemRef& data, uint32_t alignment, bool totalled) {
        if (!add(kind, x, line, width)) return;
        ItemDescriptor descriptor;
        m_list.describeItem(descriptor, false);
        descriptor.dataName = data;
        if (totalled) descriptor.options.add(kAutoTotalledOption);
        (void)m_list.storeItemDescriptor(descriptor, false);
        finish(alignment);
    }

    void addText(int x, int line, int width, const std::string& text, uint32_t alignment) {
        if (!add(item_kind::kText, x, line, width)) return;
        bool shownChanged = false;
        (void)m_list.setItemText(m_list.defaultParameterKind(), platform::asBytes(text), shownChanged);
        finish(alignment);
    }

    // A line outside the layout is skipped without an error, as it is for fields and texts;
    // callers can therefore pass -1 for a section that found no room.
    void addSection(int32_t type, int line) {
        if (m_error != 0 || line < 0 || line > layout::kLastLine) return;
        if (!added(m_list.addItem(item_kind::kSection, true, static_cast<int16_t>(line), 0, 0, 0, true))) return;
        m_list.setItemColumn(item_column::kSectionKind, type);
        m_list.setSelected(true);
    }

    /// The line after each section marker of the type, or -1; markers on the last line, and markers whose next line
    /// holds a marker too, are not counted.
    int lineAfterSection(int32_t type) {
        // The marker lines are gathered in a walk of their own first, because a marker can be
        // judged only when it is known whether the line below it holds another one.
        std::vector<int> sectionLines;
        ItemList walk(m_view);
        while (walk.nextItem(false))
            if (walk.isKind32()) sectionLines.push_back(walk.getItemColumn(item_column::kTop));
        const auto isSection = [&](int line) { return std::ranges::find(sectionLines, line) != sectionLines.end(); };
        ItemList markers(m_view);
        while (markers.nextItem(false)) {
            if (!markers.isKind32() || markers.getItemColumn(item_column::kSectionKind) != type) continue;
            const int line = markers.getItemColumn(item_column::kTop);
            if (line < layout::kLastLine && !isSection(line + 1)) return line + 1;
        }
        return -1;
    }

    /// The line of the lowest item, or -1 for an empty layout; section markers only counted with `markers`.
    int lastLine(bool markers) {
        int last = -1;
        ItemList walk(m_view);
        while (walk.nextItem(false))
            if (markers || !walk.isKind32()) last = std::max(last, walk.getItemColumn(item_column::kTop));
        return last;
    }

    /// The right edge of the rightmost item on a line, in thousandths.
    int rightEdgeOn(int line) {
        int right = 0;
        ItemList walk(m_view);
        while (walk.nextItem(false))
            if (!walk.isKind32() && walk.getItemColumn(item_column::kTop) == line)
                right =
                    std::max(right, walk.getItemColumn(item_column::kLeft) + walk.getItemColumn(item_column::kWidth));
        return right;
    }

    /// Section markers below the last other item go.
    void deleteTrailingSections() {
        // With nothing but markers in the layout this is -1, so all of them go.
        const int last = lastLine(false);
        std::vector<int> gone;
        ItemList walk(m_view);
        while (walk.nextItem(false))
            if (walk.isKind32() && walk.getItemColumn(item_column::kTop) > last) gone.push_back(walk.currentItem());
        // Highest item number first, since a deletion renumbers the items after it and would make
        // the remaining numbers point at other items.
        std::ranges::sort(gone, std::greater<>());
        for (const int item : gone)
            if (m_list.selectItem(item)) m_list.deleteItem();
    }

private:
    // The early exit on m_error is what makes the first failure final: nothing is added after it
    // and the code is not overwritten.
    bool add(int16_t kind, int x, int line, int width) {
        if (m_error != 0 || line < 0 || line > layout::kLastLine) return false;
        return added(m_list.addItem(kind, true, static_cast<int16_t>(line), static_cast<int16_t>(x), kAutoOneTextLine,
                                    static_cast<int16_t>(width), true));
    }
    bool added(ItemList::Error made) {
        if (made == ItemList::Error::None) return true;
        m_error = static_cast<int16_t>(made);
        return false;
    }
    void finish(uint32_t alignment) {
        // Both attributes are set only on items that have them, as not every item kind need carry
        // a font or an alignment.
        if (m_list.hasStyleAttribute(kAutoFontAttribute)) m_list.setStyleAttribute(m_font);
        if (m_list.hasStyleAttribute(kAutoAlignmentAttribute))
            m_list.setStyleAttribute(AttrValue(AttrValue::Kind::Number9, alignment));
        m_list.setSelected(true);
    }

    ReportLayoutView& m_view;
    ItemList m_list;
    AttrValue m_font;
    int16_t m_error = 0;
};

/// Where the columns style puts its fields, after adding the sections that the layout lacks; none when no record
/// section has room.
struct ColumnLines {
    // -1 stands for no such line; the builder ignores additions there.
    int header = -1;
    int record = -1;
    int totals = -1;
    int startX = 0;
};

std::optional<ColumnLines> prepareColumns(AutoFieldBuilder& builder) {
    constexpr int kRoomForHeader = 233, kRoomForSection = 236, kRoomForEnd = 238;
    ColumnLines lines{.header = builder.lineAfterSection(kAutoPageHeader),
                      .record = builder.lineAfterSection(kAutoRecordSection),
                      .totals = builder.lineAfterSection(kAutoTotalsSection)};
    int o = builder.lastLine(true);
    if (o >= 0) ++o;
    bool inserted = false;
    if (lines.header < 0 && o <= kRoomForHeader) {
        builder.addSection(kAutoPageHeader, o + 1);
        lines.header = o + 2;
        // One more than for the other sections, which leaves a blank line under the headings.
        o += 3;
        inserted = true;
    }
    if (lines.record < 0) {
        // No section has been added when this is reached: adding the header needs o at 233 or less
        // and leaves it at 236 at most, which still has room for the record section.
        if (o > kRoomForSection) return std::nullopt;
        builder.addSection(kAutoRecordSection, o + 1);
        lines.record = o + 2;
        o += 2;
        inserted = true;
    } else {
        const int right = builder.rightEdgeOn(lines.record);
        // New columns continue to the right of what the record line already holds: a right edge at
        // 2300 gives a start at 2500.
        lines.startX = right > 0 ? right + kAutoGapAcross : 0;
    }
    if (lines.totals < 0 && o <= kRoomForSection) {
        builder.addSection(kAutoTotalsSection, o + 1);
        lines.totals = o + 2;
        o += 2;
        inserted = true;
    }
    // A layout that had all three sections gets no further end marker.
    if (inserted && o <= kRoomForEnd) builder.addSection(kAutoEndOfLayout, o + 1);
    return lines;
}

}  // namespace

ReportAutoFieldsWindow::ReportAutoFieldsWindow(const BuiltInWindowRow& row, Library* library, ReportLayoutView& view)
    : BuiltInWindow(row, library), m_view(handleOf(static_cast<ScreenObject*>(&view))) {}

ReportAutoFieldsWindow* ReportAutoFieldsWindow::openFor(ReportLayoutView& view) {
    ReportAutoFieldsWindow* made = openDesignWindow<ReportAutoFieldsWindow>(kAutoFieldsRow, &view.library(), view);
    // Either the window or its native counterpart can be null, so both are tested before the view
    // becomes the owner.
    if (made != nullptr && made->nativeWindow() != nullptr) made->nativeWindow()->setOwnerObject(&view, false);
    return made;
}

// Looked up through the handle at each use, since the view can go away while this window is open;
// callers have to test for null.
ReportLayoutView* ReportAutoFieldsWindow::view() const {
    return liveViewOf<ReportLayoutView>(m_view);
}

// The placeholders must be replaced before named() is called, as it finds the fields by their
// ItemNameField type. Without a view they are still replaced, but get no scope.
void ReportAutoFieldsWindow::build() {
    const ReportLayoutView* shownView = view();
    for (const int32_t id : {kFirstField, kLastField})
        if (ItemNameField* name = ItemNameField::replacePlaceholder(control(id)); name && shownView)
            name->setScope(shownView->scope());
    checkButton(kAutoStyleButtons, kColumns);
}

// A control of another type, a name that gives no item and an empty reference all count as no
// entry.
std::optional<ItemRef> ReportAutoFieldsWindow::named(int32_t id) const {
    auto* name = dynamic_cast<ItemNameField*>(findChild(id));
    if (name == nullptr) return std::nullopt;
    std::optional<ItemRef> ref = name->getItem();
    if (ref && ref->isEmpty()) return std::nullopt;
    return ref;
}

bool ReportAutoFieldsWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    ReportLayoutView* shownView = view();
    if (shownView == nullptr) {
        closeWindow();
        return true;
    }
    if (action.is(WindowAction::Kind::Cancel)) {
        closeWindow();
        return true;
    }
    if (takeButtonClick(action, kAutoStyleButtons)) return true;
    if (!action.accepts()) return false;
    std::optional<ItemRef> first = named(kFirstField);
    std::optional<ItemRef> last = named(kLastField);
    // One filled field is enough and stands for both ends, which makes a single report field. With
    // neither filled the window just closes.
    if (!first) first = last;
    if (!last) last = first;
    // The Style values are the ids of the radio buttons, so the checked id converts directly.
    const auto style = static_cast<Style>(checkedButton(kAutoStyleButtons));
    // The entries and the style are copied into locals before this, and the build called below is
    // static, so nothing reads the window's controls after it closes.
    closeWindow();
    if (first) (void)build(*shownView, style, *first, *last);
    return true;
}

int16_t ReportAutoFieldsWindow::build(ReportLayoutView& view, Style style, const ItemRef& first, const ItemRef& last) {
    view.beginChange();
    // Everything the builder adds is selected, so clearing the selection first leaves exactly the
    // new items selected.
    view.setAllSelected(false);
    AutoFieldBuilder builder(view);
    ColumnLines lines;
    int line = 0;
    int x = 0;
    if (style == Style::Columns) {
        const std::optional<ColumnLines> prepared = prepareColumns(builder);
        if (prepared) lines = *prepared;
        // Without room for a record section the line lies past the last one, and the test in the
        // loop stops before any field is added.
        line = prepared ? lines.record : layout::kLastLine + 1;
        x = lines.startX;
    } else {
        // Otherwise the new fields would land below closing markers such as the end of the layout.
        builder.deleteTrailingSections();
        if (builder.lastLine(true) < 0) builder.addSection(kAutoRecordSection, 0);
        line = builder.lastLine(true) + 2;
        x = style == Style::Labelled ? kAutoLabelledFieldLeft : 0;
    }
    int lastUsedLine = line;
    const int32_t firstGroup = first.groupCode(), lastGroup = last.groupCode();
    bool stopped = false;
    // From item 5 of group 2 to item 3 of group 4, this takes items 5 to 400 of group 2, 1 to 400
    // of group 3 and 1 to 3 of group 4. A first group above the last one gives no fields.
    for (int32_t group = firstGroup; group <= lastGroup && !stopped; ++group) {
        const int16_t from = group == firstGroup ? first.itemNumber() : int16_t{1};
        const int16_t to = group == lastGroup ? last.itemNumber() : kAutoLastItemOfGroup;
        for (int16_t item = from; item <= to && !stopped; ++item) {
            const ItemRef data(first.scope(), group, item);
            const std::string name(getItemName(data, 0).view());
            // Item numbers are tried one by one up to the limit, so those without a real name are
            // passed over here.
            if (name == kAutoUnnamed) continue;
            TypeDesc type = currentItems().getItemType(data);
            // Matters for the width alone: a sequence is measured as an integer.
            if (type.type == DataType::Sequence) type.type = DataType::Integer;
            const bool picture = type.type == DataType::Picture;
            const int16_t kind = picture ? item_kind::kPicture : item_kind::kEntry;
            const bool totalled = type.type == DataType::Number;
            int width =
                picture ? kAutoPictureWidth : displayWidthOfType(type, kAutoLongestShownType) * kAutoWidthPerCharacter;
            if (style == Style::Flowing) width = kAutoFlowingWidth;
            if (style == Style::Columns && !picture) width = std::clamp(width, kAutoNarrowestColumn, kAutoWidestColumn);
            const uint32_t alignment =
                style == Style::Columns && type.type != DataType::Character ? kAutoRightAligned : 0;
            // The builder narrows x and width to 16 bits; this limit keeps both within that range.
            if (style == Style::Columns && x + width > kAutoLastAcross) break;
            if (line > layout::kLastLine) break;
            builder.addField(kind, x, line, width, data, alignment, totalled);
            lastUsedLine = line;
            switch (style) {
                case Style::Columns:
                    // Same left edge, width and alignment as the field, so that heading and values
                    // line up.
                    builder.addText(x, lines.header, width, name, alignment);
                    if (totalled && lines.totals >= 0)
                        builder.addField(kind, x, lines.totals, width, data, alignment, true);
                    x += width + kAutoGapAcross;
                    break;
                case Style::Labelled:
                    builder.addText(0, line, kAutoLabelWidth, name + ":", 0);
                    ++line;
                    break;
                case Style::Flowing:
                    if (x > kAutoFlowingWrap) {
                        x = 0;
                        ++line;
                    } else {
                        x += width + kAutoGapAcross;
                    }
                    break;
            }
            stopped = builder.error() != 0;
        }
    }
    constexpr int kRoomForEnd = 238, kEndBelow = 2;
    if (style != Style::Columns && lastUsedLine <= kRoomForEnd)
        builder.addSection(kAutoEndOfLayout, lastUsedLine + kEndBelow);
    ItemList list(view);
    ReportSettings settings = list.readClassSettings();
    // Read, changed in one member and written back, so the other settings stay. The group of the
    // first item becomes the main file even if no field was added.
    settings.mainFile = ItemRef(view.scope(), firstGroup, 0);
    list.writeClassSettings(settings);
    if (builder.error() != 0) alertMessage(builder.error());
    view.itemsStored();
    view.refreshFieldList(0);
    return builder.error();
}

}  // namespace pardo
