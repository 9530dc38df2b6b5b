#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "runtime/foundation/core/Service.h"

namespace pardo {

class WindowObject;

/// What the built-in windows ask of report output: the current report destination, the page settings of the two
/// text destinations, closing them once another has been set up, the printer and port set-up dialogs, and the option
/// that keeps text files in the OEM character set. The default is a runtime without an output layer: the destination
/// and the words are kept in memory, closing does nothing and both dialogs answer that they were confirmed unchanged.
class ReportOutput {
public:
    /// Destinations 0 to 7; 2 is the file and 3 the port, the two with page settings.
    static constexpr int kPrinter = 0;
    static constexpr int kFile = 2;
    static constexpr int kPort = 3;
    static constexpr int kLastDestination = 7;

    virtual ~ReportOutput() = default;

    virtual int reportDestination() const { return m_destination; }
    virtual void setReportDestination(int destination) { m_destination = destination; }

    /// The page settings word of destination 2 or 3: bits 0-9 the lines per page, bit 10 an option, bits 16-31 the
    /// characters per line. 0 for the other destinations, whose words cannot be set.
    virtual uint32_t pageSettingsWord(int destination) const {
        return hasPageSettings(destination) ? m_words[wordIndex(destination)] : 0;
    }
    virtual void setPageSettingsWord(int destination, uint32_t word) {
        if (hasPageSettings(destination)) m_words[wordIndex(destination)] = word;
    }

    /// The file that destination 2 writes to, as the user chose it.
    virtual const std::string& outputFileName() const { return m_fileName; }
    /// Makes the file chosen in the dialog the one that destination 2 writes to: 0, or an error of 100 or above,
    /// whose message (which names the file) the dialog shows before it asks again.
    virtual int openOutputFile(const std::string& name) {
        m_fileName = name;
        return 0;
    }

    /// The file (2) or the port (3) is closed, once another destination has been set up.
    virtual void closeReportDestination(int /*destination*/) {}
    /// The set-up dialogs, tied to `window`: 0 when confirmed, anything else when cancelled.
    virtual int printerSetupDialog(WindowObject* /*window*/) { return 0; }
    virtual int portSetupDialog(WindowObject* /*window*/) { return 0; }

    virtual bool oemOption() const { return m_oem; }
    virtual void setOemOption(bool on) { m_oem = on; }

    static bool hasPageSettings(int destination) { return destination == kFile || destination == kPort; }

private:
    static size_t wordIndex(int destination) { return destination == kFile ? 0 : 1; }

    int m_destination = kPrinter;
    std::array<uint32_t, 2> m_words{};
    std::string m_fileName;
    bool m_oem = false;
};

inline ReportOutput& reportOutput() {
    return Service<ReportOutput>::get();
}

}  // namespace pardo
