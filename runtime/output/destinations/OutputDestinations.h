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
#include "runtime/output/destinations/PortSettings.h"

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
    /// Hands data to the link as a transaction for `item`; false when there is no link or it fails.
    virtual bool sendDdeTransaction(std::string_view item, std::string_view data) = 0;
    /// A new read from the DDE link begins: the data is asked for again.
    virtual void restartDdeReceive() {}
    virtual bool checkUserBreak() = 0;
    virtual void showError(OutputError error) = 0;
};

/// The destination that the report commands have chosen: its code, the page settings word of a text destination
/// and the name given with it.
struct DestinationSettings {
    DestinationCode code = DestinationCode::Printer;
    uint32_t pageSettingsWord = 0;
    std::string name;
};

/// The runtime's global output destinations: one output file, one port, one import file and one memory block for
/// the clipboard, DDE and the feature target. Reports, listings, exchange formats and methods name them by code.
/// They live for the whole run; text written to them is bytes of the runtime's character set, and every line
/// written ends in carriage return and line feed.
class OutputDestinations {
public:
    /// The same for every destination.
    static constexpr std::string_view getLineEnd(DestinationCode) { return "\r\n"; }

    explicit OutputDestinations(DestinationHost& host) : m_host(host) {}

    /// `name` is the file for File and ImportFile and the port for Port; other codes do not read it. An existing
    /// output file is replaced. EndOfData for a code that cannot be opened.
    OutputError openReportDestination(DestinationCode code, std::string_view name = {});
    void closeReportDestination(DestinationCode code);
    OutputError checkReportDestination(DestinationCode code, bool forOutput) const;
    OutputError writeDestination(DestinationCode code, std::string_view data, bool addLineEnd);
    /// Writes what the output file's buffer holds and frees the buffer.
    OutputError flushDestination(DestinationCode code);

    /// A line when `count` is 0, else `count` bytes. The port and DDE wait for more input only with `allowBreak`
    /// (a break gives UserBreak) and give EndOfData at once without it. `keepPosition` leaves the text unread.
    OutputError readDestination(DestinationCode code, size_t count, bool allowBreak, bool keepPosition,
                                std::string& out);

    /// The port's translate option: text for the port goes through the character map, loaded on first use.
    void setPortTranslate(bool translate) { m_portTranslate = translate; }
    PortCharacterMap& portCharacterMap() { return m_portMap; }
    /// The serial parameters and text metrics that the port settings window stores.
    PortSettings& portSettings() { return m_portSettings; }
    const PortSettings& portSettings() const { return m_portSettings; }
    /// Gives the open port the stored serial parameters; a port that is not serial keeps its own.
    OutputError configurePort();

    /// Forgets what the port sent and was not read, and what waits to go out on it.
    void purgePortInput();

    /// Told before the output file, the port or the import file closes, so that an exchange on it ends first.
    using ClosingHook = void (*)(const FileObject& file);
    static void setClosingHook(ClosingHook hook) { s_closingHook = hook; }

    /// Code 5 only: sends the memory block to the DDE link for `item` and frees it. 0 for other codes.
    OutputError sendDdeDestination(DestinationCode code, std::string_view item);
    /// Code 5 only: forgets what arrived on the link and was not read.
    void resetDdeReceive(DestinationCode code);

    /// Makes `code` the current destination, with the page settings of the file or the port, and forgets the name
    /// that the report commands gave it.
    void resetDestinationSettings(DestinationCode code);
    const DestinationSettings& settings() const { return m_settings; }
    void setSettingsName(std::string_view name) { m_settings.name = name; }
    /// The page settings of the current text destination, as the report commands change them.
    void setCurrentPageSettingsWord(uint32_t word) { m_settings.pageSettingsWord = word; }
    /// The page settings words of the file and the port, as the page set-up window keeps them.
    void setPageSettingsWord(DestinationCode code, uint32_t word);
    uint32_t pageSettingsWord(DestinationCode code) const;

    /// The file of the output file, the port or the import file; an unopened one for other codes.
    FileObject& destinationFile(DestinationCode code);
    /// Empty for codes that have no file.
    std::string destinationFileName(DestinationCode code, bool wholePath);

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
    void closePort();
    /// Ends an exchange that reads or writes the file.
    static void closingFile(const FileObject& file);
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

    static inline ClosingHook s_closingHook = nullptr;

    DestinationHost& m_host;
    FileObject m_outputFile;
    FileWriteBuffer m_fileBuffer;
    FileObject m_port;
    InputBuffer m_portInput;
    bool m_portTranslate = false;
    PortCharacterMap m_portMap;
    PortSettings m_portSettings;
    FileObject m_importFile;
    InputBuffer m_importInput;
    std::optional<std::string> m_memoryBlock;
    InputBuffer m_ddeInput;
    FileObject m_spareFile;
    DestinationSettings m_settings;
    uint32_t m_filePageWord = 0;
    uint32_t m_portPageWord = 0;
};

}  // namespace pardo
