/*
 * Answers the bridge's remote calls for a fixed set of extensions that is chosen when the service
 * is built. Handle decodes a request, Dispatch checks its method, argument count, extension and
 * kind in that order, and Call does the work. Orders, mails and component requests end as files in
 * the extension's drop folder, while ConvertFile goes to the workbook converter. Settings are held
 * in memory per extension, so a client sets the drop folder before it sends work there. A thrown
 * error becomes an error answer, except where Call returns the failure as text.
 */
#include "bridge/BridgeService.h"

#include "bridge/DropFolder.h"
#include "bridge/WorkbookConverter.h"
#include "platform/pipes/PipeIO.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Both the setting name that clients see and the key DeliverFile reads, so the two cannot drift
// apart.
const QString DropFolderKey = u"DropFolder"_s;

// Arguments after the extension's name, per method.
const QMap<QString, int> ArgumentCounts = {
    {u"GetExtensionTitle"_s, 0},
    {u"GetExtensionTypeId"_s, 0},
    {u"GetExtensionIcon16Data"_s, 0},
    {u"GetExtensionIcon32Data"_s, 0},
    {u"GetExtensionSettingKeys"_s, 0},
    {u"GetExtensionSettingValue"_s, 1},
    {u"SetExtensionSettingValue"_s, 2},
    {u"ConvertFile"_s, 3},
    {u"SendMail"_s, 3},
    {u"UploadOrder"_s, 1},
    {u"LookupComponents"_s, 2},
    {u"ShowComponentDetails"_s, 3},
    {u"ShopForComponents"_s, 1},
};

// The kind of extension that does the work of a method; the others only describe themselves.
const QMap<QString, QString> WorkOfKind = {
    {u"ConvertFile"_s, u"Infrastructure"_s},
    {u"SendMail"_s, u"Infrastructure"_s},
    {u"UploadOrder"_s, u"OrderUpload"_s},
    {u"LookupComponents"_s, u"ComponentCatalog"_s},
    {u"ShowComponentDetails"_s, u"ComponentInformation"_s},
    {u"ShopForComponents"_s, u"ComponentShop"_s},
};

// Call compares against this name to choose the answer to UploadOrder, so the registration and
// that test must share it.
const QString SecondOrderDrop = u"Quorva.OrderDrop2"_s;

// Each extension declares the drop folder as its one setting and starts with no value for it.
TBridgeExtension MakeExtension(const QString& Name, const QString& Title, const QString& TypeId,
                               QColor Colour)
{
    return TBridgeExtension{Name, Title, TypeId, Colour, {DropFolderKey}, {}};
}

} // namespace

// Draws a filled square inside a white border one pixel wide and returns the BMP file as hex text,
// two characters per byte. For Size 16 the coloured part covers pixels 1 to 14 in both directions.
QString IconData(const QColor& Colour, int Size)
{
    QImage Image(Size, Size, QImage::Format_RGB32);
    Image.fill(QColor(Qt::white));
    for (int Y = 1; Y < Size - 1; ++Y)
        for (int X = 1; X < Size - 1; ++X)
            Image.setPixelColor(X, Y, Colour);
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "BMP");
    return QString::fromLatin1(Buffer.data().toHex());
}

// OrderFolders gives no order extension for 0, the first for 1 and both for 2. The order of the
// calls here is the order in which GetExtensionNames lists the names.
TBridgeService::TBridgeService(bool WithComponents, int OrderFolders)
{
    FExtensions.push_back(MakeExtension(u"Quorva.Infrastructure"_s, u"Infrastruktur"_s, u"Infrastructure"_s,
                                        QColor(0x30, 0x60, 0xA0)));
    if (OrderFolders >= 1)
        FExtensions.push_back(MakeExtension(u"Quorva.OrderDrop"_s, u"Ordre til mappe"_s, u"OrderUpload"_s,
                                            QColor(0x30, 0x90, 0x40)));
    // Its title sorts before the first's, its name after it.
    if (OrderFolders >= 2)
        FExtensions.push_back(MakeExtension(SecondOrderDrop, u"Ordre til anden mappe"_s, u"OrderUpload"_s,
                                            QColor(0x90, 0x90, 0x30)));
    // The component methods need these three kinds; without them no extension can carry out such a
    // call.
    if (WithComponents) {
        FExtensions.push_back(MakeExtension(u"Quorva.ComponentCatalog"_s, u"Komponentkatalog"_s,
                                            u"ComponentCatalog"_s, QColor(0xA0, 0x60, 0x20)));
        FExtensions.push_back(MakeExtension(u"Quorva.ComponentInformation"_s, u"Komponentinformation"_s,
                                            u"ComponentInformation"_s, QColor(0x80, 0x30, 0x80)));
        FExtensions.push_back(MakeExtension(u"Quorva.ComponentShop"_s, u"Webkatalog"_s, u"ComponentShop"_s,
                                            QColor(0xB0, 0x30, 0x30)));
    }
}

// Turns each Exception or std::exception from parsing or from the call into an error answer, so
// one bad request does not end the service. Encoding happens after the try block and is given the
// pipe's message limit.
QByteArray TBridgeService::Handle(const QByteArray& Request)
{
    TRemoteResult Result;
    try {
        SetRemoteValue(Dispatch(ParseRemoteRequest(Request)), Result);
    } catch (const Exception& Error) {
        SetRemoteError(Error, 1, Result);
    } catch (const std::exception& Error) {
        SetRemoteError(Exception(QString::fromUtf8(Error.what())), 1, Result);
    }
    return EncodeRemoteResponse(Result, MaxPipeMessageSize);
}

QString TBridgeService::Dispatch(const TRemoteRequest& Request)
{
    const QString& Method = Request.Method;
    // Handled before the table lookup because it addresses no extension; its arguments are not
    // looked at.
    if (Method == "GetExtensionNames"_L1) {
        QStringList Names;
        for (const TBridgeExtension& Extension : FExtensions)
            Names << Extension.Name;
        return Names.join(QLatin1Char(';'));
    }
    const auto Count = ArgumentCounts.constFind(Method);
    if (Count == ArgumentCounts.cend())
        throw Exception(u"Method \"%1\" not found"_s.arg(Method));
    // The table leaves out the extension's name, hence the + 1: ConvertFile is listed with 3 and
    // must arrive with 4. This check is what lets Call index Args without testing its size.
    if (Request.Arguments.size() != Count.value() + 1)
        throw Exception(u"Method %1 takes %2 arguments, not %3"_s.arg(
            Method, QString::number(Count.value() + 1), QString::number(Request.Arguments.size())));
    TBridgeExtension& Extension = Find(Request.Arguments.first());
    const auto Kind = WorkOfKind.constFind(Method);
    // Methods without an entry in WorkOfKind are open to every extension. SendMail sent to an
    // OrderUpload extension, for example, is refused here.
    if (Kind != WorkOfKind.cend() && Kind.value() != Extension.TypeId)
        throw Exception(u"Udvidelsen %1 kan ikke udføre %2"_s.arg(Extension.Title, Method));
    return Call(Extension, Method, Request.Arguments.mid(1));
}

// Matches the exact name and throws if there is none. The result refers into FExtensions, so a
// setting changed through it is still there for the next request.
TBridgeExtension& TBridgeService::Find(const QString& Name)
{
    for (TBridgeExtension& Extension : FExtensions)
        if (Extension.Name == Name)
            return Extension;
    throw Exception(u"Extension \"%1\" not found"_s.arg(Name));
}

// Throws for a key the extension does not declare. A declared key that was never set reads as an
// empty string.
QString TBridgeService::SettingValue(const TBridgeExtension& Extension, const QString& Key) const
{
    if (!Extension.SettingKeys.contains(Key))
        throw Exception(u"Extension %1 has no setting \"%2\""_s.arg(Extension.Name, Key));
    return Extension.Settings.value(Key);
}

// Looks up the folder on each call, so a changed setting applies from the next delivery. The text
// is written as UTF-8, and the result tells where the file went.
QString TBridgeService::DeliverFile(const TBridgeExtension& Extension, const QString& Kind,
                                    const QString& Suffix, const QString& Content) const
{
    return TDropFolder(Extension.Settings.value(DropFolderKey)).Deliver(Kind, Suffix, Content.toUtf8());
}

// For methods whose answer carries no information: the file's place is dropped and success is an
// empty string.
QString TBridgeService::Deliver(const TBridgeExtension& Extension, const QString& Kind,
                                const QString& Suffix, const QString& Content) const
{
    DeliverFile(Extension, Kind, Suffix, Content);
    return QString();
}

// Relies on Dispatch for a known method, the right kind and enough arguments; Args no longer holds
// the extension's name. A method added to ArgumentCounts also needs a branch here, or it falls
// through to the shop delivery at the end.
QString TBridgeService::Call(TBridgeExtension& Extension, const QString& Method, const QStringList& Args)
{
    if (Method == "GetExtensionTitle"_L1)
        return Extension.Title;
    if (Method == "GetExtensionTypeId"_L1)
        return Extension.TypeId;
    if (Method == "GetExtensionIcon16Data"_L1)
        return IconData(Extension.IconColour, 16);
    if (Method == "GetExtensionIcon32Data"_L1)
        return IconData(Extension.IconColour, 32);
    if (Method == "GetExtensionSettingKeys"_L1)
        return Extension.SettingKeys.join(QLatin1Char(';'));
    if (Method == "GetExtensionSettingValue"_L1)
        return SettingValue(Extension, Args[0]);
    if (Method == "SetExtensionSettingValue"_L1) {
        // Called only for its exception, so that an undeclared key is refused before anything is
        // stored.
        SettingValue(Extension, Args[0]);
        Extension.Settings.insert(Args[0], Args[1]);
        return QString();
    }
    if (Method == "ConvertFile"_L1) {
        // Failures of the work itself are the answer's text, as the caller shows them.
        if (Args[0] != QLatin1StringView(TWorkbookConverter::ConversionName))
            return u"Ukendt konvertering: %1"_s.arg(Args[0]);
        return TWorkbookConverter::Convert(Args[1], Args[2]);
    }
    if (Method == "SendMail"_L1) {
        try {
            // The arguments are subject, body and recipient, in that order. All three are filled
            // in by one arg() call, so a "%1" inside the body stays as it is. An empty answer
            // means the mail was delivered; other text is the failure.
            return Deliver(Extension, u"mail"_s, u"eml"_s,
                           u"To: %1\nSubject: %2\nContent-Type: text/plain; charset=utf-8\n\n%3"_s.arg(
                               MailHeaderValue(Args[2]), MailHeaderValue(Args[0]), Args[1]));
        } catch (const Exception& Error) {
            return Error.Message();
        }
    }
    // Answers of the remaining methods are handed on (an order's answer is opened when it is a
    // web address and shown otherwise), so their failures are error answers.
    if (Method == "UploadOrder"_L1) {
        const QString File = DeliverFile(Extension, u"order"_s, u"xml"_s, Args[0]);
        // The second answers as an order portal does, with where the order went: an address
        // that is no web address, which the program must show and never open.
        return Extension.Name == SecondOrderDrop ? QUrl::fromLocalFile(File).toString() : QString();
    }
    if (Method == "LookupComponents"_L1)
        return Deliver(Extension, u"lookup"_s, u"txt"_s, u"Caption: %1\nText: %2\n"_s.arg(Args[0], Args[1]));
    if (Method == "ShowComponentDetails"_L1)
        return Deliver(Extension, u"details"_s, u"txt"_s,
                       u"Caption: %1\nText: %2\nFlag: %3\n"_s.arg(Args[0], Args[1], Args[2]));
    // Only ShopForComponents is left here, since Dispatch has refused unknown methods.
    return Deliver(Extension, u"shop"_s, u"txt"_s, u"Caption: %1\n"_s.arg(Args[0]));
}
