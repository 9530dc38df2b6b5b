#include "kesbase/foundation/app/SignalHandlers.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "kesbase/foundation/log/Log.h"
#include "platform/Immortal.h"
#include "platform/service/Signals.h"

namespace kes {

SignalHandlers& SignalHandlers::instance() {
    static platform::Immortal<SignalHandlers> handlers;
    return handlers.value;
}

bool SignalHandlers::add(int signal, Handler handler, void* data) {
    const auto isForSignal = [&](const Registration& one) { return one.signal == signal; };
    const std::lock_guard lock(m_listMutex);
    try {
        if (std::none_of(m_registrations.begin(), m_registrations.end(), isForSignal))
            platform::routeSignal(signal, [](int received) { instance().dispatch(received); });
    } catch (const std::system_error& failure) {
        KES_LOG_ERROR("Cannot handle signal %d: %s", signal, failure.what());
        return false;
    }
    m_registrations.push_back({signal, handler, data});
    return true;
}

void SignalHandlers::dispatch(int signal) {
    const std::lock_guard lock(m_dispatchMutex);
    for (const Registration& registration : registrationsOf(signal)) {
        try {
            registration.handler(signal, registration.data);
        } catch (const std::exception& failure) {
            KES_LOG_ERROR("A handler of signal %d failed: %s", signal, failure.what());
        }
    }
}

void SignalHandlers::waitUntilIdle() {
    const std::lock_guard lock(m_dispatchMutex);
}

std::vector<SignalHandlers::Registration> SignalHandlers::registrationsOf(int signal) {
    const std::lock_guard lock(m_listMutex);
    std::vector<Registration> latestFirst;
    std::copy_if(m_registrations.rbegin(), m_registrations.rend(), std::back_inserter(latestFirst),
                 [&](const Registration& one) { return one.signal == signal; });
    return latestFirst;
}

}  // namespace kes
