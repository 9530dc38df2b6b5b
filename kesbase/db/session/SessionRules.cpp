#include "kesbase/db/session/SessionRules.h"

#include <initializer_list>

#include "kesbase/db/session/SessionState.h"

namespace kes {

void addSessionRules(CStateMachine& machine) {
    using Input = SessionInput;
    using State = SessionState;
    using Names = std::initializer_list<const char*>;
    const auto move = [&](const char* input, Names from, const char* to) {
        for (const char* state : from) machine.addRule(state, input, to, false);
    };
    const auto stay = [&](const char* input, Names states) {
        for (const char* state : states) machine.addRule(state, input, state, false);
    };
    const Names online = {State::kConnected, State::kPrepared, State::kExecuted, State::kFetched, State::kFinished};

    move(Input::kAttach, {State::kDetached}, State::kDisconnected);
    move(Input::kConnect, {State::kDisconnected, State::kConnected}, State::kConnected);
    move(Input::kPrepare, online, State::kPrepared);
    stay(Input::kBind, {State::kPrepared, State::kExecuted, State::kFetched});
    move(Input::kExecute, {State::kPrepared, State::kExecuted}, State::kExecuted);
    move(Input::kFetch, {State::kExecuted, State::kFetched}, State::kFetched);
    move(Input::kFinish, {State::kExecuted, State::kFetched}, State::kFinished);
    move(Input::kDisconnect, online, State::kDisconnected);
    move(Input::kDisconnect, {State::kDisconnected, State::kFatalError}, State::kDisconnected);
    for (const char* input :
         {Input::kExecuteDirect, Input::kBulk, Input::kGetColumns, Input::kGetDatabases, Input::kGetProcedures,
          Input::kGetSchemas, Input::kGetTypes, Input::kListSchemas, Input::kTransaction}) {
        stay(input, online);
    }

    move(Input::kFatalError,
         {State::kDetached, State::kDisconnected, State::kConnected, State::kPrepared, State::kExecuted,
          State::kFetched},
         State::kFatalError);
    move(Input::kPrepare, {State::kFatalError}, State::kPrepared);
    stay(Input::kBulk, {State::kFatalError});
}

}  // namespace kes
