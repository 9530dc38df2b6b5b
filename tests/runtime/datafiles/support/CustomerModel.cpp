/*
 * Changes customers in a session at random and keeps a map of what the file should then hold.
 * Before a stored customer is updated or deleted it is looked up and compared with the map, so
 * damage shows at the next touch. The sorted id lists are what walks over the indexes can be
 * checked against.
 */
#include "tests/runtime/datafiles/support/CustomerModel.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "platform/Ascii.h"

namespace test {

Customer CustomerModel::randomCustomer(int32_t id) {
    // Around the sizes at which a cell leaves its record and a chain needs a second piece.
    constexpr size_t kEdgeSizes[] = {255, 256, 493, 494, 980, 981};
    constexpr size_t kHugeSize = 1 << 20;
    // Nine notes in ten have up to 39 bytes. The rest are split between the edge sizes and lengths
    // up to 1199, and each 20000th customer gets a huge one.
    size_t size = below(40);
    if (below(10) == 0) size = below(2) == 0 ? kEdgeSizes[below(std::size(kEdgeSizes))] : below(1200);
    if (++m_customersMade % 20000 == 0) size = kHugeSize;

    std::string notes(size, static_cast<char>('a' + below(26)));
    // Marks every 61st byte with its count, so that pieces put together in the wrong order differ:
    // 200 bytes carry 0, 1, 2 and 3.
    for (size_t at = 0; at < size; at += 61) notes[at] = static_cast<char>(at / 61);
    return {id, (below(2) == 0 ? "name " : "NAME ") + std::to_string(below(m_idRange / 20 + 1)), below(100000), notes};
}

void CustomerModel::changeOne(Session& session) {
    const int32_t id = randomId();
    if (!m_entries.contains(id)) {
        const Customer customer = randomCustomer(id);
        require(session.add(customer));
        m_entries[id] = {customer, session.buffer->sequenceNumber()};
        return;
    }
    // Takes the entry out of the map. A delete leaves it out, an update puts it back below,
    // perhaps under another id.
    Entry entry = m_entries.extract(id).mapped();
    if (!session.findId(id) || Customer::of(*session.buffer) != entry.customer)
        throw std::runtime_error("Lost a record.");
    if (below(2) == 0) return require(session.customers->deleteRecord(session.context, *session.buffer));

    const int32_t otherId = randomId();
    // A free id moves the customer there; a taken one would collide, so the old id is kept.
    entry.customer = randomCustomer(m_entries.contains(otherId) ? id : otherId);
    entry.customer.writeTo(*session.buffer);
    require(session.customers->saveIfChanged(session.context, *session.buffer));
    // The sequence number is carried over, as an update keeps the record's own.
    m_entries[entry.customer.id] = entry;
}

void CustomerModel::change(Session& session, int count) {
    for (int done = 0; done < count; ++done) {
        changeOne(session);
        // Commits after about 500 changes on average, so operations differ in length.
        if (below(500) == 0) session.commit();
    }
    session.commit();
}

void CustomerModel::deleteAll(Session& session) {
    std::vector<int32_t> ids = idsById();
    // Deletes in random order rather than along an index.
    std::shuffle(ids.begin(), ids.end(), m_random);
    for (const int32_t id : ids) {
        if (!session.findId(id)) throw std::runtime_error("Lost a record.");
        require(session.customers->deleteRecord(session.context, *session.buffer));
    }
    session.commit();
    m_entries.clear();
}

std::vector<int32_t> CustomerModel::idsById() const {
    std::vector<int32_t> ids;
    for (const auto& [id, entry] : m_entries) ids.push_back(id);
    return ids;
}

std::vector<int32_t> CustomerModel::idsByName() const {
    std::vector<std::tuple<std::string, int32_t, int32_t>> keys;
    for (const auto& [id, entry] : m_entries) {
        // "name 3" and "NAME 3" are one key, and the sequence number decides between them, not the
        // id.
        keys.emplace_back(platform::ascii::upper(entry.customer.name), entry.sequenceNumber, id);
    }
    std::ranges::sort(keys);
    std::vector<int32_t> ids;
    for (const auto& [name, sequenceNumber, id] : keys) ids.push_back(id);
    return ids;
}

}  // namespace test
