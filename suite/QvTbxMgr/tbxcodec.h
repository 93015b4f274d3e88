// Encodings of the hand-over login parameters that another program of the suite puts on the
// console's command line ("TBXParams=<block>;AlgID=<n>"). Every local user can read a command line:
//   AlgID 0: base64url of the UTF-8 parameter list. Readable by anyone: for lists without a secret.
//   AlgID 1: the list sealed with XSalsa20-Poly1305 (libsodium secretbox) under this user's own key,
//            <config root>/keys/tbxparams.key (32 random bytes, mode 0600, made on first use);
//            block = base64url(nonce || sealed). Only this user can read or forge it.
#pragma once

#include <QByteArray>
#include <QString>

namespace qv::suite {

// ComError 5 for an unknown encoding, a block that is not base64url, or (AlgID 1) one that does not
// open under the user's key.
QString decodeTbxParams(const QString &block, int algId);
QString encodeTbxParams(const QString &plainList, int algId);
// The user's key, made when missing. ComError 5 (and a warning in the log) for a key file that
// another user can read or write, or that belongs to another user.
QByteArray tbxUserKey();

} // namespace qv::suite
