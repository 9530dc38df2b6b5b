/*
 * Drives a serial port through a pseudo-terminal: SetUp opens the device end, then the port by its
 * name. The tests send bytes both ways and read the line settings back from the system.
 */
#include "runtime/datafiles/ports/PortDevice.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Descriptor.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/Streams.h"

namespace pardo {
namespace {

using enum DataFileError;

/// A pseudo-terminal stands in for the port; the test is the device at its other end.
class Ports : public test::DataFileTest {
protected:
    void SetUp() override {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test process. The
        // other end cannot be opened until unlockpt has run.
        device.reset(::posix_openpt(O_RDWR | O_NOCTTY));
        ASSERT_EQ(::unlockpt(device.get()), 0);
        name = ::ptsname(device.get());
        ASSERT_EQ(openDevice(port, name), None);
    }

    termios line() {
        termios settings{};
        ::tcgetattr(port.platformFile().descriptor(), &settings);
        return settings;
    }

    platform::Descriptor device;
    std::string name;
    FileObject port;
};

TEST_F(Ports, PassBytesUnchangedAndAreNotShared) {
    EXPECT_EQ(port.getName(true), name);
    // A terminal in its usual mode would turn "\n" into "\r\n" on the way out and "\r" into "\n"
    // on the way in.
    EXPECT_EQ(port.write(asBytes(std::string_view("a\nb")), 0), None);
    EXPECT_EQ(test::receive(device.get(), 3), "a\nb");
    std::array<uint8_t, 3> bytes{};
    // Starts at 1, so the 0 below must come from readSome, which returns without waiting when
    // nothing has arrived.
    size_t count = 1;
    EXPECT_EQ(port.readSome(bytes, 0, count), None);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(::write(device.get(), "x\ry", 3), 3);
    EXPECT_EQ(port.read(bytes, 0), None);
    EXPECT_EQ(asText(bytes), "x\ry");

    FileObject second;
    EXPECT_EQ(openDevice(second, name), PortInUse);
    EXPECT_EQ(openDevice(second, path.native()), NoSuchPort);
    EXPECT_EQ(configureDevice(second, {}, ""), FileNotOpen);
    // Closing the first object frees the port for the second.
    port.close();
    EXPECT_EQ(openDevice(second, name), None);
}

TEST_F(Ports, TakeTheirSettingsFromATextOrARecord) {
    // Spaces around a setting are ignored, and a last value of 0 gives 6 lines per inch.
    EXPECT_EQ(configureDevice(port, {}, "19200,n,8,2, h ,120,0"), None);
    termios settings = line();
    EXPECT_EQ(::cfgetospeed(&settings), B19200);
    EXPECT_EQ(settings.c_cflag & (CSTOPB | CRTSCTS), CSTOPB | CRTSCTS);
    EXPECT_EQ(portDensity().portCharactersPerInch, 120);
    EXPECT_EQ(portDensity().portLinesPerInch, 6);

    // With an empty text the record's settings apply.
    EXPECT_EQ(configureDevice(port, {.baudRate = 300, .xonXoff = true}, ""), None);
    for (const char* text : {"9600,n,8,1,x,256", "9600,n,8,1,x,10,ten"})
        EXPECT_EQ(configureDevice(port, {}, text), BadPortSetting);
    for (const char* text : {"9601", "9600,q", "9600,n,9", "9600,n,8,3"})
        EXPECT_EQ(configureDevice(port, {}, text), Declined);
    // The line still has 300 baud, so none of the refused texts took effect, not even those
    // beginning with a valid 9600.
    settings = line();
    EXPECT_EQ(::cfgetospeed(&settings), B300);
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF), IXON | IXOFF);
    EXPECT_EQ(settings.c_cflag & CRTSCTS, 0);
}

}  // namespace
}  // namespace pardo
