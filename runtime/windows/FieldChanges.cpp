// Fields added, made again and removed while a window instance is open.

#include <algorithm>
#include <optional>
#include <vector>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fields/FieldKinds.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

/// The items that deleting the current item takes: the item, and a grid's column fields with it; ascending.
std::vector<int> itemsGoingWith(ItemList& items) {
    const int number = items.currentItem();
    std::vector<int> going{number};
    if (items.itemKind() == item_kind::kGrid) {
        for (int n = 1; n <= items.foregroundCount(); ++n)
            if (items.selectItem(n) && items.itemOrder() == number) going.push_back(n);
        items.selectItem(number);
    }
    std::ranges::sort(going);
    return going;
}

bool sameClass(ItemList& a, ItemList& b) {
    return a.library() == b.library() && a.classNumber() == b.classNumber();
}

/// The current item takes the rectangle as the place and size of its field.
void setFieldRect(ItemList& items, const ScreenRect& at) {
    items.setItemColumn(item_column::kLeft, at.left);
    items.setItemColumn(item_column::kTop, at.top);
    items.setItemColumn(item_column::kWidth, at.width());
    items.setItemColumn(item_column::kHeight, at.height());
}

}  // namespace

FieldObject* WindowInstance::placeField(ItemList& items) {
    ItemDescriptor d;
    items.describeItem(d, false);
    std::unique_ptr<FieldObject> made = field_kinds::makeField(items, d, *this);
    if (!made) return nullptr;
    FieldObject* field = made.get();
    if (FieldObject* grid = field->containerNumber() != 0 ? findField(field->containerNumber()) : nullptr;
        grid && grid->adoptColumn(field->definition())) {
        grid->invalidate(true, false);
        return nullptr;
    }
    ScreenObject* before = nullptr;
    for (FieldObject* other : fields())
        if (other->fieldNumber() >= field->fieldNumber()) {
            before = other;
            break;
        }
    insertChild(std::move(made), before);
    return field;
}

void WindowInstance::deleteField(ItemList& items, int32_t n) {
    if (FieldObject* field = findField(n)) {
        field->invalidate(true, true);
        if (currentField() == field) setCurrentField(nullptr);
        (void)unlinkChild(*field);
    }
    // The item list takes the method at each deleted item's number with it: an empty one put there first goes
    // instead, and every method keeps its number.
    const int number = items.currentItem();
    for (const int going : itemsGoingWith(items))
        if (going < items.MethodList::rowCount()) items.insertRow(going);
    items.selectItem(number);
    items.deleteItem();
}

void WindowInstance::renumberFields(ItemList& items) {
    for (FieldObject* field : fields()) {
        const int32_t before = field->fieldNumber();
        if (!items.selectItemByIdent(field->number())) continue;
        const int32_t now = items.currentItem();
        if (now == before) continue;
        field->setFieldNumber(now);
        if (!field->methodBinding()) field->setMethodBinding(FieldMethodBinding{m_library, m_classNumber, before});
    }
}

void WindowInstance::showAddedField(FieldObject* field, bool open) {
    if (!field) return;
    field->refreshState();
    field->redisplayValue();
    coverInScrollRange(field->rect());
    if (!open || !isOpen()) return;
    field->open();
    field->invalidate(true, true);
}

int32_t WindowInstance::addFieldFromItem(ItemList& source, FieldPlace place, const FieldMethodBinding& method,
                                         bool open) {
    return addItemCopy(source, place, method, open, std::nullopt);
}

int32_t WindowInstance::addItemCopy(ItemList& source, FieldPlace place, const FieldMethodBinding& method, bool open,
                                    std::optional<int32_t> grid) {
    ItemList items(*this);
    const bool append = place.position <= 0 || place.position > items.foregroundCount();
    if (!append) items.selectItem(place.position);
    const ItemScope sourceScope = source.getScope();
    const bool foreign = !sameClass(items, source);
    if (items.copyItemFrom(source, append, false, foreign ? &sourceScope : nullptr, true) != ItemList::Error::None)
        return 0;
    const int32_t added = items.currentItem();
    if (!append && !place.keep && items.isForegroundKind()) {
        items.selectItem(added + 1);
        const int32_t identity = items.itemIdent();
        deleteField(items, identity);
        items.selectItem(added);
        items.setItemIdent(identity);
    }
    items.selectItem(added);
    if (grid) items.setItemOrder(*grid);
    if (items.isBackgroundKind()) {
        showBackgroundItem(items);
        return added;
    }
    FieldObject* field = placeField(items);
    renumberFields(items);
    bindFieldMethod(added, method);
    showAddedField(field, open);
    return added;
}

void WindowInstance::showBackgroundItem(ItemList& items) {
    ItemDescriptor d;
    items.describeItem(d, false);
    loadBackground(items);
    const BackgroundItem shown = BackgroundItem::of(items, d);
    coverInScrollRange(shown.rect);
    invalidateRectInPanes(shown.rect);
}

void WindowInstance::showClassItem(int32_t n) {
    ItemList items(*this);
    if (!items.selectItem(n)) return;
    if (items.isBackgroundKind()) return showBackgroundItem(items);
    FieldObject* field = placeField(items);
    renumberFields(items);
    showAddedField(field, true);
}

int32_t WindowInstance::copyFieldFrom(WindowInstance& source, int32_t number, FieldPlace place, bool open) {
    ItemList items(source);
    if (!items.selectItem(number) || !items.isForegroundKind()) return 0;
    return addFieldFromItem(items, place, source.fieldMethod(number), open);
}

int32_t WindowInstance::addClassField(Library& library, ClassNumber classNumber, int32_t number, FieldPlace place,
                                      bool open) {
    DataFileError error = DataFileError::None;
    ItemList items(library, classNumber, false, &error);
    if (error != DataFileError::None || !items.hasRow() || !items.selectItem(number) || !items.isForegroundKind())
        return 0;
    return addFieldFromItem(items, place, {&library, classNumber, number}, open);
}

int32_t WindowInstance::addFieldOfKind(int16_t kind, const ScreenRect& rect, FieldPlace place,
                                       const NewFieldState& state) {
    ItemList items(*this);
    const bool append = place.position <= 0 || place.position > items.foregroundCount();
    if (!append) items.selectItem(place.position);
    if (items.addItem(kind, append, static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.left),
                      static_cast<int16_t>(rect.height()), static_cast<int16_t>(rect.width()),
                      true) != ItemList::Error::None)
        return 0;
    const int32_t added = items.currentItem();
    if (!items.isForegroundKind()) {
        loadBackground(items);
        coverInScrollRange(rect);
        invalidateRectInPanes(rect);
        return added;
    }
    if (state.order != 0) items.setItemOrder(state.order);
    FieldObject* field = placeField(items);
    renumberFields(items);
    if (field) {
        field->setFlagB(state.flagB);
        field->setFlagA(state.flagA);
    }
    showAddedField(field, true);
    return added;
}

bool WindowInstance::recreateField(int32_t n) {
    FieldObject* old = findField(n);
    ItemList items(*this);
    if (!old || !items.selectItem(old->fieldNumber())) return false;
    ItemDescriptor d;
    items.describeItem(d, false);
    std::unique_ptr<FieldObject> made = field_kinds::makeField(items, d, *this);
    if (!made) return false;
    FieldObject& field = *made;
    field.setMethodBinding(old->methodBinding());
    field.setFlagA(old->flagA());
    field.setFlagB(old->flagB());
    const bool wasCurrent = currentField() == old;
    if (wasCurrent) setCurrentField(nullptr);
    (void)replaceChild(std::move(made), *old);
    adoptGridMembers(items, field);
    field.redisplayValue();
    if (isOpen()) {
        field.open();
        field.invalidate(true, true);
    }
    field.refreshState();
    return true;
}

void WindowInstance::adoptGridMembers(ItemList& items, FieldObject& grid) {
    const int kept = items.currentItem();
    items.selectItem(0);
    ItemDescriptor d;
    while (items.nextItem(false)) {
        if (!items.isForegroundKind() || items.itemOrder() != grid.fieldNumber()) continue;
        items.describeItem(d, false);
        (void)grid.adoptColumn(FieldDefinition::ofCurrentItem(items, d));
    }
    items.selectItem(kept);
    shareBackgroundWithGrids();
}

bool WindowInstance::showFieldChange(int32_t n, int16_t property) {
    FieldObject* field = findField(n);
    ItemList items(*this);
    if (!field || !items.selectItem(field->fieldNumber())) return false;
    ItemDescriptor d;
    items.describeItem(d, false);
    const FieldDefinition changed = FieldDefinition::ofCurrentItem(items, d);
    // Another kind is another object.
    return changed.itemKind == field->itemKind() && field->handleAttribute(property, changed);
}

void WindowInstance::removeField(int32_t n) {
    ItemList items(*this);
    // Background numbers lie above the identifiers that name fields.
    const bool background = n > ItemList::kBackgroundBase;
    FieldObject* field = background ? nullptr : findField(n);
    const int32_t number = field ? field->fieldNumber() : n;
    if (number <= 0 || (!background && number >= ItemList::kIdentityBase) || !items.selectItem(number)) return;
    if (!field) {
        ItemDescriptor d;
        items.describeItem(d, false);
        invalidateRectInPanes(BackgroundItem::of(items, d).rect);
    }
    const bool wasBackground = items.isBackgroundKind();
    deleteField(items, items.itemIdent());
    renumberFields(items);
    if (wasBackground) loadBackground(items);
}

void WindowInstance::copyGridItems(WindowInstance& source, int32_t sourceGrid, int32_t grid) {
    // Identities stay while items are added, also when the source is this window.
    std::vector<int32_t> members;
    {
        ItemList items(source);
        items.selectItem(0);
        while (items.nextItem(false))
            if (items.itemOrder() == sourceGrid) members.push_back(items.itemIdent());
    }
    for (const int32_t member : members) {
        ItemList items(source);
        if (!items.selectItemByIdent(member)) continue;
        (void)addItemCopy(items, {}, source.fieldMethod(items.currentItem()), false, grid);
    }
}

ScreenObject* WindowInstance::copyDroppedField(ScreenObject& source, const ScreenRect& rect) {
    FieldObject* field = asField(&source);
    auto* home = field ? dynamic_cast<WindowInstance*>(field->window()) : nullptr;
    if (!home || field->containerNumber() != 0) return nullptr;
    const int32_t number = field->fieldNumber();
    const bool grid = field->itemKind() == item_kind::kGrid;
    const int32_t added = copyFieldFrom(*home, number, {}, false);
    // A grid's columns and headings are items of their own, which follow the grid's item into the copy.
    if (added != 0 && grid) copyGridItems(*home, number, added);
    FieldObject* made = added != 0 ? findField(added) : nullptr;
    if (!made) return nullptr;
    ItemList items(*this);
    if (items.selectItem(added)) setFieldRect(items, rect);
    made->setRect(rect);
    coverInScrollRange(rect);
    if (isOpen()) made->open();
    return made;
}

bool WindowInstance::removeMovedField(ScreenObject& moved) {
    FieldObject* field = asField(&moved);
    if (!field || field->window() != this) return false;
    removeField(field->fieldNumber());
    return true;
}

namespace {

/// Puts the code of the bound method into the method of the field's number.
void copyBoundMethod(MethodList& methods, int32_t number, const FieldMethodBinding& bound) {
    MethodList source(*bound.library, bound.classNumber);
    if (bound.methodNumber < 0 || bound.methodNumber >= source.rowCount()) return;
    source.selectRow(bound.methodNumber);
    const DefinitionList locals = source.localVariables();
    methods.selectRow(number);
    (void)methods.writeRowCode(number, source.codeBytes(), &locals);
}

uint32_t wordPair(int low, int high) {
    constexpr int kHighWord = 16;
    return static_cast<uint16_t>(low) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << kHighWord;
}

}  // namespace

MemHandle WindowInstance::captureLayout() {
    DataFileError error = DataFileError::None;
    ItemList own(*this, &error);
    if (error != DataFileError::None || !own.row()) return {};
    auto data = std::make_shared<RowValue>(*own.row());
    ItemList copy(data, own.getScope(), false);
    for (FieldObject* field : fields()) {
        if (!copy.selectItemByIdent(field->number())) continue;
        setFieldRect(copy, field->rect());
        if (const auto& bound = field->methodBinding(); bound && bound->library)
            copyBoundMethod(copy, copy.currentItem(), *bound);
    }
    if (NativeWindow* native = nativeWindow()) {
        // The client area, where the class's bounds lie, without what the scroll bars and the bars' bands added.
        ScreenRect client = withScrollBars(native->getFrameRect(), -1);
        if (const WindowBands* bands = bandsIfAny()) {
            const ScreenRect whole = rect();
            const ScreenRect content = bands->contentOf(whole);
            client.right -= whole.width() - content.width();
            client.bottom -= whole.height() - content.height();
        }
        copy.setClassBounds(wordPair(client.top, client.left), wordPair(client.bottom, client.right));
    }
    RowValue stored(*data);
    stored.saveRow();
    return stored.copyPackedData();
}

}  // namespace pardo
