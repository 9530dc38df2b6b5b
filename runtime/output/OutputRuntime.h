#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/output/destinations/OutputDestinations.h"
#include "runtime/output/jobs/PrintJobs.h"
#include "runtime/output/listings/ListingJob.h"
#include "runtime/output/printer/PrinterDevice.h"
#include "runtime/output/printer/Printers.h"

namespace pardo {

/// What the report and print commands choose for the reports to come: the report, where its records come from, how
/// the screen shows it, and settings that are kept for methods to set.
struct ReportChoices {
    static constexpr size_t kScreenOptions = 3;
    static constexpr size_t kMeasurements = 5;

    ClassRef currentReport;
    ItemRef mainFile;  ///< empty: the runtime's current main file
    ItemRef mainList;  ///< empty: the default list
    bool printFromList = false;

    /// Set once a command chose the screen with its options; a report to the screen then shows as they say.
    bool screenChosen = false;
    std::string screenTitle;  ///< with the window's position, as the method gave it
    /// Fitting the page to the window, the window's context menu, and showing the window before it has pages.
    std::array<bool, kScreenOptions> screenOptions{};
    std::string screenField;  ///< the window field that receives the output

    int16_t exportFormat = 0;
    bool exportFormatSet = false;
    /// Margins and the page height in thousandths of an inch, in the order of their commands.
    std::array<int32_t, kMeasurements> measurements{};
    int32_t copies = 0;
    int32_t orientation = 0;
    bool orientationSet = false;

    /// A library that closes takes its report, main file and main list with it.
    void forgetLibrary(const Library& library) {
        if (currentReport.library == &library) currentReport = {};
        if (mainFile.scope().library == &library) mainFile = {};
        if (mainList.scope().library == &library) mainList = {};
    }

    void clearScreen() {
        screenChosen = false;
        screenTitle.clear();
        screenOptions = {};
        screenField.clear();
    }
};

/// The output side of the run: the global destinations, the print jobs and the report commands' choices. The program
/// builds one on its destination host and installs it for the whole run.
class OutputRuntime {
public:
    /// `queues` is the print service's by default; `showOwnPrinter` off hides the PDF printer.
    explicit OutputRuntime(DestinationHost& host, PrintQueues* queues = nullptr, bool showOwnPrinter = true)
        : m_destinations(host),
          m_queues(queues != nullptr ? queues : &m_systemQueues),
          m_printers(*m_queues, showOwnPrinter),
          m_printerDevice(m_printers, host) {}
    ~OutputRuntime() { m_printers.releasePrinter(); }
    OutputRuntime(const OutputRuntime&) = delete;
    OutputRuntime& operator=(const OutputRuntime&) = delete;

    OutputDestinations& destinations() { return m_destinations; }
    PrintJobs& jobs() { return m_jobs; }
    ReportChoices& choices() { return m_choices; }
    Printers& printers() { return m_printers; }
    /// What draws the pages of printer jobs.
    PrinterDevice& printerDevice() { return m_printerDevice; }
    const PrinterDevice& printerDevice() const { return m_printerDevice; }
    /// What shows the pages of screen jobs; null in a run without windows, where the screen takes no jobs.
    PageDevice* screenDevice() const { return m_screenDevice; }
    void setScreenDevice(PageDevice* device) { m_screenDevice = device; }
    /// The runtime's OEM option: text for files and ports is written in code page 850.
    bool oemText() const { return m_oemText; }
    void setOemText(bool on) { m_oemText = on; }

    /// Ends the current report job with everything it laid out; `onlyOn` limits it to a job of that destination.
    void endRunningReport(std::optional<DestinationCode> onlyOn = std::nullopt);

    /// A listing's job: the batch's, retitled, while a batch is open, else a new job made current. Null with the
    /// error when the destination cannot take it, or when the printer's set-up was cancelled (a quiet 1). A listing
    /// of a class on the screen takes the place of the class's other listings there.
    ListingJob* beginListing(DestinationCode code, TextId title, std::string_view titleOverride, OutputError& error,
                             const ClassRef& owner = {});
    /// The same, showing an error that has a message.
    ListingJob* beginListingShown(DestinationCode code, TextId title, std::string_view titleOverride = {},
                                  const ClassRef& owner = {});
    /// Finishes the listing and, unless a batch holds it, closes its job. False when its output could not be
    /// finished (the device has said why).
    bool endListing(ListingJob& job);
    /// One job for the listings until the batch closes; an open batch is closed first.
    OutputError openListingBatch(DestinationCode code, TextId title);
    void closeListingBatch();

    /// Null while none is installed: the process has no output.
    static OutputRuntime* installed() { return s_installed; }

    class Scope {
    public:
        explicit Scope(OutputRuntime& runtime) : m_previous(std::exchange(s_installed, &runtime)) {}
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { s_installed = m_previous; }

    private:
        OutputRuntime* m_previous;
    };

private:
    static inline OutputRuntime* s_installed = nullptr;

    /// The set-up of a listing's new job up to its start: the printer's set-up dialog, the other screen listings of
    /// its class, the destination's check.
    OutputError openListing(ListingJob& job, const ClassRef& owner);

    OutputDestinations m_destinations;
    PrintQueues m_systemQueues;
    PrintQueues* m_queues;
    Printers m_printers;
    PrinterDevice m_printerDevice;
    PageDevice* m_screenDevice = nullptr;
    PrintJobs m_jobs;
    ReportChoices m_choices;
    ListingJob* m_listingBatch = nullptr;
    bool m_oemText = false;
};

}  // namespace pardo
