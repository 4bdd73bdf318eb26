/*
 * Declares a stored record whose four values live in typed attribute members, with getters and
 * setters that go through them. The properties offer the same accessors by name through Qt's
 * meta-object system.
 */
#pragma once

#include "Common/AbacusObject.h"

#include <QDateTime>

// The catalogue database's one system record (Id "1"): its level and version.
class TSystem : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(int DatabaseLevel READ DatabaseLevel WRITE SetDatabaseLevel)
    Q_PROPERTY(QDateTime DatabaseTime READ DatabaseTime WRITE SetDatabaseTime)
    Q_PROPERTY(QString DatabaseVersion READ DatabaseVersion WRITE SetDatabaseVersion)
    Q_PROPERTY(double LabourHourPrice READ LabourHourPrice WRITE SetLabourHourPrice)

public:
    static QString RecordId() { return QStringLiteral("1"); }

    int DatabaseLevel() const { return FDatabaseLevel.Value(); }
    void SetDatabaseLevel(int Value) { FDatabaseLevel.SetValue(this, Value); }
    // Returns a reference, as DatabaseVersion does, so a caller that outlives the record must take
    // a copy.
    const QDateTime& DatabaseTime() const { return FDatabaseTime.Value(); }
    void SetDatabaseTime(const QDateTime& Value) { FDatabaseTime.SetValue(this, Value); }
    const QString& DatabaseVersion() const { return FDatabaseVersion.Value(); }
    void SetDatabaseVersion(const QString& Value) { FDatabaseVersion.SetValue(this, Value); }
    double LabourHourPrice() const { return FLabourHourPrice.Value(); }
    void SetLabourHourPrice(double Value) { FLabourHourPrice.SetValue(this, Value); }

private:
    // Each attribute is given its owner and its name as text. The compiler does not check that
    // text against the property of the same name, so a rename must change both.
    TInstantInteger FDatabaseLevel{this, "DatabaseLevel"};
    TInstantDateTime FDatabaseTime{this, "DatabaseTime"};
    TInstantString FDatabaseVersion{this, "DatabaseVersion", 30};
    TInstantFloat FLabourHourPrice{this, "LabourHourPrice"};
};
