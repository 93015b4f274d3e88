/*
 * Exposes decodeTbxParams to component callers; the codec's ComErrors pass through unchanged.
 */
#include "suite/QvTbxMgr/paramdecoder.h"

#include "suite/QvTbxMgr/tbxcodec.h"

namespace qv::suite {

QString ParamDecoder::GetPlainParamList(const QString &block, qint32 encoding)
{
    return decodeTbxParams(block, encoding);
}

} // namespace qv::suite

#include "moc_paramdecoder.cpp"
