// The hand-over command line ("TBXParams=<block>;AlgID=<n>") and the decoded parameter list
// ("Username=...;AcctID=...;Passwd=...;") as the start-up reads them.
#include "framework/handoverline.h"
#include "fuzzinput.h"

using namespace qv::framework;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString line = qv::fuzz::textOf(data, size);
    // Only one quote is stripped at each end, each end on its own: a line with just an opening
    // quote loses only that quote.
    if (line.startsWith(QLatin1Char('"')))
        line.remove(0, 1);
    if (line.endsWith(QLatin1Char('"')))
        line.chop(1);
    const QString block = handoverValue(line, QStringLiteral("TBXParams="));
    const QString alg = handoverValue(line, QStringLiteral("AlgID="));
    const qint32 encoding = handoverNumber(alg);
    // Aborts unless the TBXParams value holds no ';' and a missing AlgID reads as the number 0.
    qv::fuzz::check(!block.contains(QLatin1Char(';')) && (!alg.isNull() || encoding == 0));
    // The parameter-list keys go through the same readers; their results are dropped.
    for (const char *key : {"Username=", "AcctID=", "Passwd="})
        handoverNumber(handoverValue(line, QString::fromLatin1(key)));
    return 0;
}
