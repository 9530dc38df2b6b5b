#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/options/CKesOptions.h"
#include "kesbase/foundation/text/KnownSecret.h"
#include "kesbase/table/CKesMemTable.h"
#include "tessnode/engine/Export.h"
#include "tessnode/engine/model/EventLog.h"

class CKesScript;

namespace QRNClasses {

/// Which of an object's options names it.
enum class Naming : int32_t { Id = 0, Component = 1, Class = 2, Type = 3, Name = 4, Message = 5 };

/// A PARAMETER of a project's configuration.
struct TypedProperty {
    KesString name;
    KesString value;
    bool evaluate = false;   ///< Expressions in square brackets are replaced by their results.
    KesString reference;     ///< The script variable, or "object.member", that also receives the value.
    bool encrypted = false;  ///< The value is given encrypted.
    KesString type;          ///< Higher types are applied first; type "2" may introduce a new option.
};

/// The root of projects, components, ports and connections. It gives each of them declared options, the parameters
/// that a configuration sets them from, a name, an error record and a log of events.
///
/// Operations that answer false leave their reason in the last error. Any thread may read the error, the events, the
/// name and the text of an option, and call setError(); everything else is for one thread at a time.
class TESS_API CInterface : public CKesObject {
public:
    CInterface();
    CInterface(const CInterface&) = delete;
    CInterface& operator=(const CInterface&) = delete;
    ~CInterface() override;

    /// Resets name, id and description, and records a creation event. Other options and the parameters stay.
    virtual bool init();
    /// Interrupts the expressions of parameters, for good. Any thread may call.
    virtual bool cancel();
    /// The clean-up before deletion.
    virtual bool clear() { return true; }
    virtual bool commit() { return true; }
    virtual bool rollback() { return true; }
    /// Only ports have columns.
    virtual bool mapColumn(const KesString& /*name*/) { return false; }
    virtual bool mapColumn(size_t /*from*/, size_t /*to*/) { return false; }

    // Options. Names are case-insensitive; only those that the object or its parent has declared can be set.

    /// Whoever changes the store directly, once other threads know this object, holds the object's lock.
    CKesOptions* getOptions() { return &m_options; }
    const CKesOptions* getOptions() const { return &m_options; }
    /// Any Unicode text; empty when the option is not set.
    KesString getOption(const KesString& name) const;
    bool getOption(const KesString& name, KesString& value) const;
    bool getOption(const char* name, CKesMemTable& table) const;
    /// The option table of that name; without rows when there is none.
    CKesMemTable getOptionTable(const char* name) const;
    /// Rows (name, value) of all options, the parent's included, with the secrets masked.
    CKesMemTable getShownOptions() const;
    bool setOptions(CKesMemTable namesAndValues);
    bool setOptions(const CKesOptions& options);
    /// The parent, which must outlive this object, supplies the options that are not set here.
    bool setParentOptions(CKesOptions* parent);
    bool setProperty(const KesString& name, const KesString& value);

    // Parameters are recorded while a configuration is read, and become options in parseProperties().

    /// False when an encrypted value cannot be decrypted.
    bool setTypedProperty(TypedProperty property);
    /// Keeps rows (attribute, value), which will become one row of the option table `name`.
    virtual bool addAttributeTable(const KesString& name, const CKesMemTable& attributes);
    /// Makes that row now.
    virtual bool addParameterAttribute(const KesString& name, CKesMemTable& attributes);
    bool parseProperties();

    /// On one line; the id, or else "<unknown>", stands in for an empty name.
    KesString getName(Naming kind = Naming::Message) const;

    // Errors, log entries and events

    /// Logs a record that names this object, its phase and the message, and keeps it as the last error.
    void setError(const KesString& message);
    KesString getLastErrorText() const;
    bool hasError() const;
    /// An error text without the head of its first record, if that record only holds the records of other objects.
    static KesString withoutOuterRecord(const KesString& text);
    /// Logs under this object's type and name, and answers the text as logged.
    KesString writeLog(uint32_t line, const KesString& function, eLogType level, int32_t code,
                       const KesString& message) const;

    void recordEvent(Phase phase, Operation operation, Result result, std::string text, EventCounters counters = {});
    const EventLog& events() const { return m_events; }
    void getEvents(CKesTable* table) const { m_events.copyTo(*table); }
    static const char* getPhaseText(Phase phase);
    const char* getOperationText(Operation operation) const;
    /// Result::None stands for the result of the latest event.
    const char* getResultText(Result result) const;

protected:
    /// Declares an option, so that a configuration may set it.
    void declareOption(const KesString& name, const KesString& defaultValue = "");

private:
    struct PendingAttributes {
        KesString name;
        CKesMemTable attributes;
    };

    bool refuse(const KesString& reason);
    bool applyProperty(const TypedProperty& property);
    bool expandBrackets(KesString& value);
    bool expandAroundLookups(KesString& value);
    bool assignReference(const KesString& reference, KesString value);

    CKesOptions m_options;
    std::vector<TypedProperty> m_properties;
    std::vector<PendingAttributes> m_pendingAttributes;
    std::list<kes::KnownSecret> m_secrets;
    const std::unique_ptr<CKesScript> m_script;
    EventLog m_events;
};

}  // namespace QRNClasses
