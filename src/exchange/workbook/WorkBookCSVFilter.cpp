/*
 * Turns rows into delimited text and sends the bytes to a TWholeFile or to a caller's device.
 * VisitRow walks the columns, WriteCell picks the writer for the cell's type, and that writer ends
 * in WriteText and Write. With a file target, Finish has to follow the last row, since it does the
 * commit.
 */
#include "exchange/workbook/WorkBookCSVFilter.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileErrors.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/WholeFile.h"

using namespace Qt::StringLiterals;

// The name is read back through FileName() because the parameter has been moved from. FStream
// takes the device of FTarget, so FTarget must stay declared before it.
TWorkBookStreamFileFilter::TWorkBookStreamFileFilter(QString FileName)
    : TWorkBookFileFilter(std::move(FileName))
    , FTarget(std::make_unique<TWholeFile>(this->FileName()))
    , FStream(&FTarget->Device())
{
}

TWorkBookStreamFileFilter::TWorkBookStreamFileFilter(QIODevice& Stream)
    : TWorkBookFileFilter(QString())
    , FStream(&Stream)
{
}

TWorkBookStreamFileFilter::~TWorkBookStreamFileFilter() = default;

void TWorkBookStreamFileFilter::Finish()
{
    if (FTarget)
        FTarget->Commit();
}

void TWorkBookStreamFileFilter::Write(const QByteArray& Bytes)
{
    // On a device, a write that takes fewer bytes than given counts as a failure.
    if (FTarget)
        FTarget->Write(Bytes);
    else if (FStream->write(Bytes) != Bytes.size())
        throw EFileWriteError(FileName(), FileWriteReason(0, FStream->errorString()));
}

void TWorkBookCSVFilter::WriteText(const QString& Text)
{
    Write(StringToAnsi(Text));
}

void TWorkBookCSVFilter::VisitRow(TWorkBookRow& Row)
{
    const QChar Delimiter = Separator.isNull() ? u',' : Separator;
    // A missing cell still gets its delimiter: cells a and b at columns 2 and 4 give "a",,"b".
    for (int Column = Row.MinColumn(); Column <= Row.MaxColumn(); ++Column) {
        WriteCell(Row.FindCell(Column));
        if (Column < Row.MaxColumn())
            WriteText(QString(Delimiter));
    }
    Write("\r\n");
}

void TWorkBookCSVFilter::WriteBoolean(int, int, bool Value)
{
    WriteText(Value ? u"TRUE"_s : u"FALSE"_s);
}

void TWorkBookCSVFilter::WriteDateTime(int, int, const QDateTime& Value)
{
    WriteText(WorkBookDateText(Value));
}

void TWorkBookCSVFilter::WriteFloat(int, int, double Value)
{
    WriteText(FloatToStr(Value, QLocale::c()));
}

void TWorkBookCSVFilter::WriteInteger(int, int, int Value)
{
    WriteText(QString::number(Value));
}

void TWorkBookCSVFilter::WriteString(int, int, const QString& Value)
{
    const QChar Mark = Quote.isNull() ? u'"' : Quote;
    QString Text = Value;
    // A quote inside the text is doubled so that it does not end the field: a"b becomes "a""b".
    Text.replace(Mark, QString(2, Mark));
    WriteText(Mark + Text + Mark);
}
