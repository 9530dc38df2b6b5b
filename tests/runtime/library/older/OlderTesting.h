#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/File.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/LibraryHost.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/older/OlderConversion.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"

namespace pardo {

/// Converts what the library file does not open, as the runtime's host does.
class ConvertingHost : public LibraryHost {
public:
    DataFileError convertOlderLibrary(LibraryFile& library, std::string_view name, const Folder& folder,
                                      const LibraryOpenOptions& options) override {
        return pardo::convertOlderLibrary(library, name, folder, options);
    }
};

/// Writes an older library into the test's file, which a library file then opens and converts.
class OlderLibraries : public test::DataFileTest {
protected:
    void writeFile(const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string fileBytes() const { return platform::readFile(path); }
    size_t filesInFolder() const {
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()));
    }

    DataFileServer server;
    DataClient& client = server.connect();
    ConvertingHost converting;
    Service<LibraryHost>::Scope installed{converting};
};

}  // namespace pardo
