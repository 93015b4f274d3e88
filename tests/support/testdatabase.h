// Databases for tests that run on both engines: SQLite files and the private PostgreSQL server that
// ./test starts (found through the environment variable QV_TEST_PG, an ADO-style connection string
// to the server's maintenance database).
//
// A test runs on both engines through a data-driven "engine" column:
//
//     void tst_x::thing_data() { qv::test::addEngineRows(); }         // or, crossed with cases:
//     for (const QString &engine : qv::test::engines())
//         QTest::newRow(qPrintable(engine + ": empty")) << engine << ...;
//
//     void tst_x::thing()
//     {
//         QFETCH(QString, engine);
//         QV_TEST_DATABASE(db, engine);   // QSKIPs the PostgreSQL rows when there is no server
//         Connection c; c.open(db.connectionString());
//         ...
//     }
//
// Or, for a whole test program, every test once per engine:
//
//     void tst_x::initTestCase_data() { qv::test::addEngineRows(); }
//     void tst_x::init()
//     {
//         if (const QString why = qv::test::beginEngineRow(); !why.isEmpty())
//             QSKIP(qPrintable(why));
//     }
//
// and fixtures take qv::test::currentEngine() as the engine of the running row.
//
// Each TestDatabase is a fresh, uniquely named database (a file in its own temporary folder, or a
// database made with CREATE DATABASE on the server), empty or a copy of another TestDatabase (a
// fixture built once and copied for every test), removed again when it goes out of scope.
// A server that is named but cannot be reached fails the test: only a missing QV_TEST_PG skips.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace qv::test {

inline const QString kSqlite = QStringLiteral("sqlite");
inline const QString kPostgres = QStringLiteral("postgresql");

// The engines, in the order their rows are added: "sqlite", "postgresql".
QStringList engines();

// Adds the QString column "engine" and one row per engine, named by the engine.
void addEngineRows();

// The server's connection string from QV_TEST_PG; empty when there is no test server.
QString serverConnectionString();

// Why tests cannot run on the engine here (no test server); empty when they can.
QString unavailableReason(const QString &engine);

// In init() of a program whose tests all run once per engine (global rows from addEngineRows):
// takes the running row's engine as currentEngine() and returns why the row cannot run here
// (empty when it can).
QString beginEngineRow();

// The engine that beginEngineRow took last; "sqlite" before any.
QString currentEngine();

class TestDatabase
{
public:
    // A fresh database on the engine: empty, or a copy of `original` (of the same engine, which no
    // connection may hold open meanwhile).
    explicit TestDatabase(const QString &engine, const TestDatabase *original = nullptr);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QString engine() const { return m_engine; }
    bool isPostgres() const { return m_engine == kPostgres; }
    // False when the engine's database could not be had; skipReason() or error() says why.
    bool isAvailable() const { return !m_connectionString.isEmpty(); }
    bool shouldSkip() const { return !m_skipReason.isEmpty(); }
    QString skipReason() const { return m_skipReason; }
    QString error() const { return m_error; }

    // "Provider=SQLite;Data Source=<file>" or "Provider=PostgreSQL;Host=...;Database=<fresh name>;...".
    QString connectionString() const { return m_connectionString; }
    // A path in the database's temporary folder (SQLite only), e.g. for the local data file beside it.
    QString filePath(const QString &fileName) const;

private:
    void makeOnServer(const QString &templateName);

    QString m_engine;
    QString m_connectionString;
    QString m_databaseName;   // on the server
    QString m_skipReason;
    QString m_error;
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace qv::test

// Declares `var` as a fresh TestDatabase on `engine`; skips the test when the engine has no test
// server, fails it when the database could not be made.
#define QV_TEST_DATABASE(var, engine)                                                                \
    qv::test::TestDatabase var(engine);                                                             \
    do {                                                                                            \
        if (var.shouldSkip())                                                                       \
            QSKIP(qPrintable(var.skipReason()));                                                    \
        if (!var.isAvailable())                                                                     \
            QFAIL(qPrintable(var.error()));                                                         \
    } while (false)
