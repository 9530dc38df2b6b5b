#include "tessnode/engine/project/PerformanceTable.h"

#include <fmt/chrono.h>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/util/SystemHelpers.h"

namespace QRNClasses {
namespace {

using std::chrono::milliseconds;

constexpr size_t kColumnCount = 28;
constexpr const char* kVersion = "877";

/// The port of a read or write event; null for other events.
const CPort* portOf(const CComponent& component, const Event& event) {
    const int number = kes::parseInteger<int>(event.text).value_or(0);
    if (number < 1) return nullptr;
    if (event.operation == Operation::Read && number <= component.getInputPortCount())
        return component.getInputPort(number);
    if (event.operation == Operation::Write && number <= component.getOutputPortCount())
        return component.getOutputPort(number);
    return nullptr;
}

KesString describe(const Event& first) {
    if (first.operation == Operation::Read) return "get data from port";
    if (first.operation == Operation::Write) return "get data to port";
    return KesString::fromUtf8(first.text);
}

}  // namespace

PerformanceTable::PerformanceTable(std::chrono::system_clock::time_point startTime, Event::Clock::time_point startTick)
    : m_startTime(startTime),
      m_startTick(startTick),
      m_host(KesString::fromUtf8(GetHostComputerName())),
      m_rows(kColumnCount) {}

void PerformanceTable::add(const CComponent& component) {
    KES_TRACE(3, "Reading performance data from '%s'", component.getName());
    for (const EventTotal& total : component.events().totals()) {
        m_rows.addRow();
        addStart(total.first);
        addActivity(component, total);
        addIdentity(component);
        addTraffic(component, total);
    }
}

void PerformanceTable::addStart(const Event& first) {
    const auto start = std::chrono::floor<milliseconds>(m_startTime + (first.time - m_startTick));
    const auto second = std::chrono::floor<std::chrono::seconds>(start);
    const std::tm local = fmt::localtime(std::chrono::system_clock::to_time_t(second));
    const KesString date = kes::format("{:%Y-%m-%d}", local);
    const KesString time = kes::format("{:%H:%M:%S}.{:03}", local, (start - second).count());
    m_rows.addCol(kes::concat(date, ' ', time)).addCol(date).addCol(time);
}

void PerformanceTable::addActivity(const CComponent& component, const EventTotal& total) {
    m_rows.addCol(CComponent::getPhaseText(total.first.phase))
        .addCol(component.getOperationText(total.first.operation));
    m_rows.addCol(describe(total.first));
    addNumber(total.duration / milliseconds(1));
    m_rows.addCol(component.getResultText(total.latest.result));
}

void PerformanceTable::addIdentity(const CComponent& component) {
    m_rows.addCol("GRID").addCol(m_host).addCol("").addCol(kVersion);
    m_rows.addCol(component.getOption("ID")).addCol(component.getName());
    m_rows.addCol(component.getOption("CLASS")).addCol(component.getOption("TYPE"));
    m_rows.addCol(kVersion).addCol(component.getOption("INSTANCE"));
}

void PerformanceTable::addTraffic(const CComponent& component, const EventTotal& total) {
    const Operation operation = total.first.operation;
    const bool isProcess = operation == Operation::Process;
    addNumber(isProcess ? total.eventsWithRows : 0);
    addNumber(isProcess ? total.counters.rowsIn : 0);

    const CPort* port = portOf(component, total.latest);
    for (const char* option : {"ID", "NAME", "CLASS", "TYPE"})
        m_rows.addCol(port ? port->getOption(option) : KesString());

    const bool isTransfer = operation == Operation::Read || operation == Operation::Write;
    const EventCounters moved = isTransfer ? total.counters : EventCounters{};
    for (const int64_t count : {moved.blocksIn, moved.blocksOut, moved.rowsIn, moved.rowsOut}) addNumber(count);
}

void PerformanceTable::addNumber(int64_t number) {
    m_rows.addCol(kes::format("{}", number));
}

}  // namespace QRNClasses
