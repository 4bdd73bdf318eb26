/*
 * Builds and reads lines whose fields sit at fixed columns, as the layout for the record type
 * describes them.
 */
#include "foundation/FixedFiles.h"

using namespace Qt::StringLiterals;

QString TFixedScheme::GetRecordType() const
{
    return FLine.left(1);
}

void TFixedScheme::NewRecord(const QString& RecordType)
{
    if (RecordType.isEmpty())
        return;
    // Looked up before FLine is touched, so an unknown type leaves the current line as it was.
    const TTextSchemeLayout* Layout = Layouts().Find(RecordType);
    if (Layout == nullptr)
        throw Exception(u"Unsupported record type: "_s + RecordType);
    FLine = RecordType;
    InvalidateLayout();
    const int Length = Layout->RecordLength();
    if (FLine.size() < Length)
        FLine.append(QString(Length - FLine.size(), QLatin1Char(' ')));
}

QStringView TFixedScheme::GetFieldView(const TTextSchemeField& Field) const
{
    if (Field.Position() < 1 || Field.Position() > FLine.size())
        return {};
    // Positions count from 1. In a line of 10 characters, a field at 8 with length 5 is cut to 10
    // - 8 + 1 = 3 characters.
    return QStringView(FLine)
        .sliced(Field.Position() - 1)
        .first(std::min<qsizetype>(Field.Length(), FLine.size() - Field.Position() + 1));
}
