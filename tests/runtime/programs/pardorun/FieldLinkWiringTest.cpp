// The Edit menu's link commands of the current field through pardorun's dispatcher: Copy Link puts a link to the
// field's item on the clipboard, and Paste Link makes another field's item follow the item that a link names, over
// the library's own DDE service.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramServices.h"

#include "../../windows/WindowTestbed.h"
#include "platform/desktop/Clipboard.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/interop/engine/FieldLinks.h"
#include "runtime/shell/commands/AppCommandTable.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/menus/LibraryMenus.h"

namespace pardo {
namespace {

using platform::desktop::Clipboard;

constexpr int32_t kCopyLink = 134;
constexpr int32_t kPasteLink = 9000;

/// A window with a field on a price, one on the copy of it that a pasted link keeps, and a label without an item.
constexpr std::string_view kForm = R"(library variables
    Library variable price (Character 30) = "12.50"
    Library variable copy (Character 30) = ""
    Library variable names (List)
    Library variable said (Character 30) = ""
class 2 Form
    item 0 20 20 20 100 data price
    item 0 70 20 20 100 data copy
class 5 Start
    method 1 1
        Open window {Form}
    method 2 2
        Calculate price as '13.75'
    method 3 3
        Copy to clipboard price
    method 4 4
        Copy to clipboard
        If flag true
            Calculate said as 'done'
        Else
            Calculate said as 'not done'
        End if
    method 5 5
        Copy to clipboard names
    method 6 6
        Paste from clipboard
)";

std::string linkBytes(std::string_view service, std::string_view topic, std::string_view item) {
    const interop::DdeLinkText link{std::string(service), std::string(topic), std::string(item)};
    const std::vector<uint8_t> bytes = link.bytes();
    return {bytes.begin(), bytes.end()};
}

std::string clipboardLink() {
    const auto bytes = Clipboard::get(std::string(clipboard_type::kLink));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("#none");
}

void putLink(const std::string& bytes) {
    Clipboard::set({{std::string(clipboard_type::kLink), {bytes.begin(), bytes.end()}}});
}

class FieldLinks : public WindowTestbed {
protected:
    FieldLinks() {
        Clipboard::clear();
        openLibrary(std::string(kForm));
        links.libraryOpened(*library, (folder.path() / "app.lbs").string());
        runMethod("Start", 1);
    }

    int16_t run(int32_t command) { return commands.runCommand(MenuCommandEvent(command)); }
    bool offered(int32_t command) const { return menuHost.fieldAllows(command); }

    /// What the library's service tells its clients, as the main loop's turns pass it on.
    void passAdvices() {
        links.linkOf(library)->adviseAllItems();
        links.serveWaiting();
        links.serveWaiting();
        while (mainEventQueue().runOne()) {
        }
        desk.run();
    }

    interop::DdeLinks links;
    WindowFieldDisplay fieldDisplay;
    Service<ItemFieldDisplay>::Scope fieldDisplayScope{fieldDisplay};
    ProgramCommandServices services;
    Service<CommandServices>::Scope servicesScope{services};
    AppCommandDispatcher commands;
    LibraryMenus libraryMenus;
    CommandMenuHost menuHost{commands, libraryMenus};
};

TEST_F(FieldLinks, CopyLinkPutsTheLinkToTheCurrentFieldsItemAloneOnTheClipboard) {
    Clipboard::set({{"text/plain", {'o', 'l', 'd'}}});
    setCurrentField(nullptr);
    EXPECT_FALSE(offered(kCopyLink));
    EXPECT_EQ(run(kCopyLink), CommandServices::kNotDone) << "without a current field";
    EXPECT_EQ(clipboardLink(), "#none");

    clickField(1);
    ASSERT_EQ(currentField(), top().findField(1));
    EXPECT_TRUE(offered(kCopyLink));
    EXPECT_EQ(run(kCopyLink), CommandServices::kDone);
    EXPECT_EQ(clipboardLink(), linkBytes("QUELVANE", "app", "price"));
    EXPECT_FALSE(Clipboard::has("text/plain")) << "the clipboard is emptied first";
}

std::string clipboardText() {
    const auto bytes = Clipboard::get(std::string(clipboard_type::kText));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("#none");
}

/// A method's copy puts the item's link beside its text; a list, which has no text, goes as its link alone. Without
/// an item named the commands work on the current field's item, and without a current field they do nothing.
TEST_F(FieldLinks, TheClipboardCommandsOfMethodsCopyAnItemsLinkAndWorkOnTheCurrentFieldsItem) {
    runMethod("Start", 3);
    EXPECT_EQ(clipboardText(), "12.50");
    EXPECT_EQ(clipboardLink(), linkBytes("QUELVANE", "app", "price"));

    Clipboard::set({{"text/plain", {'o', 'l', 'd'}}});
    setCurrentField(nullptr);
    runMethod("Start", 4);
    EXPECT_EQ(variable("Start", "said"), "not done") << "without a current field";
    EXPECT_EQ(clipboardText(), "old");
    clickField(1);
    runMethod("Start", 4);
    EXPECT_EQ(variable("Start", "said"), "done");
    EXPECT_EQ(clipboardText(), "12.50");
    EXPECT_EQ(clipboardLink(), linkBytes("QUELVANE", "app", "price"));

    runMethod("Start", 5);
    EXPECT_EQ(clipboardLink(), linkBytes("QUELVANE", "app", "names"));
    EXPECT_EQ(clipboardText(), "#none") << "the clipboard is emptied first";

    Clipboard::set({{"text/plain", {'9', '9'}}});
    clickField(2);
    runMethod("Start", 6);
    EXPECT_EQ(variable("Start", "copy"), "99");
}

TEST_F(FieldLinks, PasteLinkMakesTheCurrentFieldsItemFollowTheLinkedItem) {
    clickField(2);
    EXPECT_FALSE(offered(kPasteLink)) << "no link on the clipboard";
    EXPECT_EQ(run(kPasteLink), CommandServices::kNotDone);

    clickField(1);
    ASSERT_EQ(run(kCopyLink), CommandServices::kDone);
    clickField(2);
    EXPECT_TRUE(offered(kPasteLink));
    EXPECT_EQ(run(kPasteLink), CommandServices::kDone);
    EXPECT_EQ(variable("Start", "copy"), "12.50") << "the value is taken at once";
    EXPECT_EQ(top().findField(2)->displayText(), "12.50");

    runMethod("Start", 2);
    EXPECT_EQ(variable("Start", "copy"), "12.50");
    passAdvices();
    EXPECT_EQ(variable("Start", "copy"), "13.75") << "and again with each advice";
    EXPECT_EQ(top().findField(2)->displayText(), "13.75");
    // Storing what the service sent tells its clients nothing again, though the link watches its own service.
    links.serveWaiting();
    links.serveWaiting();
    EXPECT_TRUE(mainEventQueue().isEmpty()) << "the advice goes round";
}

TEST_F(FieldLinks, APastedLinkThatLeadsNowhereIsToldOfAndLeavesNoConversation) {
    struct Case {
        std::string link;
        int32_t message;  ///< 0 for none
    };
    const Case cases[] = {
        {linkBytes("ELSEWHERE", "app", "price"), 18500},
        {linkBytes("QUELVANE", "NOSUCHLIBRARY", "price"), 18500},
        {linkBytes("QUELVANE", "app", "nosuchitem"), 18501},
        // Not a link: the item's name is missing.
        {std::string("QUELVANE\0app\0", 13), 0},
    };
    clickField(2);
    const Service<AlertPresenter>::Scope noted(alerts);
    for (const Case& each : cases) {
        putLink(each.link);
        alerts.texts.clear();
        MenuCommandEvent paste(kPasteLink);
        commands.dispatchAppCommand(paste);
        const std::vector<std::string> shown =
            each.message == 0 ? std::vector<std::string>{}
                              : std::vector<std::string>{std::string(resourceText(TextId{each.message}))};
        EXPECT_EQ(alerts.texts, shown) << each.link;
        EXPECT_FALSE(links.linkOf(library)->hasConversation()) << each.link;
        EXPECT_EQ(variable("Start", "copy"), "") << each.link;
    }
}

}  // namespace
}  // namespace pardo
