/*
 * Keeps a fixed-size log file as a ring: each write fills the current slot and moves on, so that
 * the oldest record is overwritten once the ring is full. The first write picks and creates the
 * file, and each record is then written through a newly opened stream.
 */
#include "runtime/methods/execution/SequenceLog.h"

#include <fmt/format.h>

#include <fstream>

#include "runtime/shell/app/Alerts.h"

namespace pardo {

namespace {

constexpr std::string_view kLogFileNotice = "Please note that your log file for this session is :  ";
constexpr std::string_view kCannotOpen = "Can not open log file";
constexpr std::string_view kLineEnd = "\r\n";

void tell(std::string_view text) {
    showAlert({}, 0, text);
}

}  // namespace

bool SequenceLog::chooseFile() {
    namespace fs = std::filesystem;
    for (int n = 0;; ++n) {
        const fs::path candidate = fmt::format("SEQLOG{}.TXT", n);
        std::error_code error;
        if (fs::exists(candidate, error)) continue;
        std::ofstream made(candidate, std::ios::binary);
        if (n == kLastFileNumber) return false;
        if (!made) continue;
        m_file = candidate;
        tell(fmt::format("{}{}", kLogFileNotice, candidate.string()));
        return true;
    }
}

std::string SequenceLog::record(std::string_view description) const {
    std::string serial = std::to_string(m_serial);
    serial.resize(kSerialWidth, ' ');
    std::string text = serial + std::string(description);
    // Pads a short description and cuts a long one: of 200 bytes, 8 go to the serial and 2 to the
    // line end, so 190 are left for the text. Equal lengths let write() find a slot by
    // multiplication.
    text.resize(kRecordBytes - kLineEnd.size(), ' ');
    return text + std::string(kLineEnd);
}

void SequenceLog::write(std::string_view description) {
    if (m_disabled) return;
    if (std::exchange(m_firstWrite, false) && !chooseFile()) {
        m_disabled = true;
        return;
    }
    // Opening for input as well as output keeps the records already there; output alone would
    // empty the file.
    std::fstream file(m_file, std::ios::binary | std::ios::in | std::ios::out);
    if (!file) {
        m_disabled = true;
        tell(kCannotOpen);
        return;
    }
    file.seekp(static_cast<std::streamoff>(kRecordBytes) * m_slot);
    const std::string text = record(description);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    m_slot = (m_slot + 1) % kRecords;
    ++m_serial;
}

SequenceLog& sequenceLog() {
    static SequenceLog log;
    return log;
}

}  // namespace pardo
