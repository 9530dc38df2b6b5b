/*
 * Checks the state that the links report with and without a modal dialog, and the path of received
 * data from a posted event to the parameters that libraries read. Neither test opens a
 * conversation.
 */
#include <gtest/gtest.h>

#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/shell/app/ModalState.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo::interop {
namespace {

TEST(DdeLinksState, IsReadyThenWaitingForTheUserWhileAModalDialogRuns) {
    DdeLinks links;
    // The method queue is shared by the process, so it is emptied before the idle state is read.
    methodQueue().clear();
    EXPECT_EQ(links.applicationState(), 1);
    {
        const ModalDialogScope modal;
        EXPECT_EQ(links.applicationState(), 3);
    }
    EXPECT_EQ(links.applicationState(), 1);
}

TEST(DdeEvents, GiveTheirDataToTheParametersOfTheEventThatTheLibrariesHear) {
    dde::ReceivedData data;
    data.value.setText("poked");
    data.ddeItem = "total";
    data.channel = 5;
    EventSlot slot;
    // The slot is converted in place: the value becomes the event's value, the item its text, and
    // channel 5 its item number.
    slot.release(std::make_unique<DdeEvent>(std::move(data)));
    convertPendingEvent(kUiClassObject, slot);  // as the links post it
    const std::unique_ptr<Event> posted = slot.take();
    ASSERT_TRUE(posted);
    EventDescription described;
    ASSERT_TRUE(posted->describe(described));
    constexpr int32_t kDdeEventNumber = 8;
    EXPECT_EQ(described.eventNumber, kDdeEventNumber);
    EventParameters parameters;
    ASSERT_TRUE(posted->describeParameters(parameters));
    EXPECT_EQ(parameters.value.toText().view(), "poked");
    EXPECT_EQ(parameters.text(), "total");
    EXPECT_EQ(parameters.itemNumber, 5);
}

}  // namespace
}  // namespace pardo::interop
