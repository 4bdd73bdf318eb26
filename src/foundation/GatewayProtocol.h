#pragma once

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The texts of the shopping gateway's pipe, free of windows and of the model: what a request
// says, the items a shop hands over, and the answers.

// A request the gateway cannot serve; its message is the answer's error text.
class EInstrumentationException : public Exception
{
public:
    using Exception::Exception;
};

struct TGatewayRequest
{
    QString Method;
    // Split first, then URL-decoded one by one.
    QStringList Arguments;
};

// Method, or Method(arguments): the text up to the first "(" names the method, the text up to
// the last ")" holds the arguments as comma text (blanks also separate unquoted items, double
// quotes protect commas and blanks, a doubled quote stands for one). Raises
// EInstrumentationException for a missing ")" and for a NUL character anywhere, EConvertError
// for a "%" before two characters that are not hexadecimal.
TGatewayRequest ParseRequest(const QString& Request);
// The items of comma text.
QStringList SplitCommaText(QStringView Text);
// Every "%" followed by two hexadecimal digits becomes that byte; the bytes are read as UTF-8
// when they are that, else each escaped byte as a Windows-1252 character. A "%" with fewer than
// two characters after it stays.
QString DecodeArgument(QStringView Argument);
// The bytes of a request: UTF-8 when they are that, else Windows-1252.
QString DecodeRequestText(const QByteArray& Bytes);

// One item a shop hands over: a product number, or a 13-character element number followed by
// a 2-character assembly code.
struct TShoppingItem
{
    QString Number;
    QString Text;
    double Price = 0;
    double Quantity = 0;
};
using TShoppingItemCollection = std::vector<TShoppingItem>;
// A JSON array of objects with Number, Text, Price and Quantity (others are ignored, missing
// ones stay empty or 0), in standard JSON with its escapes. Raises EInstrumentationException
// for anything else.
TShoppingItemCollection ReadShoppingItems(const QString& Json);

// A catalogue product as the shops see it.
struct TProductDto
{
    QString EanNumber;
    QString Text;
    double Price = 0;
    QString ImageUrl;
};
// One supplier's article of a product.
struct TArticleDto
{
    QString EanNumber;
    QString SupplierNumber;
    QString SupplierName;
    QString Text;
    double Price = 0;
    QString DeepLinkUrl;
    QString ImageUrl;
};
// JSON arrays of the records, their members ordered by name as the program's JSON orders them,
// strings with every backslash, quote and control character escaped.
QString ProductsToJson(const std::vector<TProductDto>& Products);
QString ArticlesToJson(const std::vector<TArticleDto>& Articles);

// "%d;%s" in UTF-8: the code, then the value (code 0) or the error text (code 1). An answer
// that a pipe message cannot hold becomes an error answer saying so.
QByteArray FormatGatewayAnswer(int Code, const QString& Text);
