// The login property string and its readers: the connection string in braces, the pairs after it,
// any key's value and the split items.
#include "framework/propsstring.h"
#include "fuzzinput.h"

using namespace qv::framework;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString key, text;
    qv::fuzz::splitAtNul(data, size, key, text);
    if (text.isNull())
        text = key;
    for (int part = -1; part <= 3; ++part)
        ParsePropsString(text, part);
    for (const char *name : {"ConnectString", "UserName", "UserID", "AcctType", "SetupType", "SubID", "UUID",
                             "Initial Catalog"})
        GetPropValue(text, QString::fromLatin1(name), QStringLiteral(";"));
    GetPropValue(text, key, QStringLiteral(";"));
    GetPropValue(text, key, QStringLiteral("}"));
    GetPropValue(text, QStringLiteral("Data Source"), key);
    for (int index = -1; index <= 4; ++index) {
        GetSplitItem(text, QStringLiteral(";"), index);
        GetSplitItem(text, key, index);
    }
    return 0;
}
