// Passwords of the suite's users are kept only as salted, memory-hard hashes: libsodium's Argon2id
// text ("$argon2id$v=19$m=...,t=...,p=...$<salt>$<hash>"), which carries its own parameters. Older
// account sets hold PBKDF2-SHA256 texts, "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>";
// they still verify, and a login replaces them (passwordNeedsRehash).
#pragma once

#include <QString>

namespace qv::suite {

// A new Argon2id hash (interactive limits) with a fresh random salt: two hashes of one password
// never agree. ComError 7 when the memory for it cannot be had.
QString hashPassword(const QString &password);

// True when the password matches. ComError 5 when the stored text is neither form above (a damaged
// user table).
bool verifyPassword(const QString &password, const QString &stored);

// True when the stored text has one of the forms above (a PBKDF2 count inside its bounds).
bool isPasswordHash(const QString &stored);

// True when a verified hash should be replaced by a new one: an older form, or Argon2id with
// other limits than a new hash gets.
bool passwordNeedsRehash(const QString &stored);

} // namespace qv::suite
