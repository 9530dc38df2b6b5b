/*
 * Checks the time limit on connecting over loopback, and a waiter that watches several sockets for
 * input. A wait gives the index of a ready socket, or nothing when the time runs out, a wake
 * arrives or the waiter is interrupted. A wake is used up by one wait, while an interrupt stays in
 * force.
 */
#include "platform/Socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <array>
#include <system_error>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

Socket boundToLoopback() {
    Socket socket(Socket::Kind::Datagram);
    // Port 0 lets the system choose a free port, which localAddress then tells.
    socket.bind({SocketAddress::kLoopbackHost, 0});
    return socket;
}

TEST(Socket, AConnectionGivesUpWhenNobodyTakesIt) {
    constexpr auto kTimeLimit = 100ms;
    Socket listener(Socket::Kind::Stream);
    listener.bind({SocketAddress::kLoopbackHost, 0});
    listener.listen(0);  // one connection fills the backlog, and the system ignores the next one
    Socket taken(Socket::Kind::Stream);
    ASSERT_TRUE(taken.connect(listener.localAddress(), kTimeLimit));
    EXPECT_EQ(::fcntl(taken.descriptor(), F_GETFL) & O_NONBLOCK, 0);  // the socket blocks as before

    // Running out of time gives false, whereas a refused connection throws, as the next case
    // shows.
    EXPECT_FALSE(Socket(Socket::Kind::Stream).connect(listener.localAddress(), kTimeLimit));

    Socket notListening(Socket::Kind::Stream);
    // Binding without listening keeps the port from being taken by others, so the refusal is
    // certain.
    notListening.bind({SocketAddress::kLoopbackHost, 0});
    try {
        (void)Socket(Socket::Kind::Stream).connect(notListening.localAddress(), kTimeLimit);
        ADD_FAILURE() << "a port that nobody listens on took a connection";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::connection_refused);
    }
}

TEST(SocketWaiter, TimesOutTakesTurnsAndIsInterrupted) {
    Socket first = boundToLoopback();
    const Socket second = boundToLoopback();
    const std::array<const Socket*, 2> sockets{&first, &second};
    SocketWaiter waiter;
    EXPECT_EQ(waiter.waitForInput(sockets, 1ms), std::nullopt);

    first.sendTo("a", second.localAddress());
    // The datagrams are not received in this test, so a socket that has become ready stays ready
    // for the later waits.
    EXPECT_EQ(waiter.waitForInput(sockets), 1u);
    first.sendTo("b", first.localAddress());
    // Waits for the datagram to first alone; otherwise the next line might run while only second
    // is ready.
    ASSERT_TRUE(waiter.waitForInput(std::span(sockets).first(1)));
    // With both ready, two waits in a row must name different sockets, so a busy one cannot starve
    // the other.
    EXPECT_NE(waiter.waitForInput(sockets), waiter.waitForInput(sockets));

    const std::jthread other([&waiter] { waiter.interrupt(); });
    EXPECT_EQ(waiter.waitForInput({}), std::nullopt);
    // Both sockets still hold unread data, so the interrupt goes before input.
    EXPECT_EQ(waiter.waitForInput(sockets), std::nullopt);
}

TEST(SocketWaiter, AWakeEndsOneWaitOnly) {
    const Socket socket = boundToLoopback();
    const std::array<const Socket*, 1> sockets{&socket};
    SocketWaiter waiter;
    waiter.wake();
    // Two wakes ahead of a wait count as one: the first wait takes both, and the second runs to
    // its limit.
    waiter.wake();
    EXPECT_EQ(waiter.waitForInput(sockets), std::nullopt);
    EXPECT_EQ(waiter.waitForInput(sockets, 1ms), std::nullopt);  // the time ran out: nothing woke it

    waiter.interrupt();
    EXPECT_EQ(waiter.waitForInput(sockets), std::nullopt);
    waiter.wake();
    EXPECT_EQ(waiter.waitForInput(sockets), std::nullopt);
    // This wait has no time limit and would hang if the wake or an earlier wait had ended the
    // interrupt.
    EXPECT_EQ(waiter.waitForInput(sockets), std::nullopt);
}

}  // namespace
}  // namespace platform
