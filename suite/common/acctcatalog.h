// The suite's account-set catalogue, QAVCOM/AcctCatalog.json under the suite directory: every
// account set the login components offer, with its id, name and connection string. The demo
// builder registers its set here; the login and account-name stand-ins read it.
//
// File format (UTF-8 JSON):
//   { "accountSets": [ { "id": 1, "name": "曜岚商贸演示账套",
//                        "connectionString": "Provider=SQLite;Data Source=/abs/demo.db;Initial Catalog=demo" } ] }
// Other keys, of the file or of an entry, are kept as they are when an entry is registered.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qv::suite {

struct AcctCatalogEntry
{
    int id = 0;                 // > 0, unique in the catalogue
    QString name;               // shown to the user, e.g. "曜岚商贸演示账套"
    QString connectionString;   // ADO-style connection string of the account-set database

    bool operator==(const AcctCatalogEntry &) const = default;
};

class AcctCatalog
{
public:
    // <suiteDir>/QAVCOM/AcctCatalog.json
    static QString pathInSuite(const QString &suiteDir);

    // The entries in file order; a missing file is an empty catalogue. ComError for a file that
    // cannot be read, is not such a JSON document, or holds a bad or duplicate entry.
    static QList<AcctCatalogEntry> load(const QString &path);
    static std::optional<AcctCatalogEntry> find(const QString &path, int id);

    // Adds the entry, or replaces the entry with the same id in place; every other entry stays.
    // Returns false (and leaves the file untouched) when an equal entry is already there.
    // ComError for a bad entry or a catalogue that cannot be read or written; a damaged file is
    // never overwritten.
    static bool registerEntry(const QString &path, const AcctCatalogEntry &entry);

    // "Provider=SQLite;Data Source=<absolute path>;Initial Catalog=<databaseName>".
    // The path may not hold ; = { } " or control characters: the console finds login keys anywhere
    // in the login property string, the connection string included, and reads the string up to
    // the first "}". The database name is letters, digits and "_" only (it also names a file).
    static QString sqliteConnectionString(const QString &dbPath, const QString &databaseName);
};

} // namespace qv::suite
