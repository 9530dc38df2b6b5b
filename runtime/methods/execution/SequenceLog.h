#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pardo {

/// A ring file of the lines that methods execute while logging is on: "SEQLOG" n ".TXT" in the current directory,
/// the first number not taken, chosen at the first write of a run. It holds kRecords records of kRecordBytes each,
/// the line's serial number in eight characters, its description and CR LF; after the last slot it starts again at
/// the first. Any failure switches logging off for the rest of the run, after one alert.
class SequenceLog {
public:
    static constexpr int kRecords = 501;
    static constexpr size_t kRecordBytes = 200;
    static constexpr size_t kSerialWidth = 8;
    /// With this many files present the next one is made, and logging stops without a word.
    static constexpr int kLastFileNumber = 998;

    void write(std::string_view description);
    const std::filesystem::path& file() const { return m_file; }
    bool disabled() const { return m_disabled; }

private:
    bool chooseFile();
    std::string record(std::string_view description) const;

    std::filesystem::path m_file;
    bool m_firstWrite = true;
    bool m_disabled = false;
    int m_slot = 0;
    uint32_t m_serial = 0;
};

SequenceLog& sequenceLog();

/// Writes a line's description to the run's sequence log.
inline void writeSequenceLog(std::string_view description) {
    sequenceLog().write(description);
}

}  // namespace pardo
