#pragma once

#include <memory>

#include "kesbase/parse/script/engine/SpiderMonkey.h"

namespace kes {

/// A SpiderMonkey context with an entered global object that knows the standard classes. A thread can have
/// only one, and only that thread may use or destroy it. The first one starts the library.
class ScriptContext {
public:
    /// Throws KesException.
    ScriptContext();
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    JSContext* get() const { return m_context.get(); }
    JS::HandleObject global() const { return m_global; }

private:
    struct Destroyer {
        void operator()(JSContext* context) const { JS_DestroyContext(context); }
    };

    std::unique_ptr<JSContext, Destroyer> m_context;
    JS::PersistentRootedObject m_global;
    JSAutoRealm m_realm;
};

}  // namespace kes
