#pragma once

#include "platform/persistence/InstantStream.h"

#include <QBuffer>
#include <QByteArray>

// The object's binary object stream: equal streams are equal trees, attribute by attribute.
inline QByteArray StreamOf(TInstantObject* Object)
{
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    InstantWriteObject(&Buffer, Object, TInstantStreamFormat::Binary);
    return Buffer.buffer();
}
