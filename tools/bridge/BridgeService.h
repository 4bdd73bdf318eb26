#pragma once

#include "foundation/Remoting.h"

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// One service the stand-in offers, with the settings the program hands it.
struct TBridgeExtension
{
    QString Name;
    QString Title;
    QString TypeId;
    QColor IconColour;
    QStringList SettingKeys;
    QMap<QString, QString> Settings;
};

// Answers the remote calls of the extension bridge: the list of extensions, their icons and
// settings, and the work of each kind (file conversion and mail for the infrastructure
// extension, orders and component requests delivered into each extension's drop folder).
class TBridgeService
{
public:
    // The component extensions are offered only when asked for: a component-information
    // extension would take the place of the program's own product pages. OrderFolders (0 to 2)
    // is how many order-upload extensions it offers, so that a program can be tried with none,
    // one or a choice of them.
    explicit TBridgeService(bool WithComponents, int OrderFolders = 1);

    // One request in, one response out; every failure becomes a "1;" answer.
    QByteArray Handle(const QByteArray& Request);

private:
    QString Dispatch(const TRemoteRequest& Request);
    TBridgeExtension& Find(const QString& Name);
    QString Call(TBridgeExtension& Extension, const QString& Method, const QStringList& Args);
    QString SettingValue(const TBridgeExtension& Extension, const QString& Key) const;
    // Writes Content into the extension's drop folder and returns the file's path.
    QString DeliverFile(const TBridgeExtension& Extension, const QString& Kind, const QString& Suffix,
                        const QString& Content) const;
    // The same, answering nothing.
    QString Deliver(const TBridgeExtension& Extension, const QString& Kind, const QString& Suffix,
                    const QString& Content) const;

    std::vector<TBridgeExtension> FExtensions;
};

// Hexadecimal text of a BMP file: a square of Size pixels in Colour with a light frame.
QString IconData(const QColor& Colour, int Size);
