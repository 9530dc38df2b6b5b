#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/datafiles/io/FileObject.h"
#include "runtime/output/destinations/DestinationCode.h"
#include "runtime/output/destinations/FileWriteBuffer.h"
#include "runtime/output/destinations/InputBuffer.h"
#include "runtime/output/destinations/OutputError.h"
#include "runtime/output/destinations/PortCharacterMap.h"

namespace pardo {

/// What the destinations need of the layers above them: the current print job, the clipboard, the feature target,
/// the current library's DDE link and the user-break check.
class DestinationHost {
public:
    virtual ~DestinationHost() = default;

    /// A line for the printer, the screen or no output. UserBreak when no job is current or it is cancelled.
    virtual OutputError printJobLine(std::string_view text) = 0;
    virtual void queueClipboardText(std::string text) = 0;
    /// An error from 100 on is shown by the destinations.
    virtual OutputError handToFeatureTarget(std::string_view text) = 0;
    virtual bool isDdeConnected() = 0;
    /// The next data that arrived on the DDE link; false when none is waiting.
    virtual bool receiveDdeData(std::string& data) = 0;
    virtual bool checkUserBreak() = 0;
    virtual void showError(OutputError error) = 0;
};

/// The runtime's global output destinations: one output file, one port, one import file and one memory block for
/// the clipboard, DDE and the feature target. Reports, listings, exchange formats and methods name them by code.
/// They live for the whole run; text written to them is bytes of the runtime's character set, and every line
/// written ends in carriage return and line feed.
class OutputDestinations {
public:
    static constexpr std::string_view kLineEnd = "\r\n";

    explicit OutputDestinations(DestinationHost& host) : m_host(host) {}

    /// `name` is the file for File and ImportFile and the port for Port; other codes do not read it. An existing
    /// output file is replaced. EndOfData for a code that cannot be opened.
    OutputError open(DestinationCode code, std::string_view name = {});
    void close(DestinationCode code);
    OutputError check(DestinationCode code, bool forOutput) const;
    OutputError write(DestinationCode code, std::string_view data, bool addLineEnd);
    /// Writes what the output file's buffer holds and frees the buffer.
    OutputError flush(DestinationCode code);

    /// A line when `count` is 0, else `count` bytes. The port and DDE wait for more input only with `allowBreak`
    /// (a break gives UserBreak) and give EndOfData at once without it. `keepPosition` leaves the text unread.
    OutputError read(DestinationCode code, size_t count, bool allowBreak, bool keepPosition, std::string& out);

    /// The port's translate option: text for the port goes through the character map, loaded on first use.
    void setPortTranslate(bool translate) { m_portTranslate = translate; }
    PortCharacterMap& portCharacterMap() { return m_portMap; }

    FileObject& outputFile() { return m_outputFile; }
    FileObject& port() { return m_port; }
    FileObject& importFile() { return m_importFile; }
    DestinationHost& host() { return m_host; }
    const FileWriteBuffer& fileBuffer() const { return m_fileBuffer; }
    /// The memory block of codes 4 to 6, absent until one of them is opened.
    const std::optional<std::string>& memoryBlock() const { return m_memoryBlock; }

private:
    struct Operations;
    static const Operations* operationsOf(DestinationCode code);

    OutputError openFile(std::string_view name);
    OutputError openPort(std::string_view name);
    OutputError openImportFile(std::string_view name);
    OutputError openMemory(std::string_view name);
    OutputError openDde(std::string_view name);

    void closeFile();
    void closePort() { m_port.close(); }
    void closeImportFile();
    void closeClipboard();
    void closeFeatureTarget();
    void closeDde() { m_memoryBlock.reset(); }

    OutputError writeFile(std::string_view data, std::string_view lineEnd);
    OutputError writePort(std::string_view data, std::string_view lineEnd);
    OutputError writeToPort(std::string_view bytes);
    OutputError writeMemory(std::string_view data, std::string_view lineEnd);
    OutputError writeDde(std::string_view data, std::string_view lineEnd);
    OutputError writeJob(std::string_view data, std::string_view lineEnd);

    /// Adds what the source has to the buffer; false when nothing came.
    bool fetchInput(DestinationCode code, InputBuffer& buffer, OutputError& error);
    InputBuffer* inputBufferOf(DestinationCode code);

    DestinationHost& m_host;
    FileObject m_outputFile;
    FileWriteBuffer m_fileBuffer;
    FileObject m_port;
    InputBuffer m_portInput;
    bool m_portTranslate = false;
    PortCharacterMap m_portMap;
    FileObject m_importFile;
    InputBuffer m_importInput;
    std::optional<std::string> m_memoryBlock;
    InputBuffer m_ddeInput;
};

}  // namespace pardo
