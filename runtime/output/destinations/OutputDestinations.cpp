/*
 * Routes text between the runtime and its output and input destinations by code. Opening, closing
 * and writing go through a table of member functions, while reading runs one loop that fills an
 * input buffer from the port, the import file or the DDE link until a line or byte count is
 * complete. The clipboard, DDE and feature target share one memory block, which is filled by
 * writes and handed to the host when it is closed or, for DDE, sent. Codes without a write
 * operation of their own fall back to the current print job.
 */
#include "runtime/output/destinations/OutputDestinations.h"

#include <chrono>
#include <exception>
#include <thread>
#include <vector>

#include "platform/Port.h"
#include "runtime/datafiles/io/FileNames.h"
#include "runtime/datafiles/ports/PortDevice.h"

namespace pardo {

namespace {

constexpr size_t kPortReadPiece = 512;
constexpr size_t kMappedPortPiece = 512;
constexpr size_t kImportReadPiece = 10240;
constexpr auto kPortPollPause = std::chrono::milliseconds(20);

// The number is carried over unchanged, so both enumerations must agree on the values of the file
// errors.
OutputError fromFileError(DataFileError error) {
    return static_cast<OutputError>(static_cast<int16_t>(error));
}

}  // namespace

/// What each code does; a missing operation means the code has none in that direction.
struct OutputDestinations::Operations {
    OutputError (OutputDestinations::*open)(std::string_view name);
    void (OutputDestinations::*close)();
    OutputError (OutputDestinations::*write)(std::string_view data, std::string_view lineEnd);
};

// The code is the index into the table, so its rows must stay in the order of DestinationCode: row
// 2 is the file and row 8 the import file. A number outside 0 to 9 gives null, which callers treat
// like a missing operation.
const OutputDestinations::Operations* OutputDestinations::operationsOf(DestinationCode code) {
    using D = OutputDestinations;
    static constexpr Operations kJob{nullptr, nullptr, &D::writeJob};
    static constexpr Operations kTable[] = {
        kJob,
        kJob,
        {&D::openFile, &D::closeFile, &D::writeFile},
        {&D::openPort, &D::closePort, &D::writePort},
        {&D::openMemory, &D::closeClipboard, &D::writeMemory},
        {&D::openDde, &D::closeDde, &D::writeDde},
        {&D::openMemory, &D::closeFeatureTarget, &D::writeMemory},
        kJob,
        {&D::openImportFile, &D::closeImportFile, nullptr},
        kJob,
    };
    const auto index = static_cast<int32_t>(code);
    if (index < 0 || index >= static_cast<int32_t>(std::size(kTable))) return nullptr;
    return &kTable[index];
}

OutputError OutputDestinations::openReportDestination(DestinationCode code, std::string_view name) {
    const Operations* operations = operationsOf(code);
    // The rows that only write to the print job have nothing to open and end here.
    if (operations == nullptr || operations->open == nullptr) return OutputError::EndOfData;
    return (this->*operations->open)(name);
}

void OutputDestinations::closeReportDestination(DestinationCode code) {
    const Operations* operations = operationsOf(code);
    if (operations != nullptr && operations->close != nullptr) (this->*operations->close)();
}

OutputError OutputDestinations::writeDestination(DestinationCode code, std::string_view data, bool addLineEnd) {
    const std::string_view lineEnd = addLineEnd ? getLineEnd(code) : std::string_view();
    const Operations* operations = operationsOf(code);
    // The import file has no write operation, so text sent to it lands in the print job, as does
    // text for a code outside the table.
    if (operations == nullptr || operations->write == nullptr) return writeJob(data, lineEnd);
    return (this->*operations->write)(data, lineEnd);
}

OutputError OutputDestinations::checkReportDestination(DestinationCode code, bool forOutput) const {
    switch (code) {
        case DestinationCode::Port: return m_port.isOpen() ? OutputError::None : OutputError::PortNotOpen;
        case DestinationCode::Dde: return m_host.isDdeConnected() ? OutputError::None : OutputError::WrongDirection;
        case DestinationCode::ImportFile:
            if (forOutput) return OutputError::WrongDirection;
            return m_importFile.isOpen() ? OutputError::None : OutputError::ImportFileNotOpen;
        case DestinationCode::File:
            if (!forOutput) return OutputError::WrongDirection;
            return m_outputFile.isOpen() ? OutputError::None : OutputError::FileNotOpen;
        default:
            // Here the printer, the screen, its preview, the clipboard and the feature target pass
            // for output without any check that they are open. NoOutput lies above ImportFile in
            // number and is refused in both directions.
            if (!forOutput || code > DestinationCode::ImportFile) return OutputError::WrongDirection;
            return OutputError::None;
    }
}

OutputError OutputDestinations::flushDestination(DestinationCode code) {
    // Only the output file has a write buffer; the other destinations have nothing to flush.
    if (code != DestinationCode::File) return OutputError::None;
    return m_fileBuffer.flush(m_outputFile);
}

OutputError OutputDestinations::sendDdeDestination(DestinationCode code, std::string_view item) {
    if (code != DestinationCode::Dde) return OutputError::None;
    if (const auto error = checkReportDestination(code, true); error != OutputError::None) return error;
    // The text is copied out before the block is freed. Without a block an empty string is sent,
    // and the block is gone even when the transaction fails; the next DDE write makes a new one.
    const std::string data = m_memoryBlock.value_or(std::string());
    m_memoryBlock.reset();
    return m_host.sendDdeTransaction(item, data) ? OutputError::None : OutputError::DdeSendFailed;
}

void OutputDestinations::resetDdeReceive(DestinationCode code) {
    if (code != DestinationCode::Dde) return;
    m_ddeInput.clear();
    m_host.restartDdeReceive();
}

void OutputDestinations::resetDestinationSettings(DestinationCode code) {
    // The empty braces clear the name. A code other than the file or the port starts with page
    // settings word 0.
    m_settings = {code, pageSettingsWord(code), {}};
}

void OutputDestinations::setPageSettingsWord(DestinationCode code, uint32_t word) {
    if (code == DestinationCode::File) m_filePageWord = word;
    if (code == DestinationCode::Port) m_portPageWord = word;
}

uint32_t OutputDestinations::pageSettingsWord(DestinationCode code) const {
    if (code == DestinationCode::File) return m_filePageWord;
    if (code == DestinationCode::Port) return m_portPageWord;
    return 0;
}

// The reference is to a member, so what a caller does to the file also changes the destination.
// Codes without a file share the spare one.
FileObject& OutputDestinations::destinationFile(DestinationCode code) {
    switch (code) {
        case DestinationCode::File: return m_outputFile;
        case DestinationCode::Port: return m_port;
        case DestinationCode::ImportFile: return m_importFile;
        default: return m_spareFile;
    }
}

std::string OutputDestinations::destinationFileName(DestinationCode code, bool wholePath) {
    return destinationFile(code).getName(wholePath);
}

// Opening.

OutputError OutputDestinations::openFile(std::string_view name) {
    // The previous output file is flushed and closed before the deletion, since the new name may
    // be the same file. A missing old file is no error.
    closeFile();
    const auto deleted = deleteFile(name);
    if (deleted != DataFileError::None && deleted != DataFileError::FileNotFound) return OutputError::OldFileNotDeleted;
    return fromFileError(m_outputFile.create(name, Folder(), OpenMode::Shared));
}

OutputError OutputDestinations::openPort(std::string_view name) {
    closePort();
    // Input left from the previous port must go, or the first read on the new one would return it.
    m_portInput.clear();
    return fromFileError(openDevice(m_port, name));
}

OutputError OutputDestinations::configurePort() {
    if (!m_port.isOpen()) return OutputError::PortNotOpen;
    try {
        // A port that is not serial skips the configuration and still gives None. Exceptions from
        // the platform calls stop here and become an error code.
        if (platform::isSerialPort(m_port.platformFile()))
            platform::configureSerialPort(m_port.platformFile(), m_portSettings.serialSettings());
    } catch (const std::exception&) {
        return OutputError::PortSettingsRefused;
    }
    return OutputError::None;
}

OutputError OutputDestinations::openImportFile(std::string_view name) {
    closeImportFile();
    return fromFileError(m_importFile.open(name, Folder(), OpenMode::ReadOnly));
}

OutputError OutputDestinations::openMemory(std::string_view) {
    // This starts an empty block and discards what another of the codes 4 to 6 had collected in
    // the shared one.
    m_memoryBlock.emplace();
    return OutputError::None;
}

OutputError OutputDestinations::openDde(std::string_view name) {
    if (!m_host.isDdeConnected()) return OutputError::NoDdeLink;
    return openMemory(name);
}

// Closing.

void OutputDestinations::closingFile(const FileObject& file) {
    // The hook runs only while the file is still open, so callers must invoke this before they
    // close it.
    if (s_closingHook != nullptr && file.isOpen()) s_closingHook(file);
}

void OutputDestinations::purgePortInput() {
    m_portInput.clear();
    // Only an open device has queues of its own to purge; a port opened on an ordinary file just
    // loses the buffered input.
    if (m_port.isOpen() && m_port.isDevice()) platform::purgeSerialPort(m_port.platformFile());
}

void OutputDestinations::closePort() {
    closingFile(m_port);
    m_port.close();
}

void OutputDestinations::closeFile() {
    closingFile(m_outputFile);
    // The order matters: the hook sees the open file first, then the held text is written, and
    // only then is the file closed. Closing returns nothing, so a failed last write can only be
    // shown.
    if (const auto error = m_fileBuffer.flush(m_outputFile); hasMessage(error)) m_host.showError(error);
    m_outputFile.close();
}

void OutputDestinations::closeImportFile() {
    closingFile(m_importFile);
    m_importFile.close();
    m_importInput.clear();
}

void OutputDestinations::closeClipboard() {
    // The text is moved to the host rather than copied, and the block is freed afterwards in
    // either case. An empty block queues nothing.
    if (m_memoryBlock && !m_memoryBlock->empty()) m_host.queueClipboardText(std::move(*m_memoryBlock));
    m_memoryBlock.reset();
}

void OutputDestinations::closeFeatureTarget() {
    if (m_memoryBlock && !m_memoryBlock->empty()) {
        // The host gets a view of the block, so the block is freed only after the call has
        // returned.
        if (const auto error = m_host.handToFeatureTarget(*m_memoryBlock); hasMessage(error)) m_host.showError(error);
    }
    m_memoryBlock.reset();
}

// Writing.

OutputError OutputDestinations::writeFile(std::string_view data, std::string_view lineEnd) {
    // A failed buffer write closes the file, so the writes after it stop here with FileNotOpen.
    if (!m_outputFile.isOpen()) return OutputError::FileNotOpen;
    return m_fileBuffer.write(m_outputFile, data, lineEnd);
}

OutputError OutputDestinations::writePort(std::string_view data, std::string_view lineEnd) {
    if (!m_portTranslate) {
        if (const auto error = writeToPort(data); error != OutputError::None) return error;
        return writeToPort(lineEnd);
    }
    m_portMap.loadResources();
    const std::string mapped = m_portMap.translate(data);
    // Translated text goes out in pieces of at most 512 bytes: 1200 bytes become 512, 512 and 176.
    // The length counts after translation, and the line end bypasses the map.
    for (size_t at = 0; at < mapped.size(); at += kMappedPortPiece) {
        const auto error = writeToPort(std::string_view(mapped).substr(at, kMappedPortPiece));
        if (error != OutputError::None) return error;
    }
    return writeToPort(lineEnd);
}

OutputError OutputDestinations::writeToPort(std::string_view bytes) {
    if (bytes.empty()) return OutputError::None;
    const platform::Bytes raw(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const auto result = m_port.write(raw, FileObject::kCurrentPosition);
    if (result == DataFileError::None) return OutputError::None;
    // Unlike a failed write to the output file, a failed one here leaves the port open.
    return result == DataFileError::UserBreak ? OutputError::UserBreak : OutputError::PortWriteFailed;
}

OutputError OutputDestinations::writeMemory(std::string_view data, std::string_view lineEnd) {
    if (!m_memoryBlock) return OutputError::BufferUnavailable;
    m_memoryBlock->append(data).append(lineEnd);
    return OutputError::None;
}

OutputError OutputDestinations::writeDde(std::string_view data, std::string_view lineEnd) {
    // Sending the data frees the block while the link stays in use, so a write after that starts a
    // new one.
    if (!m_memoryBlock) m_memoryBlock.emplace();
    return writeMemory(data, lineEnd);
}

OutputError OutputDestinations::writeJob(std::string_view data, std::string_view) {
    // The line end is dropped because the job takes its text line by line.
    return m_host.printJobLine(data);
}

// Reading.

InputBuffer* OutputDestinations::inputBufferOf(DestinationCode code) {
    // The port and the import file offer a buffer only while open; DDE offers one without asking
    // whether the link is connected.
    switch (code) {
        case DestinationCode::Port: return m_port.isOpen() ? &m_portInput : nullptr;
        case DestinationCode::ImportFile: return m_importFile.isOpen() ? &m_importInput : nullptr;
        case DestinationCode::Dde: return &m_ddeInput;
        default: return nullptr;
    }
}

bool OutputDestinations::fetchInput(DestinationCode code, InputBuffer& buffer, OutputError& error) {
    if (code == DestinationCode::Dde) {
        std::string data;
        if (!m_host.receiveDdeData(data)) return false;
        buffer.append(data);
        // An empty arrival counts as nothing, so the reading loop does not retry at once on it.
        return !data.empty();
    }
    FileObject& file = code == DestinationCode::Port ? m_port : m_importFile;
    std::vector<uint8_t> piece(code == DestinationCode::Port ? kPortReadPiece : kImportReadPiece);
    size_t count = 0;
    if (file.readSome(piece, FileObject::kCurrentPosition, count) != DataFileError::None) {
        error = OutputError::ReadFailed;
        return false;
    }
    buffer.append(std::string_view(reinterpret_cast<const char*>(piece.data()), count));
    // Zero bytes without an error mean that the source has nothing now. The caller tells this from
    // a failed read by the error, which is still None.
    return count > 0;
}

OutputError OutputDestinations::readDestination(DestinationCode code, size_t count, bool allowBreak, bool keepPosition,
                                                std::string& out) {
    // A closed source and a code that cannot be read both have no buffer and end with the same
    // error.
    InputBuffer* buffer = inputBufferOf(code);
    if (buffer == nullptr) return OutputError::OutOfMemory;
    const bool isImport = code == DestinationCode::ImportFile;
    out.clear();
    // Each round tries to take from the buffer first and fetches only when that is not enough. A
    // request for 2000 bytes from the port needs at least four fetches, since one brings 512 at
    // most.
    while (true) {
        if (buffer->endReached()) return OutputError::EndOfData;
        if (buffer->take(count, keepPosition, isImport, out) == InputBuffer::Take::Taken) return OutputError::None;
        // The take itself can reach the end when byte 26 is the next unread byte; without this
        // second check the loop would fetch data lying behind it.
        if (buffer->endReached()) return OutputError::EndOfData;
        OutputError error = OutputError::None;
        if (fetchInput(code, *buffer, error)) continue;
        if (error != OutputError::None) return error;
        // The file is exhausted, so what remains is given even if it is shorter than asked: with
        // 30 bytes left, a request for 100 returns 30. The read after that gives EndOfData.
        if (isImport) {
            // A last line read with `keepPosition` stays there for the next read.
            if (buffer->takeRest(keepPosition, out)) return OutputError::None;
            buffer->markEnd();
            return OutputError::EndOfData;
        }
        // An unfinished DDE line is dropped when nothing more is waiting, while an unfinished port
        // line stays for the next read.
        if (code == DestinationCode::Dde) buffer->clear();
        if (!allowBreak) return OutputError::EndOfData;
        // The break check comes before each pause of 20 milliseconds, so waiting for input can be
        // ended without data arriving.
        if (m_host.checkUserBreak()) return OutputError::UserBreak;
        std::this_thread::sleep_for(kPortPollPause);
    }
}

}  // namespace pardo
