#include "kesbase/foundation/core/StopSignal.h"

#include <utility>

namespace kes {
namespace {

thread_local std::shared_ptr<const StopSignal> currentSignal;

}  // namespace

std::shared_ptr<const StopSignal> StopSignal::current() {
    return currentSignal;
}

StopSignal::Scope::Scope(std::shared_ptr<const StopSignal> signal)
    : m_previous(std::exchange(currentSignal, std::move(signal))) {}

StopSignal::Scope::~Scope() {
    currentSignal = std::move(m_previous);
}

}  // namespace kes
