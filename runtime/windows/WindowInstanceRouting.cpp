// How a window instance turns what happens to it and to its fields into the methods that the libraries run.

#include <algorithm>

#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/code/MethodCode.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/app/AppDialogs.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/events/WaitEvent.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/widgets/dragging/DragDrop.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/WindowInstance.h"
#include "runtime/windows/WindowOrder.h"

namespace pardo {
namespace {

/// Whether any open library has a control method, which hears of the events of window instances.
bool anyLibraryControlMethod() {
    const AppDialogs* dialogs = appDialogs();
    return dialogs && dialogs->hasLibraryNotifications(nullptr);
}

/// The field of the number among the container's children and inside the containers among them.
FieldObject* fieldNumbered(const WindowObject& container, int32_t number) {
    for (const auto& child : container.children()) {
        if (FieldObject* field = asField(child.get()); field && field->fieldNumber() == number) return field;
        if (child->isContainer())
            if (FieldObject* found = fieldNumbered(static_cast<const WindowObject&>(*child), number)) return found;
    }
    return nullptr;
}

/// The codes that name a field by adding its number to a base: the field entered, pressed, and an area inside it
/// pressed once or twice.
constexpr int32_t kFieldNamingBases[] = {1000, 2000, 3000, 4000};

/// A code that names the grid names the cell that the event concerns, by its column's number.
int32_t cellCode(int32_t code, int32_t grid, int32_t cell) {
    for (const int32_t base : kFieldNamingBases)
        if (code == base + grid) return base + cell;
    return code;
}

/// The kinds whose repeated reports of one field, and of one window, are not routed again.
constexpr int32_t kFirstRepeatedKind = 1, kLastRepeatedKind = 2;
constexpr int32_t kFirstWindowKind = 11, kLastWindowKind = 12;

}  // namespace

void WindowInstance::processEvent(Event& event, EventSlot& slot) {
    // The tooltip timer of a toolbar band may run on this window.
    if (auto* app = dynamic_cast<AppEvent*>(&event); app && slot.isEmpty() && app->code() == AppEventCode::Timer &&
                                                     nativeWindow() && app->window() == nativeWindow() &&
                                                     routeHoverTimer(&toolbarManager(), nativeWindow()->handle())) {
        slot.setNull();
        return;
    }
    if (slot.isEmpty() && !routeEvent(event)) {
        slot.setNull();
        return;
    }
    if (auto* app = dynamic_cast<AppEvent*>(&event);
        app && app->code() == AppEventCode::MouseMove && nativeWindow() && app->window() == nativeWindow())
        if (ToolbarBand* band = toolbarBand()) band->hover(app->point());
    if (auto* app = dynamic_cast<AppEvent*>(&event); app && slot.isEmpty() && app->code() == AppEventCode::Key)
        if (giveEntryKey(*app, slot)) return;
    WindowObject::processEvent(event, slot);
}

bool WindowInstance::giveEntryKey(const AppEvent& key, EventSlot& slot) {
    const KeyNumber number = key.key().virtualKey();
    const bool accept = number == KeyNumber::Enter || number == KeyNumber::KeypadEnter;
    if (!accept && number != KeyNumber::Escape) return false;
    // An entry whose window has closed goes on in the top window instance.
    if (!ModeEvent::waitingFor(*this) && !(ModeEvent::waitingWithoutWindow() && topWindowInstance() == this))
        return false;
    // While data entry waits on the window, Return and Escape are its accept and cancel, events of the window that
    // the control methods hear before the entry takes their codes.
    slot.release(
        std::make_unique<UiEvent>(accept ? kUiDefaultAction : kUiCancel, key.point(), key.key(), nullptr, nullptr));
    return true;
}

bool WindowInstance::routeEvent(Event& event) {
    auto* ui = dynamic_cast<UiEvent*>(&event);
    if (!ui) return true;
    // The user works in the front window again: a mode that another window started (design, a data-file check)
    // ends.
    if (isFrontWindow() && shellHost().modeFlag()) shellHost().leaveMode();
    EventDescription described;
    if (!takeForRouting(event, described)) return true;
    if (currentRecordContext().failed()) return false;
    bool heldBehind = false;
    if (described.category == kWindowActivationKind) {
        const std::optional<WindowInstance*> activated = activatedWindow(*ui);
        if (!activated) return true;
        if (*activated != this) return (*activated)->routeEvent(event);
        heldBehind = isOneOfTwoFrontWindows() && heldByFrontWindow();
    }
    FieldObject* field = routedField(described);
    if (repeatsReport(described, field, field ? field->cellFieldNumber(*ui) : 0)) return true;
    const RoutePlan plan = planRoute(routeInput(described, field, heldBehind));
    const RoutedEvent routed = routedEvent(*ui, described, plan, field);
    const RoutedMethods methods = methodsFor(routed);
    if (!methods.any()) return completeUnheardEvent(routed);
    queueRoutedMethods(routed, methods);
    return true;
}

bool WindowInstance::completeUnheardEvent(const RoutedEvent& routed) {
    // No method hears the event: it is the current event at once, and the application completes its data entry
    // with it as it does after methods, so that an entry that waits takes its code once (an accept or cancel can end
    // it) and the parameters are put back to none.
    shellHost().setCurrentEventParameters(eventParameters(routed));
    // Completing the entry destroys the windows that wait to close, which may be this one (its field told of the
    // activation moving on as it closed): the event then goes no further.
    const Handle<ScreenObject> self = handleOf(this);
    if (AppDialogs* dialogs = appDialogs()) dialogs->finishDataEntry(false);
    return self.get() != nullptr;
}

int32_t WindowInstance::eventFieldNumber(const ScreenObject& child) const {
    const auto* field = dynamic_cast<const FieldObject*>(&child);
    return field ? field->fieldNumber() : 0;
}

ScreenObject* WindowInstance::childByEventNumber(int32_t number) const {
    return number > 0 ? fieldNumbered(*this, number) : nullptr;
}

ScreenObject* WindowInstance::gridWithColumn(int32_t number) const {
    if (number <= 0) return nullptr;
    for (FieldObject* field : fields())
        if (auto* grid = dynamic_cast<GridField*>(field); grid && grid->columnOfField(number)) return grid;
    return nullptr;
}

bool WindowInstance::takeForRouting(const Event& event, EventDescription& described) {
    if (event.serial() == m_lastRoutedSerial || !event.describe(described)) return false;
    if (!isRoutedEvent(described.category, described.eventNumber)) return false;
    m_lastRoutedSerial = event.serial();
    return true;
}

std::optional<WindowInstance*> WindowInstance::activatedWindow(const UiEvent& event) {
    const ScreenObject* target = event.target();
    NativeWindow* native = target ? target->nativeWindow() : event.window();
    if (!isOpenWindow(native)) return std::nullopt;
    auto* instance = dynamic_cast<WindowInstance*>(native->windowObject());
    return instance ? instance : this;
}

bool WindowInstance::isOneOfTwoFrontWindows() const {
    constexpr size_t kFrontWindows = 2;
    const std::vector<WindowInstance*> all = windowInstances();
    const auto end = all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), kFrontWindows));
    return std::find(all.begin(), end, this) != end;
}

FieldObject* WindowInstance::routedField(const EventDescription& described) const {
    // A DDE event comes to the window through the runtime's current field, which it names while the window is in
    // front.
    if (described.category == kDdeKind) {
        FieldObject* current = isFrontWindow() ? asField(currentField()) : nullptr;
        return current && current->nativeWindow() == nativeWindow() ? current : nullptr;
    }
    return described.item > 0 ? asField(childByEventNumber(described.item)) : nullptr;
}

bool WindowInstance::repeatsReport(const EventDescription& described, FieldObject* field, int32_t cell) {
    const int32_t kind = described.category;
    if (kind >= kFirstRepeatedKind && kind <= kLastRepeatedKind && field)
        return routingMemory().repeatsLastReport(*field, cell);
    if (kind >= kFirstWindowKind && kind <= kLastWindowKind) return routingMemory().repeatsLastWindowReport(*this);
    return false;
}

RouteInput WindowInstance::routeInput(const EventDescription& described, const FieldObject* field,
                                      bool heldBehind) const {
    return {.kind = described.category,
            .code = described.eventNumber,
            .hasField = field && field->fieldNumber() > 0,
            .fieldClass = field ? fieldTypeClass(*field) : -1,
            .fieldDisabled = field && field->isDisabled(),
            .mode = m_entryMode,
            .byReturnKey = described.key.virtualKey() == KeyNumber::Enter,
            .shortcutsOff = execution().keyboardShortcutsOff,
            .heldBehind = heldBehind};
}

WindowInstance::RoutedEvent WindowInstance::routedEvent(const UiEvent& event, const EventDescription& described,
                                                        const RoutePlan& plan, FieldObject* field) const {
    const int32_t number = field ? field->fieldNumber() : 0;
    // A grid's cell is the field of its column inside the grid: the column's method runs, then the grid's.
    const int32_t cell = field ? field->cellFieldNumber(event) : 0;
    const bool fieldMethods = plan.fieldMethod && number > 0;
    const int32_t container = !fieldMethods ? 0 : cell > 0 ? number : field->containerNumber();
    return {event, described, plan, field, cell > 0 ? cell : number, container};
}

WindowInstance::RoutedMethods WindowInstance::methodsFor(const RoutedEvent& routed) const {
    RoutedMethods methods;
    methods.control = routed.plan.windowMethods && !m_controlMethod.isEmpty();
    methods.libraries = routed.plan.windowMethods && anyLibraryControlMethod();
    if (routed.plan.fieldMethod && routed.field && routed.field->fieldNumber() > 0)
        methods.field = getFieldMethod(*this, routed.own, true);
    if (routed.container > 0) methods.container = getFieldMethod(*this, routed.container, true);
    return methods;
}

void WindowInstance::queueRoutedMethods(const RoutedEvent& routed, const RoutedMethods& methods) {
    // The methods of an activation or a move between fields run before the event goes on. A wait behind them ends
    // that run, so that whatever was queued before them stays where it is.
    const bool following = routed.plan.followingEvent;
    if (following) methodQueue().postFront(std::make_unique<WaitEvent>(WaitEvent::Condition::MethodQueueIdle));
    // Each goes to the front of the queue, so they run in the reverse order: the field's method, its container's,
    // the window's control method, the libraries' and, behind them all, command 701.
    methodQueue().postFront(std::make_unique<MenuCommandEvent>(window_order::kBringForwardCommand));
    // The window's own library's method runs first, then those of the libraries that hear of others' events.
    if (methods.libraries) appDialogs()->startLibraryNotifications(appDialogs()->findByFile(&library()));
    if (methods.control)
        queueMethod({m_controlMethod.library, m_controlMethod.classNumber, m_controlMethod.methodNumber});
    if (methods.container) queueMethod(*methods.container);
    if (methods.field) queueMethod(*methods.field);
    methodQueue().postFront(std::make_unique<EventParametersEvent>(eventParameters(routed)));
    // While the debugger holds the application's mode, the queue dropped them, and what it holds stays held.
    if (following && !shellHost().modeFlag()) Service<MethodQueueHooks>::get().run(methodQueue());
}

void WindowInstance::queueMethod(const FieldMethodBinding& method) {
    if (!method.library || !windowMethodExists(*method.library, method.classNumber, method.methodNumber)) return;
    std::unique_ptr<MethodInstance> made = ownedMethod(method);
    // A click queues the methods of two events, the field's entering and its press: when the first closes the
    // window, the second is an event of a window that has gone.
    made->setHearsWindowEvent();
    methodQueue().postFront(std::move(made));
}

std::unique_ptr<MethodInstance> WindowInstance::ownedMethod(const FieldMethodBinding& method) {
    auto made = std::make_unique<MethodInstance>(method.library, method.classNumber, method.methodNumber);
    made->setOwnerWindow(*this);
    return made;
}

EventParameters WindowInstance::eventParameters(const RoutedEvent& routed) {
    EventParameters parameters;
    parameters.kind = routed.described.category;
    parameters.eventCode = routedEventCode(routed);
    parameters.itemNumber = routed.own;
    parameters.extra = routed.plan.useCurrentField ? outermostFieldNumber(routed.field) : routed.own;
    parameters.object = handleOf(this);
    setRoutedValue(parameters, routed);
    // The activation of a window tells the methods which class the window is of.
    if (routed.described.category == kWindowActivationKind)
        parameters.setText(library().className(classNumber()).view());
    // A DDE event tells the methods the item that it carries.
    if (const Event* dde = routed.event.chained();
        routed.described.category == kDdeKind && dde && dde->kind() == EventKind::Dde) {
        EventParameters carried;
        if (dde->describeParameters(carried)) parameters.setText(carried.text());
    }
    // A list's Return that accepts gives its own key, 28, as the accepting key.
    parameters.key = routed.described.key;
    parameters.detail = routed.event.clone();
    return parameters;
}

int32_t WindowInstance::routedEventCode(const RoutedEvent& routed) {
    // While the run's event code stands for a current-record command, every routed event carries it.
    constexpr int32_t kFirstRecordCode = 5001, kLastRecordCode = 5100;
    if (const EventParameters* current = shellHost().currentEventParameters();
        current && current->eventCode >= kFirstRecordCode && current->eventCode <= kLastRecordCode)
        return current->eventCode;
    const int32_t number = routed.field ? routed.field->fieldNumber() : 0;
    return number > 0 && routed.own != number ? cellCode(routed.plan.code, number, routed.own) : routed.plan.code;
}

void WindowInstance::setRoutedValue(EventParameters& parameters, const RoutedEvent& routed) {
    if (const auto* drop = dynamic_cast<const DropEvent*>(&routed.event)) {
        // A drop tells of what it was dropped on, whatever field is current: the value is that object's data
        // reference.
        if (!drop->targetReference().isEmpty()) parameters.value.setItemReference(drop->targetReference());
        return;
    }
    FieldObject* valued = routed.plan.useCurrentField ? asField(currentField()) : routed.field;
    if (!valued) return;
    // The value names the field's data item, through which the methods read it (a list's click gives the list, a
    // grid's row events the grid's list); a field event also names the item in its text.
    const ItemRef& item = valued->valueItem();
    if (item.isEmpty()) return;
    parameters.value.setItemReference(item);
    if (routed.plan.useCurrentField || isFieldEventKind(routed.described.category))
        parameters.setText(itemNames().getItemName(item).view());
}

int32_t WindowInstance::outermostFieldNumber(const ScreenObject* object) const {
    while (object && object->parent() && object->parent() != this) object = object->parent();
    const auto* field = object && object->parent() == this ? dynamic_cast<const FieldObject*>(object) : nullptr;
    return field ? field->fieldNumber() : 0;
}

std::optional<FieldMethodBinding> getFieldMethod(const WindowInstance& window, int32_t n, bool requireCode) {
    const FieldMethodBinding method = window.fieldMethod(n);
    if (method.isEmpty() || !method.library) return std::nullopt;
    if (requireCode && !windowMethodExists(*method.library, method.classNumber, method.methodNumber))
        return std::nullopt;
    return method;
}

bool windowMethodExists(Library& library, ClassNumber classNumber, int32_t methodNumber) {
    // A method's place in the class's method list is its number, as the method engine runs it; selecting past the
    // end would grow the list.
    MethodList methods(library, classNumber);
    if (methodNumber < 0 || methodNumber >= methods.rowCount()) return false;
    methods.selectRow(methodNumber);
    return methods.codeBytes().size() > method_code::kReservedBytes;
}

}  // namespace pardo
