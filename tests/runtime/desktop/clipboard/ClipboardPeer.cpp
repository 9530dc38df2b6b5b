// clipboard_peer put KIND FILE: puts the file's bytes on the clipboard as that kind, says "ready" and keeps them
//                                there until SIGTERM.
// clipboard_peer get KIND FILE: writes what the clipboard holds of that kind into the file; exit code 1 for nothing.

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/File.h"
#include "platform/desktop/Display.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"

namespace {

volatile std::sig_atomic_t g_ending = 0;

void onTerm(int /*signal*/) {
    g_ending = 1;
    platform::desktop::Pump::wake();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || !platform::desktop::Display::open("clipboard_peer", "xcb")) return 2;
    const std::string mode = argv[1];
    const int kind = std::stoi(argv[2]);
    pardo::RuntimeClipboard clipboard;
    if (mode == "get") {
        const auto bytes = clipboard.getFromClipboard(kind);
        if (!bytes) return 1;
        platform::replaceFile(argv[3], std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        return 0;
    }
    const std::string content = platform::readFile(argv[3]);
    clipboard.openClipboardForWrite();
    if (clipboard.putOnClipboard(kind, pardo::asBytes(content)) != 0) return 3;
    clipboard.closeClipboard();
    std::signal(SIGTERM, onTerm);
    std::printf("ready\n");
    std::fflush(stdout);
    while (!g_ending) platform::desktop::Pump::waitForInput(std::chrono::milliseconds(200));
    return 0;
}
