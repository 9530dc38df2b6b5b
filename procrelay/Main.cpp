// The process starter: hosts an application library in a console or as a service. See docs/service.md.

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "base/srcpool/ModuleInfo.h"
#include "kesbase/foundation/app/ProcessExit.h"
#include "kesbase/foundation/app/service/CKesSystemService.h"
#include "kesbase/foundation/log/CKesSystemLog.h"
#include "procrelay/CKesApplication.h"

KES_MODULE_INFO(.description = kProgramDescription, .fileName = kProgramName, .group = kes::kGroupApplication);

namespace {

constexpr int kStringThrown = 2001;
constexpr int kExceptionThrown = 2002;
constexpr int kUnknownThrown = 20099;

bool wantsPidFile(int argc, char** argv) {
    return std::none_of(argv, argv + argc,
                        [](std::string_view argument) { return argument == "-nopid" || argument == "--no_pidfile"; });
}

void printBanner(const ModuleInfoRecord& info) {
    fmt::print("\n{} ({}.{}.{}.{})\n{}\n\n{}\n\n", info.productName.data(), info.versionMajor, info.versionMinor,
               info.versionRelease, info.versionBuild, info.copyright.data(), kProgramName);
    std::fflush(stdout);
}

int host(CKesSystemService& service, CKesApplication& application, int argc, char** argv) {
    const bool pidFile = wantsPidFile(argc, argv);
    service.setup(&argc, &argv, kProgramName, kProgramName, kProgramDescription);
    if (pidFile) service.setPidFile(getVersionInfo()->productId.data());
    service.registerExitHandler();
    service.reportRunning();
    printBanner(*getVersionInfo());
    return application.start(argc, argv);
}

/// Writes the exception that is being handled to the system log, and answers its exit code.
int reportException() {
    const auto report = [](std::string_view separator, std::string_view detail, int code) {
        CKesSystemLog::error(fmt::format("Internal System Error{}{}", separator, detail));
        return code;
    };
    try {
        throw;
    } catch (const KesString& text) {
        return report(". ", text.toUtf8(), kStringThrown);
    } catch (const std::string& text) {
        return report(". ", text, kStringThrown);
    } catch (const std::exception& failure) {
        return report(". ", failure.what(), kExceptionThrown);
    } catch (const char* text) {
        return report(": ", text ? text : "", kUnknownThrown);
    } catch (...) {
        return report(".", "", kUnknownThrown);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CKesSystemLog::setEchoAll(true);
    CKesSystemService service;
    CKesApplication application;
    int code = 0;
    try {
        code = host(service, application, argc, argv);
    } catch (...) {
        code = reportException();
    }
    if (code == 0)
        CKesSystemLog::info("Application stopped.");
    else
        CKesSystemLog::error(fmt::format("Application stopped with exit code: {}", code));
    return kes::toExitStatus(code);
}
