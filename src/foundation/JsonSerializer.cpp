/*
 * Writes JSON piece by piece, with all output going through Put to either the stream buffer or
 * FText. FDepth and FFirstMember decide where commas and line breaks go, so the caller must pair
 * each Begin call with its End call. Stream should be set before the first write, since text
 * already collected in FText is not sent to it.
 */
#include "foundation/JsonSerializer.h"

#include "foundation/Json.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

TJsonSerializer::~TJsonSerializer()
{
    if (Stream == nullptr)
        return;
    // An exception must not leave a destructor, so a failed write is logged here. Callers who need
    // to know of it call Flush themselves first.
    try {
        Flush();
    } catch (const Exception& E) {
        qWarning("JSON output lost: %s", E.what());
    }
}

void TJsonSerializer::Put(QStringView Piece)
{
    if (Stream == nullptr) {
        FText.append(Piece);
        return;
    }
    const QByteArray Bytes = Piece.toUtf8();
    // Flushing first keeps the buffer within the limit, except when a single piece is larger than
    // that.
    if (FBuffer.size() + Bytes.size() > BufferLimit)
        Flush();
    FBuffer.append(Bytes);
}

void TJsonSerializer::Flush()
{
    if (Stream == nullptr || FBuffer.isEmpty())
        return;
    if (Stream->write(FBuffer) != FBuffer.size())
        throw Exception(u"Error writing JSON: "_s + Stream->errorString());
    FBuffer.clear();
}

void TJsonSerializer::NewLine()
{
    if (Indent)
        Put(QString(u"\r\n"_s + QString(2 * FDepth, QLatin1Char(' '))));
}

void TJsonSerializer::Separator()
{
    // The outermost object has nothing before it, so it gets neither comma nor line break.
    if (FDepth <= 0)
        return;
    if (!FFirstMember)
        Put(u",");
    FFirstMember = false;
    NewLine();
}

void TJsonSerializer::Member(const QString& Name)
{
    Separator();
    Put(QString(QLatin1Char('"') + Name + u"\": "_s));
}

void TJsonSerializer::BeginObject()
{
    Separator();
    Put(u"{");
    ++FDepth;
    FFirstMember = true;
}

void TJsonSerializer::BeginArray(const QString& Name)
{
    Member(Name);
    Put(u"[");
    ++FDepth;
    FFirstMember = true;
}

void TJsonSerializer::Close(QChar Bracket)
{
    // The depth drops first, so that the bracket lines up with the line that opened it. Afterwards
    // the enclosing level holds a value, and its next member needs a comma.
    --FDepth;
    NewLine();
    Put(QStringView(&Bracket, 1));
    FFirstMember = false;
}

void TJsonSerializer::EndObject()
{
    Close(QLatin1Char('}'));
}

void TJsonSerializer::EndArray()
{
    Close(QLatin1Char(']'));
}

void TJsonSerializer::WriteString(const QString& Name, QStringView S)
{
    Member(Name);
    Put(QuoteJsonString(S));
}

void TJsonSerializer::WriteInteger(const QString& Name, qint64 I)
{
    Member(Name);
    Put(QString::number(I));
}

void TJsonSerializer::WriteFloat(const QString& Name, double F)
{
    Member(Name);
    Put(FloatToStr(F, QLocale::c()));
}

void TJsonSerializer::WriteBoolean(const QString& Name, bool B)
{
    Member(Name);
    Put(B ? u"True" : u"False");
}

void TJsonSerializer::WriteVariant(const QString& Name, const QVariant& V)
{
    switch (V.metaType().id()) {
    case QMetaType::Int:
        WriteInteger(Name, V.toInt());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        WriteFloat(Name, V.toDouble());
        return;
    case QMetaType::QString:
        WriteString(Name, V.toString());
        return;
    case QMetaType::Bool:
        WriteBoolean(Name, V.toBool());
        return;
    default:
        throw Exception(u"Unsupported variant type: "_s + V.toString());
    }
}
