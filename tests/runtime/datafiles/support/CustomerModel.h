#pragma once

#include <map>
#include <random>
#include <vector>

#include "tests/runtime/datafiles/support/Session.h"

namespace test {

/// Makes seeded random changes to the customers of a session, and the same ones to a plain map.
class CustomerModel {
public:
    struct Entry {
        Customer customer;
        int32_t sequenceNumber = 0;
    };

    /// Ids are drawn from `idRange` numbers around 0, so about half that many customers exist in the end.
    CustomerModel(unsigned seed, int idRange) : m_random(seed), m_idRange(idRange) {}

    /// Inserts, updates and deletes, with many equal names and notes of all sizes, in operations of random length.
    void change(Session& session, int count);
    void deleteAll(Session& session);

    /// By id.
    const std::map<int32_t, Entry>& entries() const { return m_entries; }
    std::vector<int32_t> idsById() const;
    std::vector<int32_t> idsByName() const;

private:
    int below(int limit) { return static_cast<int>(m_random() % static_cast<unsigned>(limit)); }
    int32_t randomId() { return below(m_idRange) - m_idRange / 2; }
    Customer randomCustomer(int32_t id);
    void changeOne(Session& session);

    std::mt19937 m_random;
    int m_idRange;
    int m_customersMade = 0;
    std::map<int32_t, Entry> m_entries;
};

}  // namespace test
