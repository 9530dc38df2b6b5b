#include <cstdint>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Masking.h"
#include "kesbase/parse/script/CKesScript.h"
#include "kesbase/parse/script/natives/Natives.h"
#include "kesbase/transport/file/CKesFile.h"
#include "kesbase/transport/file/CKesFileTools.h"

namespace kes::natives {
namespace {

uint64_t byteCount(ScriptCall& call, size_t index) {
    const int64_t count = call.leadingInteger(index);
    if (count < 0) throw ScriptFailure(format("Parameter {} must not be negative ({}).", index + 1, count));
    return static_cast<uint64_t>(count);
}

void scriptload(ScriptCall& call) {
    CKesScript& engine = call.engine();
    KesString result;
    if (!engine.compileFile(call.text(0), result)) throw ScriptFailure(engine.getLastErrorText());
    call.setResult(std::move(result));
}

void fileread(ScriptCall& call) {
    const KesString name = call.text(0);
    const uint64_t length = byteCount(call, 1);
    const uint64_t offset = byteCount(call, 2);
    const KesString encoding = call.text(3, "");

    CKesFile file(name);
    file.setFileEncoding(encoding.isEmpty() ? "iso8859-1" : encoding);
    file.open();
    file.seek(offset);
    KesString text;
    file.read(text, length);
    file.close();
    KES_TRACE(2, "Read %d bytes from file '%s'.", text.length(), maskSecrets(name));
    call.setResult(std::move(text));
}

void filewrite(ScriptCall& call) {
    const KesString text = call.text(0);
    CKesFile file(call.count() > 1 ? call.text(1) : concat(CKesInstance::getLogPath(), "/write.log"));
    file.setMode(call.leadingInteger(2) > 0 ? eFileMode::Append : eFileMode::Write);
    file.setFileEncoding(call.text(3, "UTF-8"));
    file.open();
    file.write(text);
    file.close();
    call.setResult(text);
}

void fileinfo(ScriptCall& call) {
    KesString name = call.text(0);
    if (CKesFileTools::getFilePart(name, EFilePart::DriveAndDirectory).isEmpty())
        name = concat(CKesInstance::getApplicationPath(), "/", name);

    const KesString attribute = call.text(1, "EXISTS");
    CKesFile file(name);
    if (attribute.equalsIgnoreCase("EXISTS"))
        call.setResult(file.exists() ? name : KesString());
    else if (attribute.equalsIgnoreCase("SIZE"))
        call.setResult(file.size());
    else
        throw ScriptFailure("Invalid attribute type.");
}

}  // namespace

Table fileFunctions() {
    return {
        {"uScriptLoad", scriptload, {1}},
        {"uFileRead", fileread, {1, 4}},
        {"uFileWrite", filewrite, {1, 4}},
        {"uFileInfo", fileinfo, {1, 2}},
    };
}

}  // namespace kes::natives
