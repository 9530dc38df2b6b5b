// A command external for the runtime's tests: each command exercises one part of the bridge.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "kesbase/bridge/CallbackGlue.h"
#include "kesbase/bridge/DesignHelpers.h"
#include "kesbase/bridge/ExternalCall.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/foundation/core/KesException.h"

namespace {

constexpr int16_t kBaseId = 1000;
constexpr int16_t kFirstParameter = external::field::kFirstParameter;

enum class Command : int16_t {
    ReadWrite = 2,
    FillList,
    WorkerCall,
    LateWorker,
    Fatal,
    Nest,
    Say,
    Convert,
    Count,
    Windows,
    Named,
    SetNamed,
    Pending
};

std::thread s_lateWorker;
intptr_t s_mainWindow = 0;
intptr_t s_frontWindow = 0;
std::atomic<int> s_lateAnswer{-1};

void readWrite(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(3, cb, 1011);
    KesCBLong number(kFirstParameter, cb);
    KesCBString text(kFirstParameter + 1, cb);
    KesCBString result(kFirstParameter + 2, cb);
    const KesString joined = KesString(text.getValue()) + ":" + KesString(std::to_string(number.getValue() * 2));
    result.setValue(joined);
    KesCBLong errorCode("#ERRCODE", cb);
    errorCode.setValue(0);
}

void fillList(RuntimeCallback cb) {
    KesCBList list(kFirstParameter, cb);
    KesCBShort rows(kFirstParameter + 1, cb);
    for (unsigned row = 0; row < static_cast<unsigned>(rows.getValue()); ++row) {
        list.setValue(row, 0, row + 1);
        list.setValue(row, 1, KesString(u"r\u00e9ihe"));
    }
}

/// A worker thread writes the result while the entry waits for it, serving its calls.
void workerCall(RuntimeCallback cb) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        {
            KesCBString result(kFirstParameter, cb);
            result.setValue("from the worker");
        }
        done = true;
        kes::ExternalCall::wake();
    });
    kes::ExternalCall::waitServing([&] { return done.load(); });
    worker.join();
}

/// A worker that calls back only after the entry has returned.
void lateWorker(RuntimeCallback cb) {
    s_lateWorker = std::thread([cb] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        s_lateAnswer = GetFldRef("#ERRCODE", cb);
        SetFldVal(kFirstParameter, static_cast<int16_t>(external::ValueType::Text), "late", cb);
    });
}

/// A method call that fails fatally; the command goes on and says so.
void fatal(RuntimeCallback cb) {
    CallProcedure("failing", 0, cb);
    SetFldVal(kFirstParameter, static_cast<int16_t>(external::ValueType::Text), "after", cb);
    KesCBString after(kFirstParameter, cb);
    after.setValue("went on");
}

/// Calls a method that calls this command again, one level deeper, through the runtime.
void nest(RuntimeCallback cb) {
    KesCBShort depth(kFirstParameter, cb);
    depth.setValue(static_cast<int16_t>(depth.getValue() + 1));
    CallProcedure("nest", 0, cb);
}

/// Shows its parameter in the runtime's OK message.
void say(RuntimeCallback cb) {
    KesCBString text(kFirstParameter, cb);
    ShowMessage(0, 0, 0, 0, text.getValue().c_str(), cb);
}

/// Converts its text in place through the runtime's character maps in the direction given, and gives the answer.
void convert(RuntimeCallback cb) {
    KesCBShort direction(kFirstParameter, cb);
    KesCBString text(kFirstParameter + 1, cb);
    KesCBShort answer(kFirstParameter + 2, cb);
    std::string bytes = text.getValue().toUtf8();
    answer.setValue(cb(static_cast<int32_t>(external::Op::ConvertCharacters), reinterpret_cast<intptr_t>(bytes.data()),
                       static_cast<intptr_t>(bytes.size()), direction.getValue(), 0, 0));
    text.setValue(bytes.c_str());
}

/// Adds its parameter to the counter of the working message.
void count(RuntimeCallback cb) {
    KesCBShort by(kFirstParameter, cb);
    cb(static_cast<int32_t>(external::Op::IncWorking), by.getValue(), 0, 0, 0, 0);
}

/// Gives the window ids that the entry received.
void windows(RuntimeCallback cb) {
    KesCBString(kFirstParameter, cb).setValue(std::to_string(s_mainWindow).c_str());
    KesCBString(kFirstParameter + 1, cb).setValue(std::to_string(s_frontWindow).c_str());
}

/// Reads the text at a notation path below the item that the first parameter names.
void named(RuntimeCallback cb) {
    const KesString base = KesCBString(kFirstParameter, cb).getValue();
    const KesString path = KesCBString(kFirstParameter + 1, cb).getValue();
    KesCBNotation notation(cb);
    KesCBString(kFirstParameter + 2, cb).setValue(notation.getNotationValue(base, path));
}

/// Writes a text at a notation path below the item that the first parameter names.
void setNamed(RuntimeCallback cb) {
    const std::string base = KesCBString(kFirstParameter, cb).getValue().toUtf8();
    const std::string path = KesCBString(kFirstParameter + 1, cb).getValue().toUtf8();
    const std::string value = KesCBString(kFirstParameter + 2, cb).getValue().toUtf8();
    const int16_t reference = GetFldRef(base.c_str(), cb);
    SetNamedVal(reference, path.c_str(), static_cast<int16_t>(external::ValueType::Text), value.c_str(), cb);
    PurgeFldRef(reference, cb);
}

/// Lets the runtime's interface run.
void pending(RuntimeCallback cb) {
    DoSystemTask(cb);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int16_t extmain(int16_t message, void* /*perEntry*/,
                                                                  intptr_t mainWindow, intptr_t frontWindow,
                                                                  intptr_t instance, RuntimeCallback cb) {
    const kes::ExternalCall scope;
    s_mainWindow = mainWindow;
    s_frontWindow = frontWindow;
    if (message == static_cast<int16_t>(external::Message::DesignInfo)) {
        DesignInfo(instance, kBaseId, cb);
        return 0;
    }
    if (message == static_cast<int16_t>(external::Message::DesignSetup)) {
        DesignSetup(1, cb);
        return 0;
    }
    if (message != static_cast<int16_t>(external::Message::Execute)) return 0;
    try {
        switch (static_cast<Command>(GetPackageId(cb))) {
            case Command::ReadWrite: readWrite(cb); break;
            case Command::FillList: fillList(cb); break;
            case Command::WorkerCall: workerCall(cb); break;
            case Command::LateWorker: lateWorker(cb); break;
            case Command::Fatal: fatal(cb); break;
            case Command::Nest: nest(cb); break;
            case Command::Say: say(cb); break;
            case Command::Convert: convert(cb); break;
            case Command::Count: count(cb); break;
            case Command::Windows: windows(cb); break;
            case Command::Named: named(cb); break;
            case Command::SetNamed: setNamed(cb); break;
            case Command::Pending: pending(cb); break;
        }
    } catch (const KesException& error) {
        SetFldInt(external::field::kStatus, static_cast<int16_t>(error.code()), cb);
        KesCBString text("#ERRTEXT", cb);
        std::string message = error.text().toUtf8();
        if (message.ends_with('\n')) message.pop_back();
        text.setValue(message.c_str());
    }
    return 0;
}

/// For the tests: waits for the late worker and gives the reference that it was answered (-1 before it ran).
extern "C" __attribute__((visibility("default"))) int lateWorkerAnswer() {
    if (s_lateWorker.joinable()) s_lateWorker.join();
    return s_lateAnswer;
}

/// A library function that a method calls by library and name: it writes its first parameter.
extern "C" __attribute__((visibility("default"))) int16_t PLAINCALL(int16_t message, void* /*perEntry*/,
                                                                    intptr_t /*mainWindow*/, intptr_t /*frontWindow*/,
                                                                    intptr_t /*instance*/, RuntimeCallback cb) {
    const kes::ExternalCall scope;
    if (message == static_cast<int16_t>(external::Message::Execute)) {
        KesCBString written(kFirstParameter, cb);
        written.setValue("called by name");
    }
    return 0;
}
