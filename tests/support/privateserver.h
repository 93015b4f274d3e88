// A PostgreSQL server of one test's own, for tests that stop and start the server under a running
// connection: the shared test server of QV_TEST_PG serves every test of the run and is never
// stopped. A cluster in a temporary folder, listening on a socket in that folder only; as root,
// initdb and the server run as the package's postgres user, in a folder that user owns.
//
// Tests use it only where QV_TEST_PG is set (./test runs with a server), so that a machine
// without PostgreSQL skips them as it skips every other PostgreSQL case.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace qv::test {

class PrivateServer
{
public:
    // Makes the cluster and starts the server; isRunning() tells whether it came up, error() why not.
    PrivateServer();
    // Stops the server (fast) and removes the cluster.
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    bool isRunning() const { return m_running; }
    QString error() const { return m_error; }

    // Starts the stopped server again on the same cluster (same socket, same data).
    bool start();
    // Stops the server: sessions still open are ended by the server as at a shutdown.
    bool stop();

    // "Provider=PostgreSQL;Host=<socket folder>;Port=...;Database=<database>;User ID=..."
    QString connectionString(const QString &database = QStringLiteral("postgres")) const;

private:
    bool run(const QStringList &command, const QString &what);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_binDir;
    QString m_error;
    bool m_running = false;
};

} // namespace qv::test
