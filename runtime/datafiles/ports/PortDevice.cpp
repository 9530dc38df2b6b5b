/*
 * Opens ports as devices and applies a comma-separated settings text to them. configureDevice cuts
 * the text into fields, checks the print densities, sets up the line if the port is serial, and
 * only then publishes the densities in the shared portDensity object. Failures of the platform
 * calls arrive as system errors and leave as data file errors through mapDeviceError.
 */
#include "runtime/datafiles/ports/PortDevice.h"

#include <array>
#include <optional>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/NumberText.h"

namespace pardo {
namespace {

using platform::SerialSettings;

// The order is that of the fields in the settings text.
enum Field { kBaudRate, kParity, kDataBits, kStopBits, kHandshake, kCharactersPerInch, kLinesPerInch, kFieldCount };

/// Those behind the end of the text are absent.
using Fields = std::array<std::optional<std::string>, kFieldCount>;

constexpr uint8_t kDefaultCharactersPerInch = 10;
constexpr uint8_t kDefaultLinesPerInch = 6;
/// In the order of SerialSettings::Parity.
constexpr std::string_view kParityLetters = "NOEMS";

// An absent field leaves the density as it is, 0 selects the standard value, and 1 to 255 are
// taken as given; 256 is refused.
bool readDensity(const std::optional<std::string>& field, uint8_t standard, uint8_t& density) {
    if (!field) return true;
    const std::optional<int32_t> number = textToInt(*field);
    if (!number || *number < 0 || *number > UINT8_MAX) return false;
    density = *number == 0 ? standard : static_cast<uint8_t>(*number);
    return true;
}

/// An empty field keeps its default.
std::optional<SerialSettings> lineSettings(const Fields& fields) {
    const auto text = [&](Field field, const char* standard) {
        // Absent and empty fields are treated alike, so the result is never empty and front()
        // below has a character to read.
        const std::string given = fields[field].value_or("");
        return given.empty() ? standard : given;
    };
    const std::optional<int32_t> baudRate = textToInt(text(kBaudRate, "9600"));
    // Only the first letter counts: "EVEN" is found as E at position 2, which is the parity's enum
    // value.
    const size_t parity = kParityLetters.find(text(kParity, "N").front());
    const std::optional<int32_t> dataBits = textToInt(text(kDataBits, "8"));
    const std::string stopBits = text(kStopBits, "1");
    if (!baudRate || !dataBits || parity == std::string_view::npos) return std::nullopt;
    if (stopBits != "1" && stopBits != "1.5" && stopBits != "2") return std::nullopt;
    return SerialSettings{.baudRate = static_cast<uint32_t>(*baudRate),
                          .parity = static_cast<SerialSettings::Parity>(parity),
                          .dataBits = *dataBits,
                          .twoStopBits = stopBits != "1",
                          .hardwareHandshake = text(kHandshake, "N").starts_with('H'),
                          .xonXoff = text(kHandshake, "N").starts_with('X')};
}

}  // namespace

PortDensity& portDensity() {
    static PortDensity density;
    return density;
}

DataFileError openDevice(FileObject& device, std::string_view portName) {
    device.close();
    // The name is cleared before the attempt, so a failed open leaves no name of an earlier device
    // behind.
    device.setDeviceName({});
    try {
        device.adoptDevice(platform::openPortAlone(portName), portName);
        return DataFileError::None;
    } catch (const std::system_error& error) {
        return mapDeviceError(error.code());
    }
}

DataFileError configureDevice(FileObject& device, const SerialSettings& stored, std::string_view settings) {
    if (!device.isOpen()) return DataFileError::FileNotOpen;
    if (!device.isDevice()) return DataFileError::None;
    Fields fields;
    // Fields beyond the last known one are ignored. "9600,,8" gives an empty parity, while "9600"
    // alone leaves the parity absent.
    for (size_t field = 0; field < fields.size() && !settings.empty(); ++field)
        fields[field] = takeSettingsField(settings);

    // Works on a copy, so a bad second density does not leave the first one changed.
    PortDensity density = portDensity();
    if (!readDensity(fields[kCharactersPerInch], kDefaultCharactersPerInch, density.portCharactersPerInch) ||
        !readDensity(fields[kLinesPerInch], kDefaultLinesPerInch, density.portLinesPerInch)) {
        return DataFileError::BadPortSetting;
    }
    if (platform::isSerialPort(device.platformFile())) {
        // The stored settings apply only when the text is empty. With ",,7" the first field is
        // present though empty, so the line gets 9600 baud, no parity and 7 data bits, with
        // nothing taken from the stored ones.
        const std::optional<SerialSettings> line = fields[kBaudRate] ? lineSettings(fields) : stored;
        if (!line) return DataFileError::Declined;
        try {
            platform::configureSerialPort(device.platformFile(), *line);
        } catch (const std::system_error& error) {
            return mapDeviceError(error.code());
        }
    }
    // Reached only after a serial port has accepted its settings; on an error the shared densities
    // stay as they were.
    portDensity() = density;
    return DataFileError::None;
}

std::string takeSettingsField(std::string_view& settings) {
    const size_t end = settings.find(',');
    std::string field;
    for (const char character : settings.substr(0, end)) {
        // The cast keeps bytes from 0x80 up, which would compare as negative where char is signed.
        // Blanks and control characters go even inside a field.
        if (static_cast<uint8_t>(character) > ' ') field += upperChar(character);
    }
    // Without a comma the whole rest is consumed; adding 1 to npos would wrap to 0, and the same
    // field would be read again.
    settings.remove_prefix(end == std::string_view::npos ? settings.size() : end + 1);
    return field;
}

DataFileError mapDeviceError(std::error_code code) {
    using enum std::errc;
    constexpr std::pair<std::errc, DataFileError> kErrors[] = {
        {no_such_file_or_directory, DataFileError::NoSuchPort},
        {no_such_device, DataFileError::NoSuchPort},
        {no_such_device_or_address, DataFileError::NoSuchPort},
        {permission_denied, DataFileError::PortInUse},
        {device_or_resource_busy, DataFileError::PortInUse},
        {operation_not_permitted, DataFileError::PortAssigned},
        {io_error, DataFileError::PortOpenFailed},
    };
    for (const auto& [cause, error] : kErrors) {
        // Comparing with a std::errc matches by meaning, so a platform's own code is recognised
        // when its category maps it to that condition.
        if (code == cause) return error;
    }
    return DataFileError::Declined;
}

}  // namespace pardo
