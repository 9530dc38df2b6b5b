// Lines between a session's file and the runtime's lists and texts.
#include <string>

#include "externals/flatlink/Commands.h"
#include "externals/flatlink/Sessions.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/foundation/core/KesException.h"

namespace flatlink {
namespace {

/// Parameter 2 of the transfers: a list when the runtime sees columns in it, else a text.
struct Target {
    Target(RuntimeCallback cb) : list(kParameter + 1, cb), text(kParameter + 1, cb), columns(list.getNoOfColumns()) {}
    bool isText() const { return columns == 0; }

    KesCBList list;
    KesCBString text;
    unsigned columns;
};

enum class Form { Parsed, Raw };

/// Stores one line of the file as a row: its fields, or in raw form the whole line.
void storeLine(CFlatfile& session, Target& target, unsigned row, Form form) {
    if (form == Form::Raw) return target.list.setValue(row, 0, KesString(std::string(*session.getRecord())));
    unsigned column = 0;
    do {
        const Piece value = session.getNext();
        if (value) target.list.setValue(row, column++, KesString(std::string(*value)));
    } while (!session.endOfRecord());
}

void read(RuntimeCallback cb, Form form) {
    requireParameters(4, cb);
    CFlatfile& session = sessionOf(cb);
    Target target(cb);
    int32_t lines = KesCBLong(kParameter + 2, cb).getValue();
    const bool skip = KesCBLong(kParameter + 3, cb).getValue() != 0;
    std::string collected;
    unsigned row = 0;
    while (session.nextRecord()) {
        // The empty read that ends a file of delimited lines is no line of it.
        const bool isLine = session.getRecord() && !(session.isDelimitedRows() && session.eof());
        if (!skip && isLine) {
            if (target.isText())
                collected += *session.getRecord();
            else
                storeLine(session, target, row++, form);
        }
        if (lines != 0 && --lines == 0) break;
        if (session.eof()) break;
    }
    if (target.isText()) target.text.setValue(KesString(std::move(collected)));
}

[[noreturn]] void failedWrite(const CFlatfile& session) {
    KES_THROW_CODE(Failed, "%s", session.getLastError());
}

}  // namespace

void readParsed(RuntimeCallback cb) {
    read(cb, Form::Parsed);
}

void readRaw(RuntimeCallback cb) {
    read(cb, Form::Raw);
}

void write(RuntimeCallback cb) {
    requireParameters(2, cb);
    CFlatfile& session = sessionOf(cb);
    Target source(cb);
    if (source.isText()) {
        if (!session.writeText(source.text.getValue().bytes())) failedWrite(session);
    } else {
        const unsigned rows = source.list.getNoOfRows();
        for (unsigned row = 0; row < rows; ++row) {
            for (unsigned column = 0; column < source.columns; ++column)
                session.putField(column + 1, source.list.getStringValue(row, column).bytes());
            if (!session.writeRecord()) failedWrite(session);
        }
    }
    if (!session.flush()) failedWrite(session);
}

void count(RuntimeCallback cb) {
    requireParameters(2, cb);
    CFlatfile& session = sessionOf(cb);
    KesCBLong(kParameter + 1, cb).setValue(static_cast<int32_t>(session.countRecords()));
}

}  // namespace flatlink
