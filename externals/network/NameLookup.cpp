/*
 * Turns host names into IPv4 addresses and service names into ports. A dotted address is converted
 * directly. Any other name goes to getaddrinfo, which cannot be given a time limit, so under a
 * deadline it runs on a detached thread while the command waits for the shared result.
 */
#include "externals/network/NameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <array>
#include <charconv>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "externals/framework/Framework.h"
#include "externals/network/Deadline.h"

namespace kes::net {
namespace {

constexpr int32_t kThreadCode = 1021;
constexpr const char* kThreadText = "Cannot create new thread.";
constexpr size_t kServiceBufferSize = 4096;

HostAddress lookUp(const std::string& host) {
    addrinfo hints{};
    // Limits the answer to IPv4, which is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0) return {std::nullopt, ::gai_strerror(status), status};
    // Copied out before freeaddrinfo releases the list it lies in.
    const in_addr_t address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return {address, {}, 0};
}

/// What a lookup thread and the command that waits for it share; the thread keeps it alive after a time-out.
struct PendingLookup {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<HostAddress> result;
};

HostAddress lookUpWithin(const std::string& host, const Deadline& deadline) {
    auto pending = std::make_shared<PendingLookup>();
    try {
        // Captures copies of the pointer and the name, because after a time-out the thread
        // outlives this call and its arguments.
        std::thread([pending, host] {
            // Looked up without the lock, so the waiting command can take it and time out
            // meanwhile.
            HostAddress result = lookUp(host);
            const std::lock_guard lock(pending->mutex);
            pending->result = std::move(result);
            pending->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        ext::fail(kThreadCode, kThreadText);
    }
    std::unique_lock lock(pending->mutex);
    // The predicate covers a result that came before the wait began, as well as wake-ups without
    // one.
    if (!pending->done.wait_until(lock, deadline.point(), [&] { return pending->result.has_value(); }))
        throw CommandTimedOut{};
    return *pending->result;
}

}  // namespace

HostAddress resolveHostAddress(const std::string& host) {
    if (in_addr dotted{}; ::inet_pton(AF_INET, host.c_str(), &dotted) == 1) return {dotted.s_addr, {}, 0};
    if (host.empty()) return {std::nullopt, ::gai_strerror(EAI_NONAME), EAI_NONAME};
    const Deadline& deadline = commandDeadline();
    return deadline.isUnlimited() ? lookUp(host) : lookUpWithin(host, deadline);
}

in_port_t resolveServicePort(const std::string& service) {
    // "8080x" gives 8080, as from_chars stops at the first other character; "080" is looked up as
    // a service name.
    if (!service.empty() && service.front() >= '1' && service.front() <= '9') {
        uint32_t number = 0;
        std::from_chars(service.data(), service.data() + service.size(), number);
        return htons(static_cast<uint16_t>(number));
    }
    servent entry{};
    servent* found = nullptr;
    std::array<char, kServiceBufferSize> buffer{};
    // An unknown name can return 0 with `found` null, so both are tested.
    if (::getservbyname_r(service.c_str(), nullptr, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return 0;
    // s_port is already in network byte order and needs no htons.
    return static_cast<in_port_t>(found->s_port);
}

}  // namespace kes::net
