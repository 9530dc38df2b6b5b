/*
 * Checks that the program's services reach real plug-in libraries and the clipboard. The first two
 * tests load the test plug-ins and read back, through a function looked up with dlsym, the log
 * that one library keeps of the messages it got. The last runs a paste command by its family and
 * number, with the file chosen through an environment variable, and reads the text from the
 * clipboard.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ProgramServices.h"

#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/interop/engine/InterfaceResources.h"
#include "runtime/interop/plugins/PluginManager.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/objects/ScreenObject.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

/// The newest of the test plug-ins' libraries, which takes its own command and no other.
constexpr int16_t kFirstLibrary = 2;
constexpr int32_t kItsCommand = 9102;
constexpr int32_t kOtherCommand = 9101;

TEST(PluginWiring, APluginMenuCommandIsOfferedToTheFirstLibraryWithTheFieldsText) {
    kit::Desk desk;
    interop::PluginManager plugins;
    plugins.loadAll(QUELVANE_TEST_PLUGINS);
    ProgramCommandServices services;
    ScreenObject field(ScreenObject::kTextField, 0, nullptr, {0, 0, 20, 20});
    field.setText("picked", false);

    EXPECT_TRUE(services.offerToPlugins(kItsCommand, &field));
    // Refused, yet still delivered: the log checked below has an entry for this command too, with
    // no text after its number because no field is passed.
    EXPECT_FALSE(services.offerToPlugins(kOtherCommand, nullptr));

    using Seen = const char* (*)();
    const auto* first = plugins.findLibrary(kFirstLibrary, 0);
    ASSERT_NE(first, nullptr);
    const std::string seen = reinterpret_cast<Seen>(::dlsym(first->module->handle, "seenMessages"))();
    // Only the end is compared, so messages logged before the two offers don't matter. In
    // "9:2/9102 picked", 2 is the library, 9102 the command and "picked" the field's text.
    EXPECT_TRUE(seen.ends_with("9:2/9102 picked,9:2/9101 ")) << seen;
}

TEST(PluginWiring, TheApplicationsCloseTellsThePlugInsAndDeletesTheirManager) {
    kit::Desk desk;
    interop::initInterfaceResources(QUELVANE_TEST_PLUGINS);
    const interop::PluginManager* plugins = interop::PluginManager::installed();
    ASSERT_NE(plugins, nullptr);
    const auto* first = plugins->findLibrary(kFirstLibrary, 0);
    ASSERT_NE(first, nullptr);
    using Seen = const char* (*)();
    // Looked up before the close, because the module handle is reached through the manager, which
    // closePlugins deletes.
    const auto seen = reinterpret_cast<Seen>(::dlsym(first->module->handle, "seenMessages"));
    ASSERT_NE(seen, nullptr);
    const std::string closing =
        std::to_string(static_cast<int>(external::plugin::Message::Closing)) + ":" + std::to_string(kFirstLibrary);
    // Without this check, an entry logged earlier could pass for the one closePlugins must cause.
    ASSERT_EQ(std::string(seen()).find(closing), std::string::npos);

    ProgramClosing().closePlugins();
    EXPECT_NE(std::string(seen()).find(closing), std::string::npos) << seen();
    EXPECT_EQ(interop::PluginManager::installed(), nullptr);
    interop::releaseInterfaceResources();  // the clean-up at exit finds nothing left to do
}

TEST(PluginWiring, PasteFromFileIsTheCommonDialogsCommand65) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    ProgramCommandServices services;
    const test::TempDir folder;
    test::writeFile(folder.path() / "note.txt", "from a file");
    ::setenv("QUELVANE_FILE_CHOICES", (folder.path() / "note.txt").c_str(), 1);
    constexpr int32_t kPasteFromFile = 65;
    EXPECT_EQ(services.runFamilyCommand(CommandFamily::CommonDialogs, kPasteFromFile, 0, 0), 0);
    ::unsetenv("QUELVANE_FILE_CHOICES");
    const auto text = RuntimeClipboard().getFromClipboard(static_cast<int>(ClipboardKind::Text));
    ASSERT_TRUE(text);
    // "from a file" has 11 characters; whatever follows them on the clipboard is ignored.
    EXPECT_EQ(std::string(text->begin(), text->end()).substr(0, 11), "from a file");
    mainEventQueue().clear();
}

}  // namespace
}  // namespace pardo
