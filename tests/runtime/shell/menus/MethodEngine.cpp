#include "MethodEngine.h"

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/LoadedMethod.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "tests/support/LibraryText.h"

namespace test {

using namespace pardo;

struct MethodEngine::Services {
    MethodEngineServices compiler{dataClient()};
    MethodExecutionServices execution;
};

MethodEngine::MethodEngine() : m_services(std::make_unique<Services>()) {}

MethodEngine::~MethodEngine() {
    discardAllLoadedMethods();
}

void writeLibrary(const std::string& path, std::string_view text) {
    LibraryFile file(dataClient());
    ASSERT_EQ(file.open(path, {}, {.create = true}), DataFileError::None);
    buildLibraryText(file, std::string(text));
    (void)file.close();
}

}  // namespace test
