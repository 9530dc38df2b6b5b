#pragma once

#include <array>
#include <memory>
#include <vector>

#include "base/protocol/ExternalProtocol.h"
#include "runtime/fieldkinds/ComponentObjectField.h"
#include "runtime/foundation/core/Handle.h"
#include "runtime/interop/ObjectFields.h"

namespace pardo::interop {

/// The record that an object field hands its object external through the per-entry word (`external::object_record`).
using ObjectFieldRecord = std::array<unsigned char, external::object_record::kSize>;

/// The calls of object fields to their object externals. Each field keeps a record, filled from the field before
/// every call and read back after it; ops 55 and 66 reach the field again through it while the field lives.
class ObjectFieldCalls final : public ComponentCalls, public ObjectFieldRecords {
public:
    ObjectFieldCalls() = default;
    ObjectFieldCalls(const ObjectFieldCalls&) = delete;
    ObjectFieldCalls& operator=(const ObjectFieldCalls&) = delete;

    // ComponentCalls
    int32_t callComponent(ComponentObjectField& field, ComponentMessage message) override;
    /// The component plug-ins hear of it, with the first word of the field's drawing attributes.
    void stateChanged(const ComponentObjectField& field, bool shownAndEnabled) override;
    /// Unless the plug-in finds both values the same, it hears of the old one's release and the new one's arrival.
    void valueReplaced(const ComponentObjectField& field, std::string_view old, std::string_view now) override;
    /// The event as the plug-ins describe it, for the plug-in of the field's value.
    bool offerEvent(const ComponentObjectField& field, const Event& event) override;

    // ObjectFieldRecords
    bool isLiveRecord(const unsigned char* record) const override;
    std::optional<int32_t> attributeWord(const unsigned char* record) const override;

    /// The field's record, made on its first call.
    ObjectFieldRecord& recordOf(ComponentObjectField& field);

private:
    struct Kept {
        Handle<ScreenObject> field;
        std::unique_ptr<ObjectFieldRecord> record;
    };

    const Kept* keptOf(const unsigned char* record) const;
    /// Forgets the records of the fields that are gone.
    void dropStale();

    std::vector<Kept> m_records;
    Service<ComponentCalls>::Scope m_callsScope{*this};
    Service<ObjectFieldRecords>::Scope m_recordsScope{*this};
};

}  // namespace pardo::interop
