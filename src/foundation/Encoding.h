#pragma once

#include <QByteArray>
#include <QString>

// The bytes that hexadecimal Text spells, two digits (either case) per byte; an odd last
// digit is ignored. A pair that is not two hexadecimal digits raises EConvertError.
QByteArray HexToBytes(const QString& Text);
