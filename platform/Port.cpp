#include "platform/Port.h"

#include <sys/file.h>
#include <termios.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "platform/Ascii.h"

namespace platform {
namespace {

constexpr std::pair<std::string_view, std::string_view> kNumberedPorts[] = {{"COM", "/dev/ttyS"}, {"LPT", "/dev/lp"}};

constexpr std::pair<uint32_t, speed_t> kSpeeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

constexpr int kFewestDataBits = 5;
constexpr tcflag_t kDataBits[] = {CS5, CS6, CS7, CS8};
/// In the order of SerialSettings::Parity.
constexpr tcflag_t kParities[] = {0, PARENB | PARODD, PARENB, PARENB | CMSPAR | PARODD, PARENB | CMSPAR};
constexpr cc_t kXon = 17;
constexpr cc_t kXoff = 19;

[[noreturn]] void refuse(std::errc reason, const std::filesystem::path& port) {
    throw std::system_error(std::make_error_code(reason), port.native());
}

std::filesystem::path pathOfPort(std::string_view name) {
    const std::string upper = ascii::upper(name.ends_with(':') ? name.substr(0, name.size() - 1) : name);
    for (const auto& [kind, device] : kNumberedPorts) {
        if (upper.size() == kind.size() + 1 && upper.starts_with(kind) && upper.back() >= '1' && upper.back() <= '9') {
            return std::string(device) + static_cast<char>(upper.back() - 1);
        }
    }
    return name;
}

termios rawLineOf(const File& port) {
    termios line{};
    if (::tcgetattr(port.descriptor(), &line) != 0) throwLastError(port.path().native());
    ::cfmakeraw(&line);
    line.c_cflag |= CLOCAL | CREAD;
    line.c_cc[VMIN] = line.c_cc[VTIME] = 0;
    return line;
}

void setLine(File& port, const termios& line) {
    if (::tcsetattr(port.descriptor(), TCSANOW, &line) != 0) throwLastError(port.path().native());
}

}  // namespace

File openPortAlone(std::string_view name) {
    const std::filesystem::path path = pathOfPort(name);
    if (!std::filesystem::is_character_file(path)) refuse(std::errc::no_such_device, path);
    File port = File::openPort(path);
    if (::flock(port.descriptor(), LOCK_EX | LOCK_NB) != 0) refuse(std::errc::device_or_resource_busy, path);
    if (isSerialPort(port)) setLine(port, rawLineOf(port));
    return port;
}

bool isSerialPort(const File& port) {
    return ::isatty(port.descriptor()) == 1;
}

void purgeSerialPort(File& port) {
    if (isSerialPort(port)) (void)::tcflush(port.descriptor(), TCIOFLUSH);
}

void configureSerialPort(File& port, const SerialSettings& settings) {
    const auto* speed = std::ranges::find(kSpeeds, settings.baudRate, &std::pair<uint32_t, speed_t>::first);
    const auto size = static_cast<size_t>(settings.dataBits - kFewestDataBits);
    if (speed == std::end(kSpeeds) || size >= std::size(kDataBits)) refuse(std::errc::invalid_argument, port.path());

    termios line = rawLineOf(port);
    ::cfsetspeed(&line, speed->second);
    line.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    line.c_cflag |= kDataBits[size] | kParities[static_cast<size_t>(settings.parity)];
    if (settings.twoStopBits) line.c_cflag |= CSTOPB;
    if (settings.hardwareHandshake) line.c_cflag |= CRTSCTS;
    line.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (settings.xonXoff) line.c_iflag |= IXON | IXOFF;
    line.c_cc[VSTART] = kXon;
    line.c_cc[VSTOP] = kXoff;
    setLine(port, line);
}

}  // namespace platform
