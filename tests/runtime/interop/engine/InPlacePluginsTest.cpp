#include <dlfcn.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../../windows/WindowTestbed.h"
#include "runtime/desktop/app/WindowProcedures.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ComponentObjectField.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/interop/engine/EnginePluginHost.h"
#include "runtime/interop/engine/InterfaceResources.h"
#include "runtime/interop/engine/ObjectFieldCalls.h"
#include "runtime/interop/engine/PasteFromFile.h"
#include "runtime/interop/engine/PluginPictures.h"
#include "runtime/interop/plugins/PluginManager.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/widgets/menus/ClipboardTests.h"
#include "runtime/windows/WindowInstance.h"
#include "tests/support/Files.h"

namespace pardo::interop {
namespace {

namespace plugin = external::plugin;

/// A window with a component field in front of one without.
const std::string kWindows = R"(library variables
    Library variable shot (Picture) = ""
class 2 Plain
class 2 Front
    item 6 10 10 40 120 data shot
        Picker
class 5 Start
    method 1 1
        Open window {Plain}
        Open window {Front}
    method 2 1
        Close window {Front}
    method 3 1
        Copy to clipboard shot
        Clear field value shot
        Paste from clipboard shot
)";

constexpr int16_t kAlpha = 1;
/// The newest library, which the messages for the first library reach.
constexpr int16_t kFirst = 2;

/// The test plug-ins of the plug-in folder, loaded as the program loads its own, beside windows with component
/// fields.
class InPlacePlugins : public WindowTestbed {
protected:
    InPlacePlugins() {
        initInterfaceResources(QUELVANE_TEST_PLUGINS);
        openLibrary(kWindows);
        runMethod("Start", 1);
        field = dynamic_cast<ComponentField*>(top().findField(1));
        for (const int16_t library : {kAlpha, kFirst}) m_heardBefore[library] = everythingHeard(library).size();
    }
    ~InPlacePlugins() override { releaseInterfaceResources(); }

    /// What the module of the library has heard in this process: its modules stay loaded.
    static std::string everythingHeard(int16_t library) {
        const ComponentLibrary* found = PluginManager::installed()->findLibrary(library, 0);
        if (!found) return "no library";
        using Seen = const char* (*)();
        const auto seen = reinterpret_cast<Seen>(::dlsym(found->module->handle, "seenMessages"));
        return seen ? seen() : "no log";
    }
    /// What it has heard since the last call, or since the test began.
    std::string heard(int16_t library = kFirst) {
        const std::string all = everythingHeard(library);
        size_t& before = m_heardBefore[library];
        const std::string since = all.size() <= before ? std::string() : all.substr(before + 1);
        before = all.size();
        return since;
    }
    void setInPlace(bool active) {
        plugin::InPlaceBlock place{static_cast<uint8_t>(active), 0, field->valueItem().groupCode(),
                                   field->valueItem().itemNumber()};
        PluginManager::installed()->handlePluginRequest(static_cast<int16_t>(plugin::Request::InPlaceActive), &place);
        desk.run();
        (void)heard();
    }
    std::string attributeWord() const { return std::to_string(static_cast<uint32_t>(field->attributes().foreground)); }

    EnginePluginHost host;
    ObjectFieldCalls calls;
    PluginPictures pictures;
    ComponentField* field = nullptr;

private:
    std::map<int16_t, size_t> m_heardBefore;
};

TEST_F(InPlacePlugins, TheFirstLibraryHearsWhetherAComponentFieldIsShownAndEnabledAndWhenItGoes) {
    ASSERT_NE(field, nullptr);
    const std::string word = attributeWord();
    field->setVisible(false);
    field->setVisible(false);  // no change, nothing said
    field->setVisible(true);
    field->setDisabled(true);
    field->setVisible(false);  // still not both
    field->setVisible(true);
    field->setDisabled(false);
    EXPECT_EQ(heard(), "11:2/" + word + " 0,11:2/" + word + " 1,11:2/" + word + " 0,11:2/" + word + " 1");

    runMethod("Start", 2);
    desk.run();
    EXPECT_EQ(heard(), "11:2/" + word + " 0");
}

TEST_F(InPlacePlugins, WhileAComponentIsActiveInPlaceItTakesTheFocusAndHearsOfActivation) {
    ASSERT_NE(field, nullptr);
    NativeWindow* front = top().nativeWindow();
    NativeWindow* plain = windowInstances().back()->nativeWindow();
    ASSERT_NE(front, plain);
    setRuntimeActive(true);
    plain->setFocus();
    setRuntimeActive(false);
    setRuntimeActive(true);
    EXPECT_EQ(windowManager().focus(), plain->handle());
    EXPECT_EQ(heard(), "");  // nothing is active in place

    setInPlace(true);
    front->setFocus();
    EXPECT_EQ(windowManager().focus(), plain->handle());  // the component took it instead
    setRuntimeActive(false);
    setRuntimeActive(false);
    setRuntimeActive(true);
    EXPECT_EQ(heard(), "13:2,14:2/0,14:2/1");

    setInPlace(false);
    front->setFocus();
    EXPECT_EQ(windowManager().focus(), front->handle());
    EXPECT_EQ(heard(), "");
}

TEST_F(InPlacePlugins, APaintedWindowTellsOfItsFieldThatIsActiveInPlace) {
    ASSERT_NE(field, nullptr);
    const WindowProcedures procedures;  // the program's, which paint through the shell
    field->setText("ab", false);
    windowManager().invalidate(top().nativeWindow()->handle(), field->rect());
    desk.run();
    EXPECT_EQ(heard(), "");  // nothing is active in place

    setInPlace(true);
    const ScreenRect rect = field->rect();
    windowManager().invalidate(top().nativeWindow()->handle(), rect);
    desk.run();
    EXPECT_EQ(heard(), "15:2/ab " + std::to_string(rect.left - 1) + " " + std::to_string(rect.top - 1) + " " +
                           std::to_string(rect.right - 1) + " " + std::to_string(rect.bottom - 1));
    NativeWindow* plain = windowInstances().back()->nativeWindow();
    windowManager().invalidate(plain->handle(), {0, 0, 10, 10});
    desk.run();
    EXPECT_EQ(heard(), "15:2/ -1 -1 -1 -1");  // a window without one
}

TEST_F(InPlacePlugins, ReleasingTellsEveryLibraryThatTheApplicationClosesAndDeletesTheManager) {
    initInterfaceResources(QUELVANE_TEST_PLUGINS);  // once is enough
    ASSERT_EQ(PluginManager::installed()->modules().size(), 2U);
    void* module = PluginManager::installed()->findLibrary(kFirst, 0)->module->handle;
    releaseInterfaceResources();
    EXPECT_EQ(PluginManager::installed(), nullptr);
    using Seen = const char* (*)();
    const std::string seen = reinterpret_cast<Seen>(::dlsym(module, "seenMessages"))();
    EXPECT_TRUE(seen.ends_with(",18:2")) << seen;
    releaseInterfaceResources();  // nothing is left to release
}

TEST_F(InPlacePlugins, APictureOfAPluginsKindGoesToTheClipboardAndBackThroughItsPlugin) {
    ASSERT_NE(field, nullptr);
    std::vector<uint8_t> picture(kPictureHeaderSize, 0);
    picture[1] = kAlpha;
    picture.push_back('p');
    Value value;
    value.setText(DataType::Picture, picture);
    currentItems().setItemValue(field->valueItem(), value);
    EXPECT_FALSE(RuntimeClipboard().isFormatAvailable(kPluginFormatAvailable));

    runMethod("Start", 3);
    // The test plug-in renders its name before the bytes, and takes them back as they come.
    EXPECT_TRUE(platform::desktop::Clipboard::has("application/x-quelvane-alpha"));
    EXPECT_TRUE(RuntimeClipboard().isFormatAvailable(kPluginFormatAvailable));
    Value pasted;
    currentItems().getItemValue(field->valueItem(), DataType::Picture, kNoSubtype, pasted);
    std::vector<uint8_t> expected{'a', 'l', 'p', 'h', 'a', ':'};
    expected.insert(expected.end(), picture.begin(), picture.end());
    EXPECT_EQ(std::vector<uint8_t>(pasted.bytes().begin(), pasted.bytes().end()), expected);
}

TEST_F(InPlacePlugins, APluginHearsOfItsValuesThatAFieldTakesAndGivesUp) {
    ASSERT_NE(field, nullptr);
    const std::string first{'\0', static_cast<char>(kAlpha), 7, 0, 'a'};
    const std::string second{'\0', static_cast<char>(kAlpha), 7, 0, 'b'};
    field->setText(first, false);
    field->setText(second, false);  // compared, found different
    field->setText(second, false);  // no change
    field->setText("", false);
    EXPECT_EQ(heard(kAlpha), "2:1,10:1,3:1,2:1,3:1");

    field->setText(first, false);
    runMethod("Start", 2);
    desk.run();
    EXPECT_EQ(heard(kAlpha), "2:1,3:1");  // and the field gives it up as it goes
}

TEST_F(InPlacePlugins, ThePluginOfAComponentFieldsValueTakesItsEventsFirst) {
    ASSERT_NE(field, nullptr);
    clickField(1);
    typeText("y");
    EXPECT_EQ(field->state().key.character(), 'y');  // the component's own
    EXPECT_EQ(heard(kAlpha), "");

    // A value of the library: a byte of the plug-in's, the library, component 7.
    field->setText(std::string{'\0', static_cast<char>(kAlpha), 7, 0}, false);
    typeText("x");
    EXPECT_EQ(field->state().key.character(), 'y');  // the plug-in took it
    typeText("z");
    EXPECT_EQ(field->state().key.character(), 'z');  // and passed this one on
    EXPECT_EQ(heard(kAlpha), "2:1,9:1,9:1");         // the value taken, then the two keys
    EXPECT_EQ(heard(kFirst), "");
}

TEST_F(InPlacePlugins, APictureOfAPluginsKindIsMeasuredByItsPlugin) {
    // Byte 1 names the plug-in's library where a picture of the runtime's own names its kind.
    std::vector<uint8_t> picture(kPictureHeaderSize + 4);
    picture[1] = kAlpha;
    const std::optional<PictureSize> size = pictureBounds(picture, {800, 600}, 33);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, (PictureSize{static_cast<int>(picture.size()), 33}));  // as the test plug-in measures
    picture[1] = 77;                                                        // a library that nobody registered
    EXPECT_FALSE(pictureBounds(picture, {800, 600}, 33));
}

TEST_F(InPlacePlugins, AFileOfAPluginsImportTypeBecomesTheCurrentComponentFieldsValue) {
    ASSERT_NE(field, nullptr);
    const std::vector<PasteFormat> formats = pasteFormats();
    EXPECT_NE(pasteFilter(formats).find("alpha drawing (*.alp)|*.alp|"), std::string::npos);
    const auto alpha = std::ranges::find(formats, "alp", &PasteFormat::extension);
    ASSERT_NE(alpha, formats.end());
    const int filter = static_cast<int>(alpha - formats.begin()) + 1;  // after the text files
    const std::string drawing{'\0', static_cast<char>(kAlpha), 0, 0, 'd', 'r', 'a', 'w'};
    test::writeFile(folder / "sketch.alp", drawing);

    setCurrentField(field);
    EXPECT_EQ(pasteFile(folder / "sketch.alp", filter, formats), 0);
    EXPECT_EQ(field->text(), drawing);  // as the test plug-in takes data: unchanged
    setCurrentField(nullptr);
    EXPECT_EQ(pasteFile(folder / "missing.alp", filter, formats), 1);
}

TEST_F(InPlacePlugins, ATextFileGoesToTheClipboardAndThePasteCommandFollows) {
    test::writeFile(folder / "note.txt", "pasted words");
    ::setenv("QUELVANE_FILE_CHOICES", (folder / "note.txt").c_str(), 1);
    setCurrentField(nullptr);  // so that the dialog starts from text files
    mainEventQueue().clear();
    EXPECT_EQ(pasteFromFile(), 0);
    ::unsetenv("QUELVANE_FILE_CHOICES");
    const std::optional<std::vector<uint8_t>> text = RuntimeClipboard().getFromClipboard(16);
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string(text->begin(), text->end()).substr(0, 12), "pasted words");
    const auto* paste = dynamic_cast<const MenuCommandEvent*>(mainEventQueue().first());
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->command(), 4);
    mainEventQueue().clear();
}

TEST_F(InPlacePlugins, APluginsDataOnTheClipboardIsAPictureToPasteUnlessItsLibraryIsPassedOver) {
    platform::desktop::Clipboard::clear();
    EXPECT_FALSE(pictureAvailable(false));
    platform::desktop::Clipboard::set({{"application/x-quelvane-alpha", {'a'}}});
    EXPECT_TRUE(pictureAvailable(false));
    ComponentLibrary* alpha = PluginManager::installed()->findLibrary(kAlpha, 0);
    ASSERT_NE(alpha, nullptr);
    alpha->skipPasteTest = true;
    EXPECT_FALSE(pictureAvailable(false));
    EXPECT_TRUE(RuntimeClipboard().isFormatAvailable(kPluginFormatAvailable));  // that test asks every library
    platform::desktop::Clipboard::clear();
}

}  // namespace
}  // namespace pardo::interop
