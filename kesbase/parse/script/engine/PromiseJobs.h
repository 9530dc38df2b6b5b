#pragma once

#include <deque>

#include "kesbase/parse/script/engine/SpiderMonkey.h"

namespace kes {

/// The continuations of promises that are waiting for their script to end. They count as a part of that script, so
/// ScriptRuntime takes and runs them itself: SpiderMonkey's own queue would go on after a failure or an interrupt.
class PromiseJobs final : public JS::JobQueue {
public:
    /// Becomes the queue of the context, which must outlive it.
    explicit PromiseJobs(JSContext* context) { JS::SetJobQueue(context, this); }
    PromiseJobs(const PromiseJobs&) = delete;
    PromiseJobs& operator=(const PromiseJobs&) = delete;

    bool empty() const override { return m_jobs.empty(); }
    void clear() { m_jobs.clear(); }

    /// The function that has waited longest. There must be one.
    JSObject* takeNext() {
        JSObject* job = m_jobs.front();
        m_jobs.pop_front();
        return job;
    }

private:
    JSObject* getIncumbentGlobal(JSContext* context) override { return JS::CurrentGlobalOrNull(context); }

    bool enqueuePromiseJob(JSContext* context, JS::HandleObject /*promise*/, JS::HandleObject job,
                           JS::HandleObject /*allocationSite*/, JS::HandleObject /*incumbentGlobal*/) override {
        m_jobs.emplace_back(context, job);
        return true;
    }

    // Only a debugger asks for these, and there is none.
    void runJobs(JSContext* /*context*/) override {}
    js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext* /*context*/) override { return nullptr; }

    std::deque<JS::PersistentRootedObject> m_jobs;
};

}  // namespace kes
