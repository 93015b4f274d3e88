// Passwords of the suite's users are kept only as salted PBKDF2-SHA256 hashes. The stored text
// carries its own parameters, "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>", so a
// login checks a password against whatever count the hash was made with.
#pragma once

#include <QString>

namespace qv::suite {

inline constexpr int kPasswordIterations = 600000;      // for every real account set
inline constexpr int kMinPasswordIterations = 1000;     // lowest count a hash may carry
inline constexpr int kMaxPasswordIterations = 10000000; // bounds the work a stored text can ask for

// A new hash with a fresh random salt: two hashes of one password never agree.
// ComError 5 for an iteration count outside the bounds above.
QString hashPassword(const QString &password, int iterations = kPasswordIterations);

// True when the password matches; the comparison takes the same time wherever the bytes differ.
// ComError 5 when the stored text is not a hash of the form above (a damaged user table).
bool verifyPassword(const QString &password, const QString &stored);

// True when the stored text has the form above, with its count inside the bounds.
bool isPasswordHash(const QString &stored);

} // namespace qv::suite
