#pragma once

namespace kes {

/// The answers of CKesDBInterface::getState().
struct SessionState {
    static constexpr const char* kDetached = "detached";
    static constexpr const char* kDisconnected = "disconnected";
    static constexpr const char* kConnected = "connected";
    static constexpr const char* kPrepared = "prepared";
    static constexpr const char* kExecuted = "executed";
    static constexpr const char* kFetched = "fetched";
    /// The result has been read to its end, which is how a fetch loop knows to stop.
    static constexpr const char* kFinished = "finished";
    static constexpr const char* kFatalError = "fatalerror";
};

}  // namespace kes
