/*
 * Builds a database cluster in a temporary folder, runs its server as a child process and talks to
 * it through psql. The constructor lets initdb finish before start() launches postgres on the same
 * data folder, and both command lines come from serverCommand(). runClient() serves start() as the
 * test of readiness and query() as the way to an answer. m_server holds a value from start() until
 * stop(), while folder and port outlast it, so the two can alternate.
 */
#include "tests/support/PostgresServer.h"

#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>

#include "tests/support/DataSources.h"

namespace test {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

/// Debian keeps the programs off the PATH, in a folder for each version.
std::string programPath(const std::string& name) {
    // With an error code a missing folder gives an empty loop instead of an exception, and the
    // bare name below is left to the PATH.
    std::error_code noSuchFolder;
    for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql", noSuchFolder)) {
        if (const auto path = version.path() / "bin" / name; std::filesystem::exists(path)) return path;
    }
    return name;
}

/// The account to change to, as the server refuses to run as root; null when there is no need.
const passwd* unprivilegedAccount() {
    // The entry lies in static storage of the C library, so callers use it at once and do not keep
    // it.
    return ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
}

}  // namespace

PostgresServer::PostgresServer() {
    createCluster();
    start();
}

PostgresServer::~PostgresServer() {
    stop();
}

// setpriv replaces itself with the program, so the process that Subprocess signals is the server
// itself.
Command PostgresServer::serverCommand(const std::string& program, const std::vector<std::string>& arguments) const {
    // A change of user cancels the signal that comes with the parent's death, so setpriv asks for it again.
    std::vector<std::string> words = {"setpriv", "--pdeathsig=QUIT"};
    if (const passwd* account = unprivilegedAccount()) {
        words.insert(words.end(), {"--reuid=" + std::to_string(account->pw_uid),
                                   "--regid=" + std::to_string(account->pw_gid), "--clear-groups"});
    }
    words.insert(words.end(), {programPath(program), "-D", m_folder / "data"});
    words.insert(words.end(), arguments.begin(), arguments.end());
    // initdb takes the cluster's locale from the environment, so C makes sorting and messages
    // independent of the machine.
    return {words, {{"LC_ALL", "C"}}, m_folder.path()};
}

void PostgresServer::createCluster() {
    const auto passwordFile = m_folder / "password";
    writeFile(passwordFile, kPassword);
    if (const passwd* account = unprivilegedAccount()) {
        // The account needs the folder to create "data" in it, and the file to read the password.
        for (const auto& path : {m_folder.path(), passwordFile}) {
            if (::chown(path.c_str(), account->pw_uid, account->pw_gid) == -1) platform::throwLastError("chown");
        }
    }
    const Outcome outcome = run(serverCommand("initdb", {"--username", kUser, "--pwfile", passwordFile,
                                                         "--auth=scram-sha-256", "--encoding=UTF8", "--no-sync"}));
    if (outcome.exitCode != 0) throw std::runtime_error("initdb failed: " + outcome.errors);
}

void PostgresServer::start() {
    // The empty -k turns off the Unix socket, leaving TCP alone, and -F skips flushing to disk.
    m_server.emplace(serverCommand("postgres", {"-h", kLoopback, "-p", std::to_string(m_port), "-k", "", "-F"}));
    // An open port is not enough, as a starting server still turns sessions away. The cheap port
    // test comes first, so that psql is not launched at every poll.
    const bool settled = eventually(
        [this] { return !m_server->isRunning() || (isListening(m_port) && runClient("SELECT 1").exitCode == 0); });
    // The wait also ends when the server dies, so that case is told apart here.
    if (!settled || !m_server->isRunning()) throw std::runtime_error("PostgreSQL did not start: " + m_server->errors());
}

void PostgresServer::stop() {
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (!m_server) return;
    m_server->signal(SIGINT);
    (void)eventually([this] { return !m_server->isRunning(); });  // one that hangs is killed next
    m_server.reset();
}

void PostgresServer::addDataSource(const std::string& name, std::map<std::string, std::string> keywords) const {
    // insert() keeps keys that are already there, so a caller's own "Database" wins over
    // kDatabase.
    keywords.insert({{"Driver", kPostgresDriver},
                     {"Servername", kLoopback},
                     {"Port", std::to_string(m_port)},
                     {"Database", kDatabase}});
    test::addDataSource(name, keywords);
}

Outcome PostgresServer::runClient(const std::string& sql) const {
    return run({{programPath("psql"), "--no-psqlrc", "--quiet", "--no-align", "--tuples-only", "--host", kLoopback,
                 "--port", std::to_string(m_port), "--username", kUser, "--dbname", kDatabase, "--command", sql},
                {{"PGPASSWORD", kPassword}, {"PGCLIENTENCODING", "UTF8"}}});
}

std::string PostgresServer::query(const std::string& sql) const {
    const Outcome outcome = runClient(sql);
    if (outcome.exitCode != 0) throw std::runtime_error("psql failed: " + outcome.errors);
    return outcome.output;
}

}  // namespace test
