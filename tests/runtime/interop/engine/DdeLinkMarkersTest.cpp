// The frames that mark the fields whose items a library's DDE link holds: drawn around a linked field while the
// setting shows them, repainted when the field's focus changes, and absent with the setting off.
#include <gtest/gtest.h>

#include "../../windows/WindowTestbed.h"
#include "platform/desktop/Image.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo::interop {
namespace {

/// A window with a field on the item that a client watches, and one on an item that no link holds.
const std::string kForm = R"(library variables
    Library variable linked (Character 30) = "watched"
    Library variable plain (Character 30) = "alone"
class 2 Form
    item 0 20 20 20 100 data linked
    item 0 70 20 20 100 data plain
class 5 Start
    method 1 1
        Open window {Form}
)";

constexpr uint32_t kLightGrey = 0xC0C0C0;
constexpr uint32_t kWhite = 0xFFFFFF;
/// The frame lies this far outside the field, three pixels wide.
constexpr int kFrameGap = 4;

class LinkMarkers : public WindowTestbed {
protected:
    LinkMarkers() {
        openLibrary(kForm);
        links.libraryOpened(*library, "app.lbs");
        runMethod("Start", 1);
        client.setOptions(
            {.acceptPokes = false, .acceptRequests = false, .acceptAdvises = false, .acceptExecutes = false});
        EXPECT_TRUE(client.connect("", "APP"));
        EXPECT_TRUE(client.adviseStart(top().findField(1)->valueItem(), "linked"));
    }

    /// The colour of the pixel in the middle of the frame's left edge around field n, once the window is painted
    /// again.
    uint32_t frameLeftOf(int32_t field) {
        top().invalidate(true, true);
        return shownLeftOf(field);
    }
    /// The same once what waits to be painted is painted.
    uint32_t shownLeftOf(int32_t field) {
        WindowInstance& window = top();
        desk.run();
        const Image& shown = desk.grab();
        const ScreenRect client = windowManager().clientRect(window.nativeWindow()->handle());
        const ScreenPoint origin = windowManager().mainClientOrigin();
        const ScreenRect r = window.findField(field)->visibleRect();
        return shown.pixel(origin.x + client.left + r.left - kFrameGap + 1,
                           origin.y + client.top + (r.top + r.bottom) / 2) &
               0xFFFFFF;
    }

    /// Whether the band just left of field n waits to be repainted.
    bool bandPendingLeftOf(int32_t field) {
        WindowInstance& window = top();
        const ScreenRect r = window.findField(field)->visibleRect();
        return windowManager()
            .damage(window.nativeWindow()->handle())
            .intersects({r.left - kFrameGap, r.top, r.left - 1, r.bottom});
    }

    DdeLinks links;
    dde::DdeLink client{nullptr, "client"};
};

TEST_F(LinkMarkers, ALinkedFieldIsFramedWhileTheSettingShowsThem) {
    links.markers().setShown(true);
    int kind = -1;
    ASSERT_TRUE(isDdeLinkedField(kind, top().findField(1)->valueItem()));
    EXPECT_EQ(kind, 0) << "the items that clients watch are the second list";
    EXPECT_EQ(frameLeftOf(1), kLightGrey);
    EXPECT_NE(frameLeftOf(2), kLightGrey) << "a field that no link holds";
    saveShot("dde-link-marker");
    top().setBackground(kLightGrey, top().attributes().pattern);
    EXPECT_EQ(frameLeftOf(1), kWhite) << "on a light grey window";
    top().setBackground(kWhite, top().attributes().pattern);

    FieldObject& linked = *top().findField(1);
    for (const bool gains : {true, false}) {
        desk.run();
        gains ? linked.gotFocus() : linked.lostFocus();
        EXPECT_TRUE(bandPendingLeftOf(1)) << (gains ? "gaining" : "losing") << " the focus";
    }
    desk.run();
    top().findField(2)->gotFocus();
    EXPECT_FALSE(bandPendingLeftOf(2)) << "a field that no link holds";

    links.markers().setShown(false);
    EXPECT_NE(frameLeftOf(1), kLightGrey);
    desk.run();
    linked.gotFocus();
    EXPECT_FALSE(bandPendingLeftOf(1));
}

TEST_F(LinkMarkers, AFieldGainsAndLosesItsMarkerAsAnAdviseLoopOnItsItemStartsAndEnds) {
    links.markers().setShown(true);
    ASSERT_EQ(frameLeftOf(1), kLightGrey);
    const ItemRef item = top().findField(1)->valueItem();
    client.adviseStop(item, true);
    EXPECT_NE(shownLeftOf(1), kLightGrey);
    ASSERT_TRUE(client.adviseStart(item, "linked"));
    EXPECT_EQ(shownLeftOf(1), kLightGrey);
}

TEST_F(LinkMarkers, AFieldOnAnItemThatTheLibraryIsAdvisedOfIsFramedInBlack) {
    links.markers().setShown(true);
    // The library's own link, as a client of its own service, is advised of the item of field 2.
    dde::DdeLink& own = *links.linkOf(library);
    ASSERT_TRUE(own.connect("", "APP"));
    ASSERT_TRUE(own.adviseStart(top().findField(2)->valueItem(), "plain"));
    int kind = -1;
    ASSERT_TRUE(isDdeLinkedField(kind, top().findField(2)->valueItem()));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(frameLeftOf(2), 0x000000u);
    own.disconnect(true);
    links.serveWaiting();  // the server's side of the loop ends when it hears of it
    EXPECT_EQ(shownLeftOf(2), kWhite) << "the advise loop ended with its conversation";
}

}  // namespace
}  // namespace pardo::interop
