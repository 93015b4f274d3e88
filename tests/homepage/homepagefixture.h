// A console with the real home page over small SQLite files: an account set with the suite's report
// definitions, a local data file with element rows, and fakes for the report-list component, the
// functions the page launches and the report import.
// Its meta-object code compiles in homepagefixture.cpp.
#pragma once

#include "../framework/consolefixture.h"

#include "framework/connections.h"
#include "homepage/dlgdataflow.h"
#include "platform/data/connection.h"

#include <QMdiArea>
#include <QFile>
#include <QTemporaryDir>

namespace qv::test {

// What the fake report-list component answers: rows of FFuncName, FDetailFuncID, FClassName,
// FSubFuncID, FClassParam, FFuncType.
struct ReportLists
{
    QList<QVariantList> standard;
    QList<QVariantList> owners;
    bool ownersFail = false;
    bool standardMissing = false;
};
inline ReportLists &reportLists()
{
    static ReportLists lists;
    return lists;
}

class FakeReportRetriever : public QObject
{
    Q_OBJECT
public:
    static QStringList columns()
    {
        return {"FFuncName", "FDetailFuncID", "FClassName", "FSubFuncID", "FClassParam", "FFuncType"};
    }
    Q_INVOKABLE QObject *GetRptRS(const QString &)
    {
        return reportLists().standardMissing ? nullptr : make(reportLists().standard);
    }
    Q_INVOKABLE QObject *GetRptRS_Zolt(const QString &)
    {
        if (reportLists().ownersFail)
            platform::raiseError(5, "QAVRptSrvDv.SrvRptRetrieve", "no list");
        return make(reportLists().owners);
    }

private:
    static QObject *make(const QList<QVariantList> &rows)
    {
        auto *rs = new platform::Recordset;
        rs->setRows(columns(), rows);
        return rs;
    }
};

// A report component opened by a launch tag: records its dictionary.
class FakeReport : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool UsedInZoltRpt READ used WRITE setUsed)
public:
    bool used() const { return m_used; }
    void setUsed(bool used) { m_used = used; }
    Q_INVOKABLE void loadAPPfunc(QVariant &params)
    {
        auto *dict = qobject_cast<platform::Dictionary *>(platform::variantObject(params));
        QStringList pairs;
        for (const QString &key : dict->keys())
            pairs << key + "=" + dict->value(key, QVariant()).toString();
        events() << QStringLiteral("loadAPPfunc used=%1 %2").arg(m_used).arg(pairs.join(","));
    }

private:
    bool m_used = false;
};

// A function component started by the automation service: records the launch dictionary.
class FakeElementFunction : public QObject, public platform::IBizConsole
{
    Q_OBJECT
    Q_INTERFACES(qv::platform::IBizConsole)
public:
    QString SubSystemName() override { return QStringLiteral("cg"); }
    QString PeriodCaption() override { return QString(); }
    void RunFunction(platform::Dictionary *params, QObject *) override
    {
        QStringList pairs;
        for (const QString &key : params->keys())
            pairs << key + "=" + params->value(key, QVariant()).toString();
        events() << "RunFunction " + pairs.join(",");
    }
    void InitSubSystem() override {}
};

// The edition's login: the re-login of a refresh is cancelled, the console goes on as it was.
class FakeLogin : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QVariant Login(const QString &, const QString &, QVariant &)
    {
        events() << "Login";
        return 0;
    }
};

struct ImportScript
{
    bool hasChanged = false;
};
inline ImportScript &importScript()
{
    static ImportScript script;
    return script;
}

class FakeImporter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Version READ version WRITE setVersion)
    Q_PROPERTY(bool HasChanged READ hasChanged)
public:
    int version() const { return m_version; }
    void setVersion(int v) { m_version = v; }
    bool hasChanged() const { return importScript().hasChanged; }
    // The program directory may be left out, as the real component allows (the main window's
    // own import command passes only the login).
    Q_INVOKABLE void Import(const QString &, const QString &dir = QString())
    {
        events() << QStringLiteral("Import version=%1 dir=%2").arg(m_version).arg(!dir.isEmpty());
    }

private:
    int m_version = 0;
};

class HomePageFixture : public ConsoleFixture
{
public:
    HomePageFixture()
    {
        reportLists() = ReportLists();
        importScript() = ImportScript();
        acctPath = dir.filePath("acct.db");
        localPath = dir.filePath("QAV_Zolt.dat");
        exec(acctPath, {"CREATE TABLE t_Rpt_Content (FRptID INTEGER NOT NULL PRIMARY KEY, FRptName TEXT NOT NULL,"
                        " FRptName_Cht TEXT NOT NULL DEFAULT '', FRptName_EN TEXT NOT NULL DEFAULT '',"
                        " FSysName TEXT NOT NULL, FYear INTEGER, FPeriod INTEGER, FOwner INTEGER NOT NULL,"
                        " FRptType INTEGER NOT NULL, FRptData BLOB, FPrinterBuf BLOB, FLastOperator INTEGER,"
                        " FLastDate TEXT, F500 INTEGER NOT NULL DEFAULT 0, F1001 INTEGER NOT NULL DEFAULT 0,"
                        " FVisibleInList TEXT DEFAULT '1')"});
        exec(localPath, {"CREATE TABLE ElementPosition (FAppType INTEGER, FQAVSubID INTEGER, FQAVIndex INTEGER,"
                         " FQAVCaption TEXT, FDetailFuncType INTEGER, FisShow TEXT, Forder INTEGER,"
                         " FDetailFuncID INTEGER, FClassName TEXT, FClassParam TEXT, FSubFuncID TEXT)"});
        publishSession(QStringLiteral("ConnectString={Provider=SQLite;Data Source=%1;Initial Catalog=acct};"
                                      "UserName=管理员;UserID=1;AcctType=1;SetupType=0;SubID=super;UUID=u1;")
                           .arg(acctPath));
        fakes.add("QAVRptSrvDv.SrvRptRetrieve", [] { return new FakeReportRetriever; });
        fakes.add("Fake.Report", [] { return new FakeReport; });
        fakes.add("Fake.Element", [] { return new FakeElementFunction; });
        fakes.add("QavUJReportInOrOut.clsMain", [] { return new FakeImporter; });
        fakes.add("QAVZOLTLogin.clsLogin", [] { return new FakeLogin; });
        homepage::registerHomePage();
    }
    ~HomePageFixture() { framework::gConnLocal.reset(); }

    static void exec(const QString &path, const QStringList &statements)
    {
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.close();
        platform::Connection connection;
        connection.open(QStringLiteral("Provider=SQLite;Data Source=") + path);
        for (const QString &sql : statements)
            connection.execute(sql);
        connection.close();
    }
    void acct(const QStringList &statements) const { exec(acctPath, statements); }
    void local(const QStringList &statements) const { exec(localPath, statements); }

    // An element row: key, caption, kind (1 master data, 3 common report), shown, order.
    void addElement(int app, int sub, int index, const QString &caption, int kind, bool shown = true, int order = 0,
                    const QString &progId = QStringLiteral("Fake.Element"))
    {
        local({QStringLiteral("INSERT INTO ElementPosition VALUES (%1,%2,%3,'%4',%5,'%6',%7,%8,'%9','p%8','s%8')")
                   .arg(app)
                   .arg(sub)
                   .arg(index)
                   .arg(caption)
                   .arg(kind)
                   .arg(shown ? "1" : "0")
                   .arg(order)
                   .arg(100 + index)
                   .arg(progId)});
    }
    void addSuiteReport(int id, const QString &name, int type = 1, const QString &visible = QStringLiteral("1"))
    {
        acct({QStringLiteral("INSERT INTO t_Rpt_Content (FRptID,FRptName,FSysName,FOwner,FRptType,FVisibleInList) "
                             "VALUES (%1,'%2','gl',0,%3,'%4')")
                  .arg(id)
                  .arg(name)
                  .arg(type)
                  .arg(visible)});
    }

    // Opens the local data file as the start-up does.
    void openLocal()
    {
        framework::gConnLocal = std::make_shared<platform::Connection>();
        framework::gConnLocal->open(QStringLiteral("Provider=SQLite;Data Source=") + localPath);
    }

    // The main window with the real page shown maximised and built.
    homepage::dlgDataFlow *showPage()
    {
        framework::MDIMain *main = showMain();
        auto *page = qobject_cast<homepage::dlgDataFlow *>(main->homePage());
        (void)QTest::qWaitFor([] { return framework::gHomePageReady; });
        return page;
    }

    QTemporaryDir dir;
    QString acctPath;
    QString localPath;
};

// Counts events of one type that reach a widget.
class EventCounter : public QObject
{
public:
    EventCounter(QWidget *w, QEvent::Type type) : m_widget(w), m_type(type) { w->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == m_type) {
            ++count;
            if (m_type == QEvent::CursorChange)
                shapes << m_widget->cursor().shape();
        }
        return false;
    }
    int count = 0;
    QList<Qt::CursorShape> shapes;

private:
    QWidget *m_widget;
    QEvent::Type m_type;
};

// A click near a widget's top left corner, inside any frame or label margin.
inline void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
}

} // namespace qv::test
