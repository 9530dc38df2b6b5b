/*
 * Puts one guard, `serve`, between loaded modules and `interopHost()`, and hands the single static
 * instance to a module through the export that `dlsym` finds in it.
 */
#include "runtime/interop/HostServices.h"

#include <dlfcn.h>

#include "runtime/interop/CallFrame.h"
#include "runtime/interop/EngineCallback.h"
#include "runtime/interop/InteropHost.h"

namespace pardo::interop {
namespace {

class RuntimeHostServices final : public external::HostServices {
public:
    bool showPropertySheet(external::PropertySheet& sheet) override {
        return serve([&] { return interopHost().showPropertySheet(sheet); });
    }

private:
    template <class Service>
    static bool serve(const Service& service) {
        // The frame is looked up only after the thread test has passed.
        if (!onRuntimeThread()) return false;
        CallFrame* frame = callFrames().currentFrame();
        if (!frame || frame->fatal) return false;
        try {
            return service();
        } catch (...) {
            // The exception stays in the frame instead of unwinding through the module's code; the
            // module sees false.
            frame->latchCurrentException();
        }
        return false;
    }
};

}  // namespace

external::HostServices& hostServices() {
    static RuntimeHostServices services;
    return services;
}

void attachHostServices(void* moduleHandle) {
    void* attach = dlsym(moduleHandle, external::kAttachHostExport);
    if (attach) reinterpret_cast<external::AttachHostFunction>(attach)(&hostServices());
}

}  // namespace pardo::interop
