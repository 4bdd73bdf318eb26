#pragma once

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text inside the pipe frames: a request names a method and its arguments, a response
// carries a result code and one text.

// A request as it is built: the method and its arguments already encoded and joined.
struct TRemoteCall
{
    QString Method;
    QString Arguments;
};

// A request as a server reads it: the method and the decoded arguments.
struct TRemoteRequest
{
    QString Method;
    QStringList Arguments;
};

// Value when Code is 0, else ErrorText.
struct TRemoteResult
{
    QString Value;
    QString ErrorText;
    int Code = 0;
};

// Value in double quotes, with every backslash and double quote inside escaped by a
// backslash, so that no argument text can end its argument early or shift the others.
QString EncodeArgument(const QString& Value);
void BuildRemoteCall(TRemoteCall& Call, const QString& Method, const QStringList& Args);
// Method(arguments), as UTF-8.
QByteArray FormatRemoteRequest(const TRemoteCall& Call);
// The other end of FormatRemoteRequest; raises Exception "Invalid request: ..." for a text
// that is not of that form.
TRemoteRequest ParseRemoteRequest(const QByteArray& Text);

// UTF-8 with every backslash doubled, as a responder sends its "%d;%s" text.
QByteArray EncodeResponseText(const QString& Text);
// Undoes EncodeResponseText.
QString DecodeResponseText(const QByteArray& Text);
// Code and text of a response. An empty text, a text without ";" and a code that is no
// decimal number raise Exception "Invalid response: ...": none of them is an answer.
TRemoteResult ParseRemoteResponse(const QByteArray& Text);

void SetRemoteValue(const QString& Value, TRemoteResult& Result);
void SetRemoteError(const Exception& Error, int Code, TRemoteResult& Result);
// "%d;%s": the code, then the value (code 0) or the error text.
QString FormatRemoteResponse(const TRemoteResult& Result);
// The response as a responder sends it (EncodeResponseText of FormatRemoteResponse), made to
// fit a message of MaxSize bytes so that it always arrives: an error text too long is cut and
// ends in "…"; a value too long gives an error answer that says so.
QByteArray EncodeRemoteResponse(const TRemoteResult& Result, qsizetype MaxSize);
