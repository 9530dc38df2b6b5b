/*
 * Builds windows and fields from dialog templates and checks what each template row turns into. A
 * recording factory stands in for the field framework, so every field that is made keeps the
 * request it came from, and the tests read kinds, styles, texts and rectangles back from it. The
 * fixture also fixes the font metrics, which makes the expected pixel values independent of the
 * machine's fonts. Most window tests share one table of controls; the mappings from style bits and
 * class names are tested without a desk.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/widgets/templates/ControlStyles.h"
#include "runtime/widgets/templates/TemplateWindows.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

using namespace styles;

/// A field that keeps what it was made from.
class RecordedField : public ScreenObject {
public:
    // The rectangle also goes to the base class, so rect() on the field gives the scaled and moved
    // position that was requested.
    RecordedField(int32_t kind, const ControlFieldRequest& request)
        : ScreenObject(kind, 0, nullptr, request.rect), m_request(request) {}
    const ControlFieldRequest& request() const { return m_request; }

private:
    // Held by value, because the tests read it long after makeControlField has returned.
    ControlFieldRequest m_request;
};

/// Makes recorded fields of the object kinds that the field framework gives each kind.
class RecordingFactory : public FieldFactory {
public:
    bool makesFields() const override { return true; }
    // A kind that is not in the table makes at() throw std::out_of_range, so a new
    // ControlFieldKind needs a row here. List and ColumnList share 1027, so the number alone does
    // not tell them apart.
    std::unique_ptr<ScreenObject> makeControlField(const ControlFieldRequest& request, WindowObject&) override {
        static const std::map<ControlFieldKind, int32_t> kKinds = {
            {ControlFieldKind::Button, 1026},    {ControlFieldKind::Text, 1025},       {ControlFieldKind::List, 1027},
            {ControlFieldKind::ScrollBar, 1028}, {ControlFieldKind::ColumnList, 1027}, {ControlFieldKind::Combo, 1030},
            {ControlFieldKind::Splitter, 1036}};
        // A combo has two object kinds: 1030 from the table, or 1034 when the request asks for a
        // drop-down list.
        const int32_t kind =
            request.kind == ControlFieldKind::Combo && request.dropDownList ? 1034 : kKinds.at(request.kind);
        return std::make_unique<RecordedField>(kind, request);
    }
};

/// The dialog font measured as 7 by 8 pixels: one dialog unit is a pixel vertically, and with the new look's
/// correction four horizontal units are 8 pixels.
class MeasuredDesktop : public kit::KitDesktop {
public:
    // A horizontal dialog unit is a quarter of the width and a vertical one an eighth of the
    // height: 57 across gives 57 * 8 / 4 = 114 pixels, 10 down gives 10.
    Metrics metrics() const override { return {.dialogUnitWidth = 8, .dialogUnitHeight = 8}; }
};

class TemplateWindows : public ::testing::Test {
protected:
    // A missing child and a child of another type both end in the exception, so callers can use
    // the reference unchecked. To test that a control made no field, call findChild instead.
    const RecordedField& field(const WindowObject& window, int32_t id) const {
        const auto* found = dynamic_cast<const RecordedField*>(window.findChild(id));
        if (!found) throw std::runtime_error("no field " + std::to_string(id));
        return *found;
    }

    kit::Desk desk;
    RecordingFactory factory;
    // Members are built in this order and destroyed in reverse, so each scope must follow the
    // object it refers to: the service then never outlives its factory or desktop.
    Service<FieldFactory>::Scope factoryScope{factory};
    MeasuredDesktop measured;
    Service<Desktop>::Scope desktopScope{measured};
};

// The tests find these rows by id and also count the fields they make, so a new row that makes a
// field changes the expected 16. "BUTTON" in capitals shows that case does not matter, and control
// 27 leaves out kVisible to give a hidden field.
constexpr TemplateControl kEveryClass[] = {
    {"Button", 254, "", {4, 4, 40, 14}, kVisible | kDefaultPushButton},
    {"Button", 255, "", {50, 4, 40, 14}, kVisible},
    {"Button", 3, "Left", {4, 24, 60, 10}, kVisible | kAutoCheckBox | kLeftText | kGroup},
    {"BUTTON", 4, "Radio", {4, 36, 60, 10}, kVisible | kAutoRadioButton},
    {"Button", 5, "Box", {70, 24, 60, 40}, kVisible | kGroupBox},
    {"Button", 6, "Icon", {4, 48, 20, 20}, kVisible | 0x0B | kIconButton},
    {"Button", 7, "Bitmap", {30, 48, 20, 20}, kVisible | kBitmapButton},
    {"Edit", 10, "typed", {4, 72, 100, 12}, kVisible | kEditRight | kEditMultiLine | kVerticalScroll},
    {"Static", 11, "label", {4, 86, 100, 12}, kVisible | kStaticCentre},
    {"Static", 12, "two lines", {4, 100, 100, 13}, kVisible},
    {"Static", 13, "frame", {4, 114, 100, 10}, kVisible | 0x7},
    {"ListBox", 20, "", {110, 72, 60, 40}, kVisible},
    {"ScrollBar", 21, "", {176, 72, 10, 40}, kVisible},
    {"ScrollBar", 22, "", {190, 72, 10, 10}, kVisible | kScrollSizeBox},
    {"CList", 23, "", {110, 116, 60, 40}, kVisible | kHorizontalScroll},
    {"ComboBox", 24, "", {4, 130, 80, 12}, kVisible | kComboNoIntegralHeight},
    {"Splitter", 25, "", {4, 146, 80, 4}, kVisible | kSplitterAcross},
    {"Calendar", 26, "", {4, 152, 80, 10}, kVisible},
    {"Edit", 27, "hidden", {90, 130, 40, 12}, kDisabled},
};
constexpr DialogTemplate kEveryClassTemplate{.number = 9001,
                                             .style = kPopup | kCaption | kWithSystemMenu,
                                             .rect = {10, 10, 210, 170},
                                             .title = "Every class",
                                             .controls = kEveryClass};

TEST_F(TemplateWindows, ControlsBecomeFieldsOfTheirKinds) {
    NativeWindow& native = createFromTemplate(std::make_unique<WindowObject>(1), kEveryClassTemplate);
    const auto& window = dynamic_cast<const WindowObject&>(*native.windowObject());
    EXPECT_EQ(native.getTitle(), "Every class");
    EXPECT_EQ(native.templateId(), 9001);

    struct Case {
        int32_t id;
        int32_t kind;
    };
    // Edit 10 and static 11 are both 1025; the label flag checked further down tells them apart.
    // Combo 24 gives 1034, so its request had dropDownList set.
    const Case kinds[] = {{254, 1026}, {3, 1026},  {10, 1025}, {11, 1025}, {20, 1027},
                          {21, 1028},  {23, 1027}, {24, 1034}, {25, 1036}};
    for (const auto& [id, kind] : kinds) EXPECT_EQ(field(window, id).objectKind(), kind) << id;
    // A size box, a static of a frame alignment and an unknown class make nothing.
    for (const int32_t skipped : {13, 22, 26}) EXPECT_EQ(window.findChild(skipped), nullptr) << skipped;
    // 19 rows less the three skipped ones. Hidden control 27 is counted, since it becomes a field
    // all the same.
    EXPECT_EQ(window.children().size(), 16u);

    struct Style {
        int32_t id;
        int32_t buttonStyle;
    };
    // The size of the array must match its rows: with fewer rows the rest would be zeroed, and
    // looking up id 0 would throw.
    for (const auto& [id, style] : std::array<Style, 7>{{{254, 1}, {255, 0}, {3, 2}, {4, 3}, {5, 5}, {6, 6}, {7, 8}}})
        EXPECT_EQ(field(window, id).request().buttonStyle, style) << id;
    EXPECT_TRUE(field(window, 3).request().textOnLeft);
    EXPECT_TRUE(field(window, 3).request().startsGroup);
    EXPECT_FALSE(field(window, 7).request().faceOption);
    // The row of the group box has no kDisabled; the field is disabled because of what it is. The
    // same goes for label 11 below.
    EXPECT_TRUE(field(window, 5).isDisabled());

    const ControlFieldRequest& edit = field(window, 10).request();
    // Alignment 1 comes from kEditRight here, and 2 from kStaticCentre for the label below.
    EXPECT_EQ(edit.alignment, 1);
    EXPECT_TRUE(edit.multiLine && edit.verticalScroll && edit.border);
    EXPECT_FALSE(edit.label);
    const ControlFieldRequest& label = field(window, 11).request();
    EXPECT_EQ(label.alignment, 2);
    EXPECT_TRUE(label.label);
    EXPECT_FALSE(label.border);
    EXPECT_TRUE(field(window, 11).isDisabled());
    EXPECT_TRUE(field(window, 25).request().across);

    EXPECT_TRUE(field(window, 10).isShown());
    EXPECT_FALSE(field(window, 27).isShown());
    EXPECT_TRUE(field(window, 27).isDisabled());
}

TEST_F(TemplateWindows, ButtonsWithoutTextAreTheWindowsOkAndCancel) {
    NativeWindow& native = createFromTemplate(std::make_unique<WindowObject>(1), kEveryClassTemplate);
    const auto& window = dynamic_cast<const WindowObject&>(*native.windowObject());
    EXPECT_EQ(window.defaultButton(), &field(window, 254));
    EXPECT_EQ(window.cancelButton(), &field(window, 255));
    EXPECT_EQ(field(window, 254).request().text, resourceText(TextId{709}));
    EXPECT_EQ(field(window, 255).request().text, resourceText(TextId{710}));
    // Two empty strings would pass the comparisons above, so this proves that a text was really
    // filled in.
    EXPECT_FALSE(field(window, 254).request().text.empty());
}

TEST_F(TemplateWindows, RectanglesAreScaledAndMoved) {
    // 57 units are 100 pixels of the 7-pixel font; the correction stretches them by 8/7 to 114.
    constexpr TemplateControl kControls[] = {
        {"Edit", 1, "", {57, 10, 20, 12}, kVisible},    {"Static", 2, "", {0, 30, 20, 12}, kVisible},
        {"Static", 3, "", {0, 50, 20, 13}, kVisible},   {"Button", 4, "", {0, 70, 20, 20}, kVisible | kGroupBox},
        {"ListBox", 5, "", {0, 100, 20, 20}, kVisible},
    };
    const DialogTemplate form{.number = 9002, .rect = {0, 0, 100, 100}, .controls = kControls};
    WindowObject window(1);
    // 3 and 4 are added to the scaled left and top, and 1000 to each control's id, so control 1 is
    // found as 1001.
    addTemplateFields(window, form, 3, 4, 1000, true);

    EXPECT_EQ(field(window, 1001).rect().left, 114 + 3);
    EXPECT_EQ(field(window, 1001).rect().top, 10 + 4);
    EXPECT_FALSE(field(window, 1002).request().multiLine);  // 12 pixels high
    EXPECT_TRUE(field(window, 1003).request().multiLine);   // 13
    // A group box is raised by 5 pixels: 70 + 4 - 5 = 69.
    EXPECT_EQ(field(window, 1004).rect().top, 70 + 4 - 5);
    // A list box is lowered by 1 pixel and keeps its height: top 105, bottom 125. Its 20 units of
    // width become 40 pixels.
    EXPECT_EQ(field(window, 1005).rect(), (ScreenRect{3, 100 + 1 + 4, 3 + 40, 120 + 1 + 4}));
}

TEST_F(TemplateWindows, TheVisibilitySwitchHidesEveryField) {
    WindowObject window(1);
    addTemplateFields(window, kEveryClassTemplate, 0, 0, 0, false);
    // Without this the loop would pass on a window that has no children.
    ASSERT_FALSE(window.children().empty());
    for (const auto& child : window.children()) EXPECT_FALSE(child->isShown()) << child->number();
}

TEST(TemplateTypes, StylesGiveKindsAndFlags) {
    struct Case {
        uint32_t style;
        uint16_t type;
    };
    // The low digit is one kind, not a set of flags, and the higher bits are added to it. The
    // second and third rows show this: a caption and system menu add 0x100 to a tool window, whose
    // kind stays 4.
    const Case cases[] = {
        {kCaption | kWithSystemMenu | kWithMaximiseBox | kWithMinimiseBox, 0x4000 | 0x400 | 0x100},
        {kCaption | kToolWindowBit | kWithSystemMenu, 4 | 0x100},
        {kToolWindowBit, 4},
        {kDialogFrame, 1},
        {kBorder | kThickFrame, 2 | 0x200},
        {kPopup, 3},
    };
    for (const auto& [style, type] : cases) EXPECT_EQ(typeFromStyle(style), type) << std::hex << style;
}

TEST(TemplateTypes, ClassNamesByTheirFirstLetters) {
    // "ColumnList" counts as a combo because it begins like "ComboBox"; the column list's own name
    // is "CList". "Slider" shares only its first letter with known classes, and names too short to
    // decide give None.
    const std::pair<std::string_view, ControlKind> cases[] = {{"Button", ControlKind::Button},
                                                              {"edit", ControlKind::Edit},
                                                              {"Static", ControlKind::Static},
                                                              {"ListBox", ControlKind::ListBox},
                                                              {"SCROLLBAR", ControlKind::ScrollBar},
                                                              {"CList", ControlKind::ColumnList},
                                                              {"ColumnList", ControlKind::Combo},
                                                              {"ComboBox", ControlKind::Combo},
                                                              {"Splitter", ControlKind::Splitter},
                                                              {"Slider", ControlKind::None},
                                                              {"C", ControlKind::None},
                                                              {"", ControlKind::None}};
    for (const auto& [name, kind] : cases) EXPECT_EQ(controlKind(name), kind) << name;
}

TEST_F(TemplateWindows, TheRuntimesTemplatesAreEmbedded) {
    ASSERT_NE(findDialogTemplate(30010), nullptr);
    // AMissingTemplateIsFatal relies on number 1 being absent.
    EXPECT_EQ(findDialogTemplate(1), nullptr);
    NativeWindow& native = createFromTemplate(std::make_unique<WindowObject>(70), 70);
    const auto& window = dynamic_cast<const WindowObject&>(*native.windowObject());
    EXPECT_EQ(native.kind(), WindowKind::Tool);
    for (const int32_t id : {990, 991, 992, 993, 994, 995, 996, 997}) EXPECT_TRUE(field(window, id).isShown()) << id;
    // field() throws for a missing control, so these two are known to exist and to be hidden.
    for (const int32_t id : {912, 913}) EXPECT_FALSE(field(window, id).isShown()) << id;
    EXPECT_EQ(field(window, 990).request().alignment, 2);
}

TEST_F(TemplateWindows, AMissingTemplateIsFatal) {
    // The lookup by number returns null for a missing template, but creating a window from that
    // number throws.
    EXPECT_THROW(createFromTemplate(std::make_unique<WindowObject>(1), 1), FatalError);
}

}  // namespace
}  // namespace pardo
