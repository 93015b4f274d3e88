// The decoder of hand-over blocks, both encodings: base64url (AlgID 0) and the sealed block (AlgID 1)
// under a key made for this run.
#include "fuzzinput.h"
#include "platform/settings/configroot.h"
#include "suite/QvTbxMgr/tbxcodec.h"

#include <QTemporaryDir>

using namespace qv::suite;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static QTemporaryDir root;
    qv::platform::setConfigRoot(root.path());
    tbxUserKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int algId = int(data[0] % 4) - 1;   // -1 and 2 are unknown encodings
    const QString block = qv::fuzz::textOf(data + 1, size - 1);
    qv::fuzz::expectComErrorsOnly([&] { decodeTbxParams(block, algId); });
    return 0;
}
