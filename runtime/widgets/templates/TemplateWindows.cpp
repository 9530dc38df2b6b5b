/*
 * Builds windows and fields from dialog templates. Opening a window maps the template's style to a
 * window type and its rectangle to pixels, sets the background, opens the native window and then
 * adds the controls; adding fields to an existing window runs just that last step, with offsets.
 * Each control is first turned into a field request, or into none, and the field factory makes the
 * field that the window then takes over. A reading made for the call carries window, template,
 * scale and offsets through these steps, so the code here keeps no state between calls.
 */
#include "runtime/widgets/templates/TemplateWindows.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/pictures/ResourceImages.h"
#include "runtime/desktop/windows/DesktopObject.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/widgets/templates/ControlStyles.h"

namespace pardo {

namespace {

using namespace styles;

constexpr int kHorizontalUnitsPerWidth = 4;
constexpr int kVerticalUnitsPerHeight = 8;
/// The dialog font's measure where no screen gives one: its average character width and height.
constexpr int kStandardFontWidth = 6;
constexpr int kStandardFontHeight = 13;

constexpr int32_t kDefaultButtonId = 254;
constexpr int32_t kCancelButtonId = 255;
constexpr TextId kDefaultButtonText{709};
constexpr TextId kCancelButtonText{710};

/// Templates whose windows keep their own background, and the ones with their own look.
constexpr int32_t kPlainBackgroundTemplates[] = {500, 900};
constexpr int32_t kGreyTemplate = 28998;
constexpr int32_t kFindTemplate = 200;
constexpr int32_t kBorderlessControl = 92;
constexpr int32_t kNarrowedControl = 902;
constexpr int kNarrowing = 3;
constexpr ColourValue kGrey = 0xC0C0C0;
constexpr ColourValue kWhite = 0xFFFFFF;

constexpr int kGroupBoxRaise = 5;
constexpr int kSingleLineStaticHeight = 12;
constexpr int32_t kGroupBoxStyle = 5;
constexpr int32_t kBitmapButtonStyle = 8;

/// The new look's 3-D glyphs come from bitmap 3000, the old look's from 26567; buttons draw 3-D only with them.
constexpr int32_t kNewLookGlyphs = 3000;
constexpr int32_t kOldLookGlyphs = 26567;

/// a × b / c, rounded half away from zero, as dialog units are mapped.
int mulDiv(int a, int b, int c) {
    // The product is formed in 64 bits so that it cannot overflow, and half the divisor is added
    // away from zero before the truncating division. With c = 4, 10 × 6 gives (60 + 2) / 4 = 15
    // and -1 × 6 gives (-6 - 2) / 4 = -2. The divisor must be positive.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

bool hasGlyphBitmap() {
    const int32_t number = NativeWindow::newLook() ? kNewLookGlyphs : kOldLookGlyphs;
    return resourceImage(ResourceImageKind::Bitmap, number) != nullptr;
}

ColourValue buttonFace() {
    const auto face = static_cast<int>(SystemColour::ButtonFace);
    return NativeWindow::newLook() ? systemColourValue(face) : systemColour(face);
}

const DialogTemplate& requireTemplate(int32_t templateId) {
    const DialogTemplate* form = findDialogTemplate(templateId);
    if (!form) fatalError(ErrorCode::OutOfMemory, "dialog template " + std::to_string(templateId));
    return *form;
}

int32_t buttonStyleOf(uint32_t style) {
    // setButtonOptions picks colours by these numbers. The automatic and plain variants of check
    // boxes and radio buttons come out alike, and a kind outside the list gives 6 with the icon
    // bit, 4 without it.
    switch (style & kButtonKindMask) {
        case kPushButton: return 0;
        case kDefaultPushButton: return 1;
        case kCheckBox:
        case kAutoCheckBox: return 2;
        case kRadioButton:
        case kAutoRadioButton: return 3;
        case kGroupBox: return kGroupBoxStyle;
        case kBitmapButton: return kBitmapButtonStyle;
        default: return (style & kIconButton) != 0 ? 6 : 4;
    }
}

/// The edit alignment of a static control, none for the alignments that make no field.
std::optional<int32_t> staticAlignment(uint32_t style) {
    switch (style & kStaticAlignmentMask) {
        case kStaticLeft:
        case kStaticLeftNoWrap:
        case kStaticSimple: return 0;
        case kStaticCentre: return 2;
        case kStaticRight: return 1;
        default: return std::nullopt;
    }
}

/// What one conversion knows: the window, the template and how controls are moved.
struct TemplateReading {
    // Window and template are held by reference, so a reading must not outlive the call that made
    // it. An initialiser that leaves out glyphs looks the bitmap up through the default;
    // createFromTemplate passes the answer it already has.
    WindowObject& window;
    const DialogTemplate& form;
    DialogScale scale;
    int xOffset = 0;
    int yOffset = 0;
    int32_t idOffset = 0;
    bool showFields = true;
    bool glyphs = hasGlyphBitmap();
};

void setButtonOptions(const TemplateReading& reading, uint32_t style, ControlFieldRequest& request) {
    request.buttonStyle = buttonStyleOf(style);
    request.textOnLeft = (style & kLeftText) != 0;
    request.startsGroup = (style & kGroup) != 0;
    request.faceOption = request.buttonStyle != kBitmapButtonStyle;
    if (request.buttonStyle == kGroupBoxStyle) request.rect.top -= kGroupBoxRaise;
    // The identifier already includes the offset: a control numbered 4 in the template with an
    // offset of 250 counts as 254 here. Text from the template wins over the resource text.
    if (request.text.empty() && (request.id == kDefaultButtonId || request.id == kCancelButtonId))
        request.text = resourceText(request.id == kDefaultButtonId ? kDefaultButtonText : kCancelButtonText);
    // Without the glyph bitmap the request keeps its default colours. With it, the grey template
    // overrides the choice by kind, and the last branch below is left for kind 4 alone.
    if (!reading.glyphs) return;
    const int32_t kind = request.buttonStyle;
    if (reading.form.number == kGreyTemplate) {
        request.background = kGrey;
    } else if (kind == 0 || kind == 1 || kind == 6) {
        request.background = request.face = buttonFace();
    } else if (kind == 2 || kind == 3 || kind == kGroupBoxStyle || kind == kBitmapButtonStyle) {
        request.background = buttonFace();
    } else {
        request.background = kWhite;
    }
    if (!NativeWindow::newLook()) return;
    if (kind == 0 || kind == 1) request.textColour = systemColourValue(SystemColour::ButtonText);
    if (kind == 2 || kind == 3) request.textColour = systemColourValue(SystemColour::WindowText);
    request.secondColour = systemColourValue(SystemColour::DarkShadow);
}

void setTextOptions(const TemplateReading& reading, uint32_t style, bool edit, ControlFieldRequest& request) {
    request.kind = ControlFieldKind::Text;
    request.verticalScroll = (style & kVerticalScroll) != 0;
    request.border = edit || (style & kBorder) != 0;
    // requestFor sets multiLine for tall static controls before the call, so the style may add the
    // option but must not clear it.
    request.multiLine = request.multiLine || (style & kEditMultiLine) != 0;
    request.horizontalScroll = (style & kEditAutoHorizontalScroll) != 0;
    request.keepsSelection = (style & kEditKeepSelection) != 0;
    request.alignment = (style & kEditRight) != 0 ? 1 : (style & kEditCentre) != 0 ? 2 : 0;
    // The offset is taken off again so that both controls are recognised when the template's
    // fields are added with raised identifiers. This has to come before the background choice: an
    // edit that loses its border here takes the button face instead of keeping the default
    // background.
    if (reading.glyphs && reading.form.number == kFindTemplate) {
        if (request.id - reading.idOffset == kBorderlessControl) request.border = false;
        if (request.id - reading.idOffset == kNarrowedControl) request.rect.right -= kNarrowing;
    }
    if (reading.form.number == kGreyTemplate) {
        request.background = kGrey;
    } else if (reading.glyphs && !(edit && request.border)) {
        request.background = buttonFace();
    }
}

/// The request for a control, or none when the control makes no field.
std::optional<ControlFieldRequest> requestFor(const TemplateReading& reading, const TemplateControl& control) {
    ControlFieldRequest request;
    request.id = control.id + reading.idOffset;
    request.text = control.text;
    request.controlStyle = control.style;
    // The offsets are pixels added after the stretch, so the correction does not widen them. With
    // a corrected unit width of 7, 10 units become 15 pixels, then 18, and an offset of 5 gives
    // 23.
    request.rect = reading.scale.scaleForUnitCorrection(reading.scale.toPixels(control.rect))
                       .translated({reading.xOffset, reading.yOffset});
    const uint32_t style = control.style;
    switch (controlKind(control.className)) {
        case ControlKind::None: return std::nullopt;
        case ControlKind::Button:
            request.kind = ControlFieldKind::Button;
            setButtonOptions(reading, style, request);
            break;
        case ControlKind::Static: {
            const auto alignment = staticAlignment(style);
            if (!alignment) return std::nullopt;
            // setTextOptions reads the style as an edit's, so the static alignment bits are
            // replaced by their edit counterparts first.
            const uint32_t aligned = (style & ~kStaticAlignmentMask) | (*alignment == 1   ? kEditRight
                                                                        : *alignment == 2 ? kEditCentre
                                                                                          : 0);
            // The limit is in pixels: for a control at y 0 with a unit height of 13, 8 units make
            // 13 pixels and several lines, while 7 units make 11 and a single line.
            request.multiLine = request.rect.height() > kSingleLineStaticHeight;
            request.label = true;
            setTextOptions(reading, aligned, false, request);
            break;
        }
        case ControlKind::Edit: setTextOptions(reading, style, true, request); break;
        case ControlKind::ListBox:
        case ControlKind::ColumnList:
            request.kind = controlKind(control.className) == ControlKind::ListBox ? ControlFieldKind::List
                                                                                  : ControlFieldKind::ColumnList;
            // Without the horizontal scroll style both edges move down a pixel and the height
            // stays; with it only the top moves, so the list loses one pixel of height.
            if ((style & kHorizontalScroll) == 0) request.rect.bottom += 1;
            request.rect.top += 1;
            break;
        case ControlKind::ScrollBar:
            if ((style & kScrollSizeBox) != 0) return std::nullopt;
            request.kind = ControlFieldKind::ScrollBar;
            break;
        case ControlKind::Combo:
            request.kind = ControlFieldKind::Combo;
            request.dropDownList = (style & kComboNoIntegralHeight) != 0;
            request.threeD = reading.glyphs;
            if (reading.glyphs && NativeWindow::newLook()) {
                request.textColour = systemColourValue(SystemColour::WindowText);
                request.secondColour = systemColourValue(SystemColour::DarkShadow);
            }
            break;
        case ControlKind::Splitter:
            request.kind = ControlFieldKind::Splitter;
            request.across = (style & kSplitterAcross) != 0;
            break;
    }
    return request;
}

void convertControl(const TemplateReading& reading, const TemplateControl& control) {
    const auto request = requestFor(reading, control);
    if (!request) return;
    std::unique_ptr<ScreenObject> made = fieldFactory().makeControlField(*request, reading.window);
    if (!made) outOfMemory();
    // showFields can hide a visible control but does not show one whose style lacks the visible
    // bit. Labels and group boxes start disabled whatever their style says.
    const bool shown = (control.style & kVisible) != 0 && reading.showFields;
    const bool disabled = (control.style & kDisabled) != 0 || request->label || request->buttonStyle == kGroupBoxStyle;
    made->setNumber(request->id);
    // The window takes the field over here and made is empty afterwards, so the number is set
    // before this line and the later steps go through the returned reference.
    ScreenObject& field = reading.window.insertChild(std::move(made));
    field.setStateAttributes(disabled, !shown);
    field.applyStateAttributes();
    if (request->kind != ControlFieldKind::Button) return;
    if (request->id == kDefaultButtonId) reading.window.setDefaultButton(&field, true);
    if (request->id == kCancelButtonId) reading.window.setCancelButton(&field);
}

void convertControls(const TemplateReading& reading) {
    if (!fieldFactory().makesFields()) return;
    for (const TemplateControl& control : reading.form.controls) convertControl(reading, control);
}

}  // namespace

DialogScale DialogScale::current() {
    const Desktop::Metrics metrics = Service<Desktop>::get().metrics();
    const bool correction = NativeWindow::newLook();
    // The correction pixel is added to the fallback because toPixels takes it off again: 7 with
    // the new look, 6 without. A width from the metrics is used as it comes.
    const int width = metrics.dialogUnitWidth > 0 ? metrics.dialogUnitWidth : kStandardFontWidth + (correction ? 1 : 0);
    const int height = metrics.dialogUnitHeight > 0 ? metrics.dialogUnitHeight : kStandardFontHeight;
    return {.unitWidth = width, .unitHeight = height, .widthCorrection = correction};
}

ScreenRect DialogScale::toPixels(const DialogRect& rect) const {
    const int fontWidth = unitWidth - (widthCorrection ? 1 : 0);
    const auto x = [&](int units) { return mulDiv(units, fontWidth, kHorizontalUnitsPerWidth); };
    const auto y = [&](int units) { return mulDiv(units, unitHeight, kVerticalUnitsPerHeight); };
    // The far edges are converted from the sum and not from a rounded width, so controls that
    // touch in units also touch in pixels. At a font width of 6, x 1 and width 1 give left 2 and
    // right 3, although one unit alone rounds to 2.
    return {x(rect.x), y(rect.y), x(rect.x + rect.width), y(rect.y + rect.height)};
}

ScreenRect DialogScale::scaleForUnitCorrection(const ScreenRect& rect) const {
    // The divisor below is unitWidth - 1, so a width of 1 would divide by zero.
    if (!widthCorrection || unitWidth < 2) return rect;
    const auto scaled = [&](int x) { return mulDiv(x, unitWidth, unitWidth - 1); };
    return {scaled(rect.left), rect.top, scaled(rect.right), rect.bottom};
}

uint16_t typeFromStyle(uint32_t style) {
    // Masking with kCaption leaves the frame bits: the whole mask means a caption, while the
    // dialog frame or the border alone selects another kind. The tool bit is tested first and wins
    // over these, and a tool window takes neither a maximise nor a minimise box from the style.
    const uint32_t frame = style & kCaption;
    uint16_t type = 0;
    if ((style & kToolWindowBit) != 0) {
        type = static_cast<uint16_t>(WindowKind::Tool);
        if ((style & kWithSystemMenu) != 0) type |= WindowFlags::kSystemMenu;
    } else if (frame == kCaption) {
        type = static_cast<uint16_t>(WindowKind::Document);
        if ((style & kWithSystemMenu) != 0) type |= WindowFlags::kSystemMenu;
        if ((style & kWithMaximiseBox) != 0) type |= WindowFlags::kMaximiseBox;
        if ((style & kWithMinimiseBox) != 0) type |= WindowFlags::kMinimiseBox;
    } else if (frame == kDialogFrame) {
        type = static_cast<uint16_t>(WindowKind::Dialog);
    } else if (frame == kBorder) {
        type = static_cast<uint16_t>(WindowKind::BorderedPane);
    } else {
        type = static_cast<uint16_t>(WindowKind::PlainPane);
    }
    if ((style & kThickFrame) != 0) type |= WindowFlags::kSizable;
    return type;
}

ControlKind controlKind(std::string_view className) {
    // A position past the end reads as a zero character, so an empty name, or a lone S or C, ends
    // as None. The cast to unsigned char keeps toupper defined for characters that are negative as
    // char.
    const auto letter = [&](size_t at) {
        return at < className.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(className[at])))
                                     : '\0';
    };
    switch (letter(0)) {
        case 'B': return ControlKind::Button;
        case 'E': return ControlKind::Edit;
        case 'L': return ControlKind::ListBox;
        case 'S':
            if (letter(1) == 'T') return ControlKind::Static;
            if (letter(1) == 'C') return ControlKind::ScrollBar;
            if (letter(1) == 'P') return ControlKind::Splitter;
            return ControlKind::None;
        case 'C':
            if (letter(1) == 'L') return ControlKind::ColumnList;
            if (letter(1) == 'O') return ControlKind::Combo;
            return ControlKind::None;
        default: return ControlKind::None;
    }
}

NativeWindow& createFromTemplate(std::unique_ptr<WindowObject> window, int32_t templateId) {
    return createFromTemplate(std::move(window), requireTemplate(templateId));
}

NativeWindow& createFromTemplate(std::unique_ptr<WindowObject> window, const DialogTemplate& form) {
    const int32_t templateId = form.number;
    const DialogScale scale = DialogScale::current();
    const uint16_t type = typeFromStyle(form.style);
    const ScreenRect client = scale.scaleForUnitCorrection(scale.toPixels(form.rect));
    // The native window keeps the frame inside the part of the main window that docked toolbars leave free.
    const ScreenRect frame = NativeWindow::frameFromClient(type, client);

    // The pointer is moved away below, so the reference is taken first; the background and the
    // controls go through it.
    WindowObject& object = *window;
    const bool glyphs = hasGlyphBitmap();
    const bool plainBackground =
        std::ranges::find(kPlainBackgroundTemplates, templateId) != std::end(kPlainBackgroundTemplates);
    if (glyphs && !plainBackground) object.setBackground(buttonFace(), 0);
    NativeWindow& native = openNativeWindow(std::move(window), frame, type, false);
    native.setTemplateId(templateId);
    native.setTitle(form.title);
    windowSystemHooks().refreshWindowMenu();
    convertControls({.window = object, .form = form, .scale = scale, .glyphs = glyphs});
    return native;
}

void addTemplateFields(WindowObject& window, int32_t templateId, int xOffset, int yOffset, int32_t idOffset,
                       bool showFields) {
    addTemplateFields(window, requireTemplate(templateId), xOffset, yOffset, idOffset, showFields);
}

void addTemplateFields(WindowObject& window, const DialogTemplate& form, int xOffset, int yOffset, int32_t idOffset,
                       bool showFields) {
    // Title, rectangle, font and style of the template are not applied here, but its number still
    // brings in the special looks of the grey and the find template.
    convertControls({.window = window,
                     .form = form,
                     .scale = DialogScale::current(),
                     .xOffset = xOffset,
                     .yOffset = yOffset,
                     .idOffset = idOffset,
                     .showFields = showFields});
}

const DialogTemplate* findDialogTemplate(int32_t number) {
    const auto templates = allDialogTemplates();
    // The binary search needs the templates in ascending order of number. It lands on the first
    // one not below the number sought, hence the equality test: if 300 is missing between 200 and
    // 500, it lands on 500 and the result is null.
    const auto found = std::ranges::lower_bound(templates, number, {}, &DialogTemplate::number);
    return found != templates.end() && found->number == number ? &*found : nullptr;
}

}  // namespace pardo
