#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop's opener of the schemes a test hands it: what would have opened in
// the user's browser is listed in Opened instead, for as long as the object lives.
class TOpenedAddresses : public QObject
{
    Q_OBJECT

public:
    explicit TOpenedAddresses(const QStringList& Schemes);
    ~TOpenedAddresses() override;

    QStringList Opened;

public slots:
    void Open(const QUrl& Address);

private:
    QStringList FSchemes;
};
