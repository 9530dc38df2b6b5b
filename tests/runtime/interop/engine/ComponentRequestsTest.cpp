/*
 * Sends the requests of component plug-ins to the plug-in manager and checks what comes back in
 * their blocks and what changes in fields, menus and images. Each fixture opens a library written
 * as text and runs its start method, so a test begins with the windows open and then chooses the
 * current field. Requests find their fields either through that current field or through the
 * item's group and number given in the block. Many blocks are filled beforehand with values such
 * as 7 or 99, so that an answer of 0 can be told from a block left alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../windows/WindowTestbed.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/pictures/Dib.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/desktop/windows/Caret.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ComponentObjectField.h"
#include "runtime/interop/engine/EnginePluginHost.h"
#include "runtime/interop/plugins/PluginManager.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo::interop {
namespace {

namespace plugin = external::plugin;

/// Two windows whose component fields show one picture variable, the second window's field display-only.
const std::string kComponents = R"(library variables
    Library variable shot (Picture) = ""
    Library variable other (Picture) = ""
class 2 Front
    item 6 10 10 40 120 data shot
        Picker
class 2 Back
    item 6 60 10 40 120 17 data shot
        Picker
    item 6 10 200 40 120 data other
        Picker
class 5 Start
    method 1 1
        Open window {Back}
        Open window {Front}
)";

/// The requests of component plug-ins about the fields of the windows that the library's Start/1 opens.
class PluginRequestsBed : public WindowTestbed {
protected:
    explicit PluginRequestsBed(const std::string& text) {
        // The library has to be open before its method can run. Both members below are already
        // built at this point, as members are initialized before the constructor's body.
        openLibrary(text);
        runMethod("Start", 1);
    }

    // The block goes over as an untyped pointer, so the compiler cannot check it: the caller must
    // pair each request with its own block type.
    int16_t send(plugin::Request request, void* block) {
        return plugins.handlePluginRequest(static_cast<int16_t>(request), block);
    }

    PluginManager plugins;
    EnginePluginHost host;
};

/// The requests of component plug-ins about the component fields of the open windows.
class ComponentRequests : public PluginRequestsBed {
protected:
    ComponentRequests() : PluginRequestsBed(kComponents) {
        // Front is opened last and is therefore the top window. If its first field were no
        // component field, the pointer would stay null and shot unset, which is why the tests
        // assert the field before using it.
        field = dynamic_cast<ComponentField*>(top().findField(1));
        if (field) shot = field->valueItem();
    }

    // Collects the component fields of every window but the top one, in field order. With this
    // library that gives Back's two fields: index 0 shows shot, like the field in Front, and index
    // 1 shows other.
    std::vector<ComponentField*> backFields() {
        std::vector<ComponentField*> found;
        for (WindowInstance* window : windowInstances())
            if (window != &top())
                for (FieldObject* each : window->fields())
                    if (auto* component = dynamic_cast<ComponentField*>(each)) found.push_back(component);
        return found;
    }

    ComponentField* field = nullptr;
    ItemRef shot;
};

TEST_F(ComponentRequests, TellTheCurrentComponentFieldsItemAndWhetherItTakesEntry) {
    ASSERT_NE(field, nullptr);
    plugin::FieldItemBlock current{7, 7};
    // Having no current field is not an error: the request still returns 1 and overwrites both 7s
    // with 0.
    setCurrentField(nullptr);
    EXPECT_EQ(send(plugin::Request::CurrentComponentItem, &current), 1);
    EXPECT_EQ(current.group, 0);
    EXPECT_EQ(current.item, 0);

    setCurrentField(field);
    EXPECT_EQ(send(plugin::Request::CurrentComponentItem, &current), 1);
    EXPECT_EQ(current.group, shot.groupCode());  // at offset 0, as request 15 answers
    EXPECT_EQ(current.item, shot.itemNumber());
    plugin::ItemBlock item{7, 7, 7, 7};
    EXPECT_EQ(send(plugin::Request::CurrentFieldItem, &item), 1);
    EXPECT_EQ(item.recordId, -1);  // a variable belongs to no file class
    EXPECT_EQ(item.group, shot.groupCode());
    EXPECT_EQ(item.item, shot.itemNumber());

    plugin::EntryBlock entry{0, 0, 1, 0, 9};
    send(plugin::Request::AcceptsEntry, &entry);
    EXPECT_EQ(entry.accepts, 1);
    field->setDisabled(true);
    // The same block is sent again, so the answer has to replace the 1 left from before.
    send(plugin::Request::AcceptsEntry, &entry);
    EXPECT_EQ(entry.accepts, 0);
}

TEST_F(ComponentRequests, ANewValueReachesTheItemAndEveryFieldThatShowsIt) {
    ASSERT_NE(field, nullptr);
    // Without a current field, the group and number in the block alone lead to the item.
    setCurrentField(nullptr);
    const uint8_t bytes[] = {0, 3, 1, 0, 'p', 'x'};
    plugin::ComponentValueBlock value{bytes, sizeof bytes, shot.groupCode(), shot.itemNumber(), 0};
    EXPECT_EQ(send(plugin::Request::SetComponentValue, &value), 1);
    // The bytes include zeros, so the string is built with an explicit length; otherwise it would
    // end at the first of them.
    const std::string expected(reinterpret_cast<const char*>(bytes), sizeof bytes);
    EXPECT_EQ(field->text(), expected);
    // The field's text and the stored variable are checked separately, since a redrawn field would
    // not prove that the item itself was set.
    const Value stored = field->readValue();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.bytes().data()), stored.bytes().size()), expected);
    const std::vector<ComponentField*> back = backFields();
    ASSERT_EQ(back.size(), 2u);
    // Being display-only does not keep this field from following the item.
    EXPECT_EQ(back[0]->text(), expected);  // shows the same item
    EXPECT_EQ(back[1]->text(), "");        // shows another
}

TEST_F(ComponentRequests, TheFieldsOfTheCurrentComponentsItemGoInPlaceAndBack) {
    ASSERT_NE(field, nullptr);
    setCurrentField(field);
    // The caret is given to the field so that its removal can be seen once the field goes in
    // place.
    createCaretFor(field, 1, 12);
    // The second member is 1 and the item is left at 0, so the current field supplies it. The
    // object field test does the reverse: it passes 0 there and names the item itself.
    plugin::InPlaceBlock place{1, 1, 0, 0};
    EXPECT_EQ(send(plugin::Request::InPlaceActive, &place), 1);
    EXPECT_TRUE(plugins.inPlaceActive());
    // The current field's item, written back; the block is packed, so its members are read as copies.
    EXPECT_EQ(int32_t{place.group}, shot.groupCode());
    EXPECT_EQ(int16_t{place.item}, shot.itemNumber());
    const std::vector<ComponentField*> back = backFields();
    // Going in place concerns the item, not one field: each component field showing it gets state
    // 2, in the other window too.
    EXPECT_EQ(field->state().inPlaceState, 2);
    EXPECT_EQ(back[0]->state().inPlaceState, 2);
    EXPECT_EQ(back[1]->state().inPlaceState, 0);  // shows another item
    EXPECT_FALSE(hasCaret(field));

    // The block now carries the item written back by the first call, and the same request with
    // active at 0 returns the fields to state 0.
    place.active = 0;
    send(plugin::Request::InPlaceActive, &place);
    EXPECT_FALSE(plugins.inPlaceActive());
    EXPECT_EQ(field->state().inPlaceState, 0);
    EXPECT_EQ(back[0]->state().inPlaceState, 0);
}

/// An object field (type 10) that shows the picture ahead of a component field (type 6).
const std::string kObjectAndComponent = R"(library variables
    Library variable shot (Picture) = ""
class 2 Both
    item 10 10 10 40 120 data shot
        Picker(first)
    item 6 60 10 40 120 data shot
        Picker
class 5 Start
    method 1 1
        Open window {Both}
)";

// Opens a window whose first field is an object field and whose second is a component field, both
// on the same variable. The test looks them up by number itself.
class ObjectFieldRequests : public PluginRequestsBed {
protected:
    ObjectFieldRequests() : PluginRequestsBed(kObjectAndComponent) {}
};

TEST_F(ObjectFieldRequests, AnObjectFieldIsNoComponentOfThePlugins) {
    FieldObject* object = top().findField(1);
    auto* component = dynamic_cast<ComponentField*>(top().findField(2));
    ASSERT_TRUE(object && component);
    // Confirms that field 1 really is an object field, which the unchecked dynamic_cast near the
    // end of the test relies on.
    ASSERT_EQ(object->objectKind(), ComponentObjectField::kObjectKind);
    const ItemRef shot = component->valueItem();

    // With the object field current, the three requests below answer as if there were no component
    // at all: item 0 and no entry.
    setCurrentField(object);
    plugin::FieldItemBlock current{7, 7};
    send(plugin::Request::CurrentComponentItem, &current);
    EXPECT_EQ(current.group, 0);
    EXPECT_EQ(current.item, 0);
    plugin::ItemBlock item{7, 7, 7, 7};
    send(plugin::Request::CurrentFieldItem, &item);
    EXPECT_EQ(item.group, 0);
    plugin::EntryBlock entry{0, 0, 1, 0, 9};
    send(plugin::Request::AcceptsEntry, &entry);
    EXPECT_EQ(entry.accepts, 0);

    // The first field that shows the item is no component field, so the value goes nowhere.
    setCurrentField(nullptr);
    const uint8_t bytes[] = {0, 3, 1, 0, 'p', 'x'};
    plugin::ComponentValueBlock value{bytes, sizeof bytes, shot.groupCode(), shot.itemNumber(), 0};
    send(plugin::Request::SetComponentValue, &value);
    EXPECT_EQ(object->text(), "");
    EXPECT_EQ(component->text(), "");
    // The variable stays empty as well, so the value was not stored behind the fields' backs.
    EXPECT_TRUE(component->readValue().bytes().empty());

    // Only the component field goes in place.
    plugin::InPlaceBlock place{1, 0, shot.groupCode(), shot.itemNumber()};
    // This time the item comes from the block, as no field is current.
    send(plugin::Request::InPlaceActive, &place);
    EXPECT_EQ(component->state().inPlaceState, 2);
    EXPECT_EQ(dynamic_cast<ComponentObjectField*>(object)->state().inPlaceState, 0);
    // Ends the in-place state again, so that the fixture is not taken down in the middle of it.
    place.active = 0;
    send(plugin::Request::InPlaceActive, &place);
}

TEST_F(ComponentRequests, CountTheFieldsOfAnItemTellTheKindUnderTheMouseAndTheMenus) {
    ASSERT_NE(field, nullptr);
    plugin::FieldCountBlock count{shot.groupCode(), shot.itemNumber(), 0};
    EXPECT_EQ(send(plugin::Request::FieldCount, &count), 1);
    EXPECT_EQ(count.count, 2);  // one field in each window

    plugin::ItemBlock kind{7, 7, 7, 7};
    // The platform's points are those of the main window's image.
    const auto moveTo = [](ScreenPoint point) {
        // The points used here count from the main window's client area, so its origin is added to
        // get the image's points.
        windowManager().feed({.kind = RawInput::Kind::MouseMove, .point = point + windowManager().mainClientOrigin()});
    };
    moveTo(pointIn(1));
    send(plugin::Request::KindUnderCursor, &kind);
    // This request reuses the item block and puts an object kind in its group member; it is the
    // window's kind, although the point lies on a field.
    EXPECT_EQ(kind.group, static_cast<int32_t>(ObjectKind::WindowInstance));
    const ScreenRect main = windowManager().mainClient();
    // Two points in from the far corner is still inside the main window, but clear of both library
    // windows.
    moveTo({main.right - 2, main.bottom - 2});
    send(plugin::Request::KindUnderCursor, &kind);
    EXPECT_EQ(kind.group, 0);  // over no runtime window

    MenuRef library;
    library.open(104, static_cast<int32_t>(standardMenuText(104)));
    // Only this menu is installed, so its index is expected in the answer while the file menu
    // gives 0.
    library.install(104);
    plugin::MenuIdsBlock menus{7, 7, 7};
    EXPECT_EQ(send(plugin::Request::MenuIds, &menus), 1);
    EXPECT_EQ(menus.fileMenu, 0);  // not installed
    EXPECT_EQ(menus.libraryMenu, library.index());
    EXPECT_EQ(menus.menuBar, menuTable().barHead());
    // Undoes the install, as the menu table is reached through a global function and is not owned
    // by the fixture.
    library.install(0);

    platform::desktop::Clipboard::set({{"text/plain", {'a'}}});
    // Plain text on the clipboard must not count as a link.
    EXPECT_FALSE(host.hasLinkFormat());
    platform::desktop::Clipboard::set({{std::string(clipboard_type::kLink), {'a'}}});
    EXPECT_TRUE(host.hasLinkFormat());  // the runtime's own link format, which plug-ins may paste
}

TEST_F(ComponentRequests, RectanglesAreThoseOfTheLastFieldShowingTheItem) {
    ASSERT_NE(field, nullptr);
    plugin::RectanglesBlock block{};
    block.group = shot.groupCode();
    block.item = shot.itemNumber();
    EXPECT_EQ(send(plugin::Request::FieldRectangles, &block), 1);
    // Two fields show the item, one in Front and one in Back; the answer is the rectangle of
    // Back's, the later of the two.
    const ScreenRect& last = backFields()[0]->rect();
    EXPECT_EQ(block.object.left, last.left);
    EXPECT_EQ(block.object.bottom, last.bottom);

    plugin::RectanglesBlock none{};
    none.object.left = 99;
    // Asks for the current field while there is none, so nothing may be written and the 99 has to
    // survive.
    none.currentField = 1;
    setCurrentField(nullptr);
    send(plugin::Request::FieldRectangles, &none);
    EXPECT_EQ(none.object.left, 99);  // as the plug-in filled it
}

/// A red DIB of 2 x 2, rows of 6 bytes padded to 8, blue, green and red in each pixel.
std::vector<uint8_t> redPicture() {
    DibHeader header;
    header.width = 2;
    header.height = 2;
    header.bitsPerPixel = 24;
    const std::vector<uint8_t> rows{0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    return makePicture(PictureKind::Dib, Dib(header, {}, rows).packed());
}

TEST_F(ComponentRequests, APictureOfTheRuntimesKindsIsDrawnIntoThePluginsImage) {
    const std::vector<uint8_t> picture = redPicture();
    constexpr uint32_t kWhite = 0xFFFFFFFF;
    constexpr uint32_t kRed = 0xFFFF0000;
    std::vector<uint32_t> pixels(4 * 4, kWhite);
    plugin::Image device{4, 4, 4 * 4, pixels.data()};
    // Each corner packs two 16-bit coordinates into one number: 1 | 1u << 16 is 65537, the point
    // 1,1. The area from 1,1 to 4,4 is 3 x 3, larger than the 2 x 2 picture, so a picture
    // stretched to fit would also colour pixel 3,3, which is expected to stay white.
    plugin::DrawBlock block{.device = &device,
                            .window = 0,
                            .leftTop = 1 | 1u << 16,
                            .rightBottom = 4 | 4u << 16,
                            .data = picture.data(),
                            .size = static_cast<uint32_t>(picture.size())};
    EXPECT_EQ(send(plugin::Request::DrawPicture, &block), 1);
    EXPECT_EQ(pixels[0], kWhite);
    EXPECT_EQ(pixels[1 * 4 + 1], kRed);  // at its natural size from the top left
    EXPECT_EQ(pixels[2 * 4 + 2], kRed);
    EXPECT_EQ(pixels[3 * 4 + 3], kWhite);

    std::vector<uint8_t> otherKind = picture;
    // The second byte of a picture holds its kind, so this changes the kind and leaves the rest as
    // it was.
    otherKind[1] = static_cast<uint8_t>(PictureKind::Bitmap);
    // Wiped to white, or the red of the first drawing would still be there and hide the result.
    std::ranges::fill(pixels, kWhite);
    block.data = otherKind.data();
    send(plugin::Request::DrawPicture, &block);
    EXPECT_EQ(pixels, std::vector<uint32_t>(16, kWhite));  // not one of the kinds drawn here
}

/// A picture in a C-allocated block, as a plug-in holds one.
plugin::MemoryBlock* blockOf(const std::vector<uint8_t>& picture) {
    // Room for the length and the picture's bytes after it; the length counts the picture alone.
    // The caller owns the block and releases it with free.
    auto* block = static_cast<plugin::MemoryBlock*>(std::malloc(sizeof(uint32_t) + picture.size()));
    block->length = static_cast<uint32_t>(picture.size());
    std::memcpy(block->bytes, picture.data(), picture.size());
    return block;
}

TEST_F(ComponentRequests, APluginsDibOrMetafileBecomesABitmapInItsBlock) {
    plugin::MemoryBlock* dib = blockOf(redPicture());
    // The request takes the address of the pointer, so the block may be exchanged for another.
    // Afterwards the test reads and frees whatever the pointer then holds.
    plugin::PictureBlock request{0, &dib};
    EXPECT_EQ(send(plugin::Request::PictureToBitmap, &request), 1);
    EXPECT_EQ(pictureKind({dib->bytes, dib->length}), PictureKind::PixelMap);
    std::free(dib);

    const std::vector<uint8_t> enhanced = makePicture(PictureKind::EnhancedMetafile, std::vector<uint8_t>(32, 0));
    plugin::MemoryBlock* other = blockOf(enhanced);
    request.picture = &other;
    // An enhanced metafile comes back byte for byte the same.
    send(plugin::Request::PictureToBitmap, &request);
    EXPECT_EQ(std::vector<uint8_t>(other->bytes, other->bytes + other->length), enhanced);  // not a kind converted
    std::free(other);
}

TEST_F(ComponentRequests, APluginSetsTheEditMenusState) {
    MenuRef edit;
    edit.open(103, static_cast<int32_t>(standardMenuText(103)));
    edit.install(103);
    // Zero-filled, so every command not set below counts as disabled.
    plugin::EditMenuBlock block{};
    std::strcpy(block.undoText, "Undo drawing");
    block.objectTexts[0].flag = 1;
    block.enabled[1] = 1;  // cut
    block.enabled[2] = 1;  // copy
    EXPECT_EQ(send(plugin::Request::EditMenu, &block), 1);
    // The block counts from 0 and the menu from 1: enabled[1] is item 2 and enabled[2] is item 3.
    // Item 4 stays disabled because enabled[3] is 0.
    EXPECT_TRUE(edit.isItemEnabled(2));
    EXPECT_TRUE(edit.isItemEnabled(3));
    EXPECT_FALSE(edit.isItemEnabled(4));
    EXPECT_EQ(edit.getItemText(9012), "Undo drawing");

    const EditMenuState state = editMenuStateOf(block);
    EXPECT_TRUE(state.objectItems);
    EXPECT_FALSE(state.objectSubmenu);
    // isEnabled counts like the menu: 1 means enabled[0], which is 0, and not the enabled[1] set
    // above.
    EXPECT_FALSE(state.isEnabled(1));
    edit.install(0);
}

}  // namespace
}  // namespace pardo::interop
