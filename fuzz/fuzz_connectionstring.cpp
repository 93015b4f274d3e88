// ADO-style connection strings: the items and the options a connection opens with.
#include "fuzzinput.h"
#include "platform/data/connectionstring.h"

using namespace qv::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = qv::fuzz::textOf(data, size);
    qv::fuzz::expectComErrorsOnly([&] { parseConnectionItems(text); });
    qv::fuzz::expectComErrorsOnly([&] { parseConnectionString(text); });
    return 0;
}
