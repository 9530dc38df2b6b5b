#include "tests/support/DataSources.h"

#include <fmt/format.h>

#include "platform/Environment.h"
#include "tests/support/Files.h"

namespace test {
namespace {

class PrivateConfiguration {
public:
    PrivateConfiguration() {
        writeFile(m_folder / "odbcinst.ini", fmt::format("[{}]\nDriver=psqlodbcw.so\n[{}]\nDriver=libsqlite3odbc.so\n",
                                                         kPostgresDriver, kSqliteDriver));
        platform::setEnvironmentVariable("ODBCSYSINI", m_folder.path().string());
        platform::setEnvironmentVariable("ODBCINI", sourcesFile().string());
    }

    void add(const std::string& section) {
        m_sources += section;
        writeFile(sourcesFile(), m_sources);
    }

private:
    std::filesystem::path sourcesFile() const { return m_folder / "sources.ini"; }

    TempDir m_folder;
    std::string m_sources;
};

}  // namespace

void addDataSource(const std::string& name, const std::map<std::string, std::string>& keywords) {
    static PrivateConfiguration configuration;
    std::string section = fmt::format("[{}]\n", name);
    for (const auto& [keyword, value] : keywords) section += fmt::format("{}={}\n", keyword, value);
    configuration.add(section);
}

}  // namespace test
