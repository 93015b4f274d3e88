// The real home page over a copy of a small demo account set, the suite's SQL service answering
// from it: for tests that need the page's board and analyses to find their data.
#pragma once

#include "homepagefixture.h"

#include "../suite/standins/standinfixture.h"
#include "platform/com/componentregistry.h"

#include <QFile>

namespace qv::test {

// The small demo account set the stand-ins' tests use, one per test process.
inline QString demoTemplate()
{
    return StandinFixture::templatePath();
}

// The real page over a copy of the demo set, the suite's SQL service answering from it.
class DemoPageFixture : public HomePageFixture
{
public:
    DemoPageFixture()
    {
        acctPath = dir.filePath(QStringLiteral("demo.db"));
        QFile::copy(demoTemplate(), acctPath);
        QFile::setPermissions(acctPath, QFile::ReadOwner | QFile::WriteOwner);
        publishSession(QStringLiteral("ConnectString={Provider=SQLite;Data Source=%1;Initial Catalog=demo};"
                                      "UserName=管理员;UserID=1;AcctType=1;SetupType=0;SubID=super;UUID=u1;")
                           .arg(acctPath));
        // The suite's own SQL service and connection answer from the demo set, not the fakes.
        platform::ComponentRegistry::instance().unregisterFactory(QStringLiteral("QAVMReport.ClsReport"));
        platform::ComponentRegistry::instance().unregisterFactory(QStringLiteral("QAVConnection.AppConnection"));
    }
};

} // namespace qv::test
