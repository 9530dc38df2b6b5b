// The session's options and information entries, its error texts, and the table definitions it proposes and makes.
#include <optional>

#include "externals/dqlink/Commands.h"
#include "kesbase/foundation/app/CKesTranslate.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"

namespace dqlink {
namespace {

constexpr size_t kNameColumn = 0;
constexpr size_t kTranslationColumn = 2;

/// Writes the translation of each row's name into the third column.
void addTranslations(CKesMemTable& table) {
    if (table.getColumnCount() <= kTranslationColumn) table.resizeTable(kTranslationColumn + 1, table.getRowCount());
    for (size_t row = 0; row < table.getRowCount(); ++row) {
        const KesString name = table.getKesStringValue(kNameColumn, row);
        KesString translation;
        try {
            translation = getGlobalTranslator().translate(name);
        } catch (const KesException& failure) {
            KES_LOG(eLogType::Error, kRefused, "%s", failure.text());
            translation = name;
        }
        table.setValue(kTranslationColumn, row, translation);
    }
}

}  // namespace

void setOptionValue(Call& call) {
    call.requireAtLeast(3);
    const KesString name = call.text(2);
    const KesString value = call.text(3);
    if (!call.database().setOption(name, value))
        KES_THROW_CODE(kRefused, "Setting option '%s' to '%s' failed.", KesString::fromUtf8(name.toUtf8()),
                       kes::maskValue(name, value));
}

void getOptionValue(Call& call) {
    const KesString name = call.text(2);
    KesString value;
    if (!call.database().getOption(name, value)) KES_THROW_CODE(Failed, "Getting option '%s' failed.", name);
    try {
        call.setText(3, getGlobalTranslator().translate(value));
    } catch (const KesException& failure) {
        call.setText(3, KES_LOG(eLogType::Error, kRefused, "%s", failure.text()));
    }
}

/// Parameter 1 is a session handle, or else the name of an interface that is loaded for this command alone.
void getOptionList(Call& call) {
    call.requireAtLeast(2);
    std::optional<CKesDBInterface> temporary;
    CKesDBInterface* database = nullptr;
    if (call.handle == kReservedHandle) {
        database = &temporary.emplace();
        const KesString name = call.text(1);
        if (!database->attachInterface(name))
            KES_THROW_CODE(kRefused, "Loading interface '%s' failed. %s", name, database->getLastError());
    } else {
        database = &call.database();
    }
    CKesMemTable options;
    const bool listed = database->getOptionList(options);
    addTranslations(options);
    if (!listed) KES_THROW_CODE(kRefused, "Getting option list failed . %s", database->getLastError());
    setList(call, 2, options);
}

void getInfoList(Call& call) {
    call.requireAtLeast(2);
    CKesMemTable infos;
    const bool listed = call.database().getInfoList(infos);
    addTranslations(infos);
    if (!listed) KES_THROW_CODE(kRefused, "Getting info list failed . %s", call.lastError());
    setList(call, 2, infos);
}

void getLastErrorText(Call& call) {
    call.requireExactly(2);
    call.setText(2, call.handle == kReservedHandle ? reservedSession().errorText : call.lastError());
}

void getLastErrorCode(Call& call) {
    call.setText(2, call.database().getDBErrorCode());
}

void proposeTable(Call& call) {
    call.requireExactly(3);
    CKesMemTable data;
    getList(call, 2, data);
    CKesMemTable layout;
    if (!call.database().proposeTable(data, layout)) KES_THROW_CODE(Failed, "Could not request table proposition.");
    setList(call, 3, layout);
}

void createTable(Call& call) {
    call.requireExactly(3);
    CKesMemTable layout;
    getList(call, 3, layout);
    if (!call.database().createTable(call.text(2), layout)) KES_THROW_CODE(Failed, "Could not create table.");
}

void truncateTable(Call& call) {
    call.requireExactly(2);
    if (!call.database().truncateTable(call.text(2))) KES_THROW_CODE(Failed, "Could not truncate table.");
}

}  // namespace dqlink
