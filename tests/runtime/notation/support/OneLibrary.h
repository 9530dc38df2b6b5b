#pragma once

#include <string>
#include <vector>

#include "runtime/datafiles/context/ApplicationLayer.h"

namespace test {

/// The one library that the application has open, under the name "shop", and its current data file.
class OneLibrary final : public pardo::ApplicationLayer {
public:
    std::vector<pardo::Library*> openLibraries() override {
        return library ? std::vector<pardo::Library*>{library} : std::vector<pardo::Library*>{};
    }
    pardo::Library* defaultLibrary() override { return library; }
    std::string libraryName(const pardo::Library* open) override { return open && open == library ? "shop" : ""; }
    pardo::DataFileHandle* currentDataFile() override { return dataFile; }
    pardo::Library* library = nullptr;
    pardo::DataFileHandle* dataFile = nullptr;
};

}  // namespace test
