#include "runtime/windows/WindowInstance.h"

#include <algorithm>

#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fields/FieldKinds.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {
namespace {

constexpr uint16_t kInstanceWindowType =
    static_cast<uint16_t>(WindowKind::Document) | kSystemMenu | kSizable | kMaximiseBox | kMinimiseBox;

int roundedRange(int extent) {
    const int rounded = (extent + WindowInstance::kScrollRounding - 1) / WindowInstance::kScrollRounding *
                        WindowInstance::kScrollRounding;
    return rounded + WindowInstance::kScrollMargin;
}

}  // namespace

WindowInstance::WindowInstance(Library& library, ClassNumber classNumber)
    : WindowObject(kWindowId), m_library(&library), m_classNumber(classNumber) {}

WindowInstance::~WindowInstance() = default;

ItemScope WindowInstance::scope() const {
    return makeScopeRef(m_library, m_classNumber);
}

WindowInstance& WindowInstance::openInstance(Library& library, ClassNumber classNumber, bool hidden, bool queueMethod) {
    std::unique_ptr<WindowInstance> made(new WindowInstance(library, classNumber));
    WindowInstance& window = *made;
    ItemList items(window);
    const ScreenRect client = window.classClientRect(items);
    const ScreenRect frame = NativeWindow::frameFromClient(kInstanceWindowType, client);
    NativeWindow& native = openNativeWindow(std::move(made), frame, kInstanceWindowType, true);
    native.setWindowId(kWindowId);
    window.buildFromClass(items);
    window.setTitle(window.classTitle(), window.classTitle());
    if (queueMethod && windowMethodExists(library, classNumber, 0))
        methodQueue().postFront(std::make_unique<MethodInstance>(&library, classNumber, 0));
    window.WindowObject::open();
    window.redisplayAllFields();
    if (!hidden) native.bringToFront(true);
    return window;
}

ScreenRect WindowInstance::classClientRect(ItemList& items) const {
    const ItemList::Bounds bounds = items.getClassBounds();
    if (bounds.right - bounds.left < 1 || bounds.bottom - bounds.top < 1) return kDefaultRect;
    return {bounds.left, bounds.top, bounds.right, bounds.bottom};
}

void WindowInstance::buildFromClass(ItemList& items) {
    m_openBehind = false;
    int right = 0;
    int bottom = 0;
    items.selectItem(0);
    while (items.nextItem(false)) {
        if (items.isBackgroundKind()) {
            ItemDescriptor d;
            items.describeItem(d, false);
            m_background.push_back(
                {d.kind, {d.left, d.top, d.left + d.width, d.top + d.height}, std::string(items.getItemText().view())});
            right = std::max(right, d.left + std::max<int>(d.width, 0));
            bottom = std::max(bottom, d.top + std::max<int>(d.height, 0));
            continue;
        }
        std::unique_ptr<FieldObject> field = field_kinds::makeField(items, *this);
        if (!field) continue;
        right = std::max(right, field->rect().right);
        bottom = std::max(bottom, field->rect().bottom);
        insertChild(std::move(field));
    }
    setScrollSteps(kScrollStep, kScrollStep, kScrollStep, kScrollStep);
    setScrollRange(0, 0, roundedRange(right), roundedRange(bottom));
}

std::string WindowInstance::classTitle() {
    ItemList items(*this);
    return std::string(items.getClassTitle().view());
}

void WindowInstance::setTitle(std::string_view classTitle, std::string_view shown) {
    ItemList items(*this);
    if (classTitle != items.getClassTitle().view()) items.setClassTitle(classTitle);
    if (NativeWindow* native = nativeWindow()) native->setTitle(shown);
}

std::vector<FieldObject*> WindowInstance::fields() const {
    std::vector<FieldObject*> found;
    for (const auto& child : children())
        if (FieldObject* field = asField(child.get())) found.push_back(field);
    return found;
}

FieldObject* WindowInstance::findField(int32_t n) const {
    for (FieldObject* field : fields())
        if (n >= ItemList::kIdentityBase ? field->number() == n : field->fieldNumber() == n) return field;
    return nullptr;
}

void WindowInstance::redisplayAllFields() {
    for (FieldObject* field : fields()) field->redisplayValue();
}

bool WindowInstance::commitCurrentField() {
    FieldObject* field = asField(currentField());
    if (!field || field->window() != this) return true;
    return field->commit().stored;
}

void WindowInstance::resize(int width, int height) {
    const ScreenRect before = rect();
    WindowObject::resize(width, height);
    if (!isOpen()) return;
    m_sizeDeltaX = static_cast<int16_t>(m_sizeDeltaX + rect().width() - before.width());
    m_sizeDeltaY = static_cast<int16_t>(m_sizeDeltaY + rect().height() - before.height());
}

void WindowInstance::paintBackground(const BackgroundItem& item, const PaneView& view) {
    NativeDrawing& record = *drawing();
    const ScreenRect shown = item.rect.translated(view.offset);
    const FontSpec& font = attributes().font;
    switch (item.kind) {
        case item_kind::kText: record.drawText(shown.left, shown.top, item.text, font, 0, kBlackColour); break;
        case item_kind::kLine:
            record.drawLine(shown.left, shown.top, shown.right, shown.bottom, kBlackColour, PenSpec{}, 0);
            break;
        case item_kind::kEllipse: record.drawEllipse(rect16(shown), kBlackColour, PenSpec{}, 0); break;
        default: record.drawRectangle(rect16(shown), kBlackColour, PenSpec{}, 0); break;
    }
}

void WindowInstance::paintPane(const PaneView& view, const ScreenRect& clip) {
    if (NativeDrawing* record = drawing()) {
        DrawingPass pass(*record, clip);
        for (const BackgroundItem& item : m_background) paintBackground(item, view);
    }
    WindowObject::paintPane(view, clip);
}

std::vector<WindowInstance*> windowInstances(bool includeClosing) {
    std::vector<WindowInstance*> found;
    for (NativeWindow* window = firstWindowList().front(); window; window = window->nextInList()) {
        if (window->windowId() != WindowInstance::kWindowId) continue;
        if (!includeClosing && (window->isClosing() || window->isDestroyed())) continue;
        if (auto* instance = dynamic_cast<WindowInstance*>(window->windowObject())) found.push_back(instance);
    }
    return found;
}

WindowInstance* topWindowInstance() {
    const std::vector<WindowInstance*> all = windowInstances();
    return all.empty() ? nullptr : all.front();
}

WindowInstance* findWindowInstanceOfClass(const Library* library, ClassNumber classNumber) {
    for (WindowInstance* window : windowInstances())
        if (&window->library() == library && window->classNumber() == classNumber) return window;
    return nullptr;
}

int32_t fieldNumberOfObject(const WindowInstance& window, int32_t childIdentifier) {
    for (FieldObject* field : window.fields())
        if (field->number() == childIdentifier) return field->fieldNumber();
    return 0;
}

bool windowMethodExists(Library& library, ClassNumber classNumber, int32_t methodNumber) {
    MethodList methods(library, classNumber);
    for (int row = 0; row < methods.rowCount(); ++row) {
        methods.selectRow(row);
        if (methods.methodNumber() == methodNumber) return methods.codeBytes().size() > method_code::kReservedBytes;
    }
    return false;
}

}  // namespace pardo
