// A module that answers every op as a well-behaved server would and writes down what it was asked, so that tests
// can see what crossed.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dams/protocol/DamProtocol.h"

namespace {

struct SessionRecord {
    int sessions = 0;
};

// Ops in the order they arrived, including those that were answered with a failure.
std::vector<int> g_ops;
// Statuses a test has chosen by op; an op without an entry gets the answer that sqlmain gives by
// default.
std::map<int, int16_t> g_answers;
std::string g_host;
std::string g_marker;
int16_t g_level = DAM_LEVEL;
DamCursorHandle g_nextHandle = 100;
SessionRecord g_record;
std::vector<int16_t> g_typeMapModes;
std::string g_prepared;
std::vector<std::string> g_parameters;
std::vector<std::string> g_keywordCommands;
std::string g_information;

/// The result of every statement: rows of a number and a text, in blocks of two.
constexpr int16_t kRowsPerBlock = 2;
// Bytes for one text in a block, its closing zero included; row n of a block starts at n * 32.
constexpr int32_t kTextSize = 32;
int g_resultRows = 0;
int g_nextRow = 0;
// g_block points at these entries, so buffers that the caller hangs into the described descriptor
// are the very ones fetch writes to.
DamColumnEntry g_columns[2];
DamBlockDescriptor g_block;

// Clearing the entries also clears their data, length and indicator pointers. The caller has to
// set them after this op and before the first fetch.
void describe(DamDescribeBlock* record) {
    g_columns[0] = DamColumnEntry{};
    g_columns[0].runtimeType = 26;
    g_columns[0].damType = DAM_TYPE_INT32;
    g_columns[0].elementSize = sizeof(int32_t);
    g_columns[1] = DamColumnEntry{};
    g_columns[1].runtimeType = 21;
    g_columns[1].damType = DAM_TYPE_TEXT;
    g_columns[1].elementSize = kTextSize;
    g_block = DamBlockDescriptor{2, kRowsPerBlock, 0, 0, g_columns};
    // Without rows there is no descriptor, which is how a statement without a result, such as a
    // DELETE, looks to the caller.
    record->descriptor = g_resultRows > 0 ? &g_block : nullptr;
}

// Fills one block from g_nextRow on and stops at the caller's maximum, the block size or the last
// row, whichever comes first. Five rows come as blocks of 2, 2 and 1, and the fourth call answers
// DAM_NO_MORE_ROWS. Statuses set by a test are not consulted here.
int16_t fetch(const DamFetch* record) {
    if (g_nextRow >= g_resultRows) return DAM_NO_MORE_ROWS;
    int16_t row = 0;
    for (; row < record->maxRows && row < kRowsPerBlock && g_nextRow < g_resultRows; ++row, ++g_nextRow) {
        const int32_t number = g_nextRow + 1;
        std::memcpy(g_columns[0].data + row * sizeof number, &number, sizeof number);
        // Every third row has a null text: row 3 gets an empty string, length 0 and the null
        // indicator, while row 4 gets \"row 4\".
        const std::string text = number % 3 == 0 ? std::string() : "row " + std::to_string(number);
        std::strcpy(reinterpret_cast<char*>(g_columns[1].data + row * kTextSize), text.c_str());
        g_columns[1].lengths[row] = static_cast<int32_t>(text.size());
        g_columns[1].indicators[row] = text.empty() ? DAM_NULL_INDICATOR : 0;
    }
    // The last block may be partly filled, so the caller must go by this count and not by the
    // block size.
    g_block.rowsInBlock = row;
    return DAM_OK;
}

// Notes the parameters as readable texts and rewinds the result. The rewind comes before the check
// for null, so a statement without parameters also starts again at its first row.
void execute(const DamParameterArray* parameters) {
    g_parameters.clear();
    g_nextRow = 0;
    if (!parameters) return;
    for (int16_t index = 0; index < parameters->count; ++index) {
        const DamColumnEntry& entry = parameters->entries[index];
        // The indicator is looked at before the data, since a null parameter has no value to read.
        // Only the first element of each entry is noted.
        if (entry.indicators[0] == DAM_NULL_INDICATOR)
            g_parameters.push_back("(null)");
        else if (entry.damType == DAM_TYPE_TEXT)
            g_parameters.emplace_back(reinterpret_cast<const char*>(entry.data));
        else if (entry.damType == DAM_TYPE_INT32)
            g_parameters.push_back(std::to_string(*reinterpret_cast<const int32_t*>(entry.data)));
        else
            g_parameters.push_back("type " + std::to_string(entry.damType));
    }
}

// Gives the status a test has set for the op, or the usual one.
int16_t answer(int op, int16_t otherwise) {
    const auto found = g_answers.find(op);
    return found == g_answers.end() ? otherwise : found->second;
}

}  // namespace

extern "C" {

// The single entry through which every op arrives. The op is noted before anything else, so a test
// sees it whatever the answer. Most cases do their work first and ask answer() last; a status set
// by a test therefore changes what is returned but not what is recorded.
__attribute__((visibility("default"))) int16_t sqlmain(uint16_t op, DamCursorHandle* cursor, DamParamBlock* block,
                                                       void*, void*) {
    g_ops.push_back(op);
    switch (op) {
        case DAM_OP_CREATE_SESSION: {
            const int16_t status = answer(op, DAM_OK);
            // A refused logon hands out no session, yet the callback below still runs if there is
            // one.
            if (status == DAM_OK) block->session = &g_record;
            auto* record = reinterpret_cast<DamCreateSession*>(block->argument);
            if (record && record->logonCallback) record->logonCallback();
            return status;
        }
        case DAM_OP_OPEN_CURSOR: *cursor = g_nextHandle++; return answer(op, DAM_OK);
        case DAM_OP_LEVEL: return answer(op, g_level);
        case DAM_OP_CONNECTION_KIND: return answer(op, 1);
        case DAM_OP_CONNECT: g_host = reinterpret_cast<DamConnect*>(block->argument)->host; return answer(op, DAM_OK);
        case DAM_OP_TEXTS: {
            auto* record = reinterpret_cast<DamTexts*>(block->argument);
            // Other kinds of text leave the caller's buffer as it was.
            if (record->kind == DAM_TEXT_MARKER) std::strcpy(record->buffer, g_marker.c_str());
            return DAM_OK;
        }
        case DAM_OP_TYPE_MAP_ENTRY:
            g_typeMapModes.push_back(reinterpret_cast<DamTypeMapRequest*>(block->argument)->mode);
            return answer(op, DAM_OK);
        case DAM_OP_KEYWORD_COMMAND: {
            auto* record = reinterpret_cast<DamKeywordCommand*>(block->argument);
            // The length is both input and output: it counts the command here and the echo
            // afterwards, so the command must be noted before it is overwritten.
            g_keywordCommands.emplace_back(record->text, *record->length);
            // The echo is written even when a test has set a failing status, which lets a test see
            // what the caller does with the text in that case.
            const std::string echo = "ECHO " + std::string(record->text);
            std::strcpy(record->answer, echo.c_str());
            *record->length = static_cast<uint16_t>(echo.size());
            return answer(op, DAM_OK);
        }
        case DAM_OP_SERVER_INFO: {
            auto* record = reinterpret_cast<DamServerInfo*>(block->argument);
            std::strcpy(record->answer, g_information.c_str());
            return answer(op, DAM_OK);
        }
        case DAM_OP_PREPARE:
            g_prepared = reinterpret_cast<DamPrepare*>(block->argument)->text;
            return answer(op, DAM_OK);
        case DAM_OP_EXECUTE: execute(reinterpret_cast<DamParameterArray*>(block->argument)); return answer(op, DAM_OK);
        case DAM_OP_DESCRIBE_BLOCK:
            describe(reinterpret_cast<DamDescribeBlock*>(block->argument));
            return answer(op, DAM_OK);
        case DAM_OP_FETCH: return fetch(reinterpret_cast<DamFetch*>(block->argument));
        default: return answer(op, DAM_OK);
    }
}

// Forgets what was seen and set, so that each fixture starts alike. Cursor handles go on counting,
// and the row position is rewound by the next execute.
__attribute__((visibility("default"))) void recordingDamReset() {
    g_ops.clear();
    g_answers.clear();
    g_host.clear();
    g_marker.clear();
    g_level = DAM_LEVEL;
    g_typeMapModes.clear();
    g_prepared.clear();
    g_parameters.clear();
    g_keywordCommands.clear();
    g_information.clear();
    g_resultRows = 0;
}

__attribute__((visibility("default"))) void recordingDamSetMarker(const char* marker) {
    g_marker = marker;
}

__attribute__((visibility("default"))) void recordingDamSetInformation(const char* answer) {
    g_information = answer;
}

// Points at the live list, which later calls extend and a reset empties; the same holds for the
// other lists handed out below.
__attribute__((visibility("default"))) const std::vector<std::string>* recordingDamKeywordCommands() {
    return &g_keywordCommands;
}

__attribute__((visibility("default"))) void recordingDamSetRows(int rows) {
    g_resultRows = rows;
}

__attribute__((visibility("default"))) const char* recordingDamPrepared() {
    return g_prepared.c_str();
}

__attribute__((visibility("default"))) const std::vector<std::string>* recordingDamParameters() {
    return &g_parameters;
}

__attribute__((visibility("default"))) const std::vector<int>* recordingDamOps() {
    return &g_ops;
}

__attribute__((visibility("default"))) void recordingDamAnswer(int op, int16_t status) {
    g_answers[op] = status;
}

__attribute__((visibility("default"))) const std::vector<int16_t>* recordingDamTypeMapModes() {
    return &g_typeMapModes;
}

__attribute__((visibility("default"))) const char* recordingDamHost() {
    return g_host.c_str();
}
}
