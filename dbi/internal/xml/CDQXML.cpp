#include "dbi/internal/xml/CDQXML.h"

#include "dbi/internal/xml/ElementTables.h"
#include "kesbase/parse/xml/XmlSource.h"

namespace {

constexpr const char* kDatabaseReference = "DB_REF";
constexpr const char* kValidation = "Validate schema";
constexpr const char* kSchemaSettings[] = {"External schema", "External DTD", "User Schema", "Read schema script file"};

bool isSwitchedOff(const KesString& value) {
    return value.isEmpty() || value == "0" || value.equalsIgnoreCase("no") || value.equalsIgnoreCase("false") ||
           value.equalsIgnoreCase("off") || value.equalsIgnoreCase("never");
}

}  // namespace

CDQXML::CDQXML() : m_tables("dbtemp") {
    options().add("UNICODE", "1");
    options().add("DBMS_NAME", "SQLite");  // whose SQL the tables are queried in
}

bool CDQXML::connect(const KesString& host, const KesString& database, const KesString& /*user*/,
                     const KesString& /*password*/, CKesMemTable& settings) {
    if (!checkSettings(settings)) return false;
    CKesMemTable unicode;
    unicode.addRow().addCol("UNICODE").addCol("1");
    if (!relay(m_tables.connect("", database, "", "", unicode))) return false;
    if (database.isEmpty() && !load(host)) {
        m_tables.disconnect();
        return false;
    }
    publishOption(kDatabaseReference, database.isEmpty() ? m_tables.optionText(kDatabaseReference) : database);
    return true;
}

/// Callers pass all their own options along, so only the settings about schemas are looked at.
bool CDQXML::checkSettings(CKesMemTable& settings) {
    CKesOptions given;
    given.add(settings);
    const auto refuse = [this](const char* name) {
        setLastError(kes::format("The setting '{}' is not supported: documents are read without a schema.", name));
        return false;
    };
    for (const char* name : kSchemaSettings) {
        if (!given.getText(name).isEmpty()) return refuse(name);
    }
    return isSwitchedOff(given.getText(kValidation)) || refuse(kValidation);
}

bool CDQXML::load(const KesString& document) {
    try {
        const auto source = kes::XmlSource::fromTextOrFile(document, "<");
        const kes::XmlElement root = kes::parseXml(source.bytes, source.encoding);
        return relay(dqxml::ElementTables(root).storeIn(m_tables));
    } catch (const std::exception& error) {
        setLastError(kes::format("Cannot read the XML document. {}", error.what()));
        return false;
    }
}

bool CDQXML::relay(bool succeeded) {
    if (!succeeded) setLastError(m_tables.getLastError());
    return succeeded;
}
