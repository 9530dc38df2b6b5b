#pragma once

#include "kesbase/foundation/Export.h"

/// Lets a console program install, configure and run itself as a service, by the first word of its command line
/// (docs/service.md). main() makes one object and calls setup() before it looks at its arguments. The state belongs
/// to the process, not to the object. Every failure is written to the system log and ends the process with status 1.
///
/// A stop request calls terminate(true) of the application objects and leaves it to main() to end the process when
/// the work is done. If the process is still there two seconds later, the program is started once more with
/// "--shutdown" and the stored options, for an application that is stopped that way.
class KES_API CKesSystemService {
public:
    CKesSystemService() = default;
    /// Reports a running service as stopped.
    virtual ~CKesSystemService();
    CKesSystemService(const CKesSystemService&) = delete;
    CKesSystemService& operator=(const CKesSystemService&) = delete;

    /// Acts on the command word. The words that administer the service end the process; after "run" and "service"
    /// the arguments are replaced by ones that include the stored options and last as long as the process.
    void setup(int* argc, char*** argv, const char* name, const char* displayName, const char* description);

    /// Has the stop reported also when the process ends through exit(). Ends it with status -1 when that fails.
    void registerExitHandler();

    /// Tells the service manager that the start is complete. False when the program runs in a console.
    bool reportRunning();

    /// The service manager knows the process id, so no file is written.
    void setPidFile(const char* /*name*/) {}

    static bool isRunningAsService();
    /// Whether the service has been asked to stop.
    static bool isStopping();
};
