// Logging in to one account set: interactively through the edition's login component (straight
// with hand-over parameters, else with its dialog), or silently with a client's login dictionary.
#pragma once

namespace qv::platform {
class Dictionary;
}

namespace qv::framework {

// True when a login succeeded (or none was needed: the console runs and bForce is False).
bool DoLogin(bool bLogin, bool bForce);
// The silent login of EnterQVApp; raises the login component's error on failure.
void LoginWithDict(platform::Dictionary *dictLoginInfo);

} // namespace qv::framework
