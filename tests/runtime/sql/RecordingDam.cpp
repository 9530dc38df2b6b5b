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

std::vector<int> g_ops;
std::map<int, int16_t> g_answers;
std::string g_host;
std::string g_marker;
int16_t g_level = DAM_LEVEL;
DamCursorHandle g_nextHandle = 100;
SessionRecord g_record;
std::vector<int16_t> g_typeMapModes;

int16_t answer(int op, int16_t otherwise) {
    const auto found = g_answers.find(op);
    return found == g_answers.end() ? otherwise : found->second;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int16_t sqlmain(uint16_t op, DamCursorHandle* cursor, DamParamBlock* block,
                                                       void*, void*) {
    g_ops.push_back(op);
    switch (op) {
        case DAM_OP_CREATE_SESSION: {
            const int16_t status = answer(op, DAM_OK);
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
            if (record->kind == DAM_TEXT_MARKER) std::strcpy(record->buffer, g_marker.c_str());
            return DAM_OK;
        }
        case DAM_OP_TYPE_MAP_ENTRY:
            g_typeMapModes.push_back(reinterpret_cast<DamTypeMapRequest*>(block->argument)->mode);
            return answer(op, DAM_OK);
        default: return answer(op, DAM_OK);
    }
}

__attribute__((visibility("default"))) void recordingDamReset() {
    g_ops.clear();
    g_answers.clear();
    g_host.clear();
    g_marker.clear();
    g_level = DAM_LEVEL;
    g_typeMapModes.clear();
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
