#pragma once

#include "Common/Trenqo/TrenqoClasses.h"

#include <QDateTime>

// A settings class with one property of each kind the program's settings use.
class TTestSettings : public TTrenqoConfigObject
{
    Q_OBJECT
    Q_CLASSINFO("Default.Count", "2")
    Q_CLASSINFO("Default.Switch", "true")
    Q_PROPERTY(int Count MEMBER FCount)
    Q_PROPERTY(bool Switch MEMBER FSwitch)
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(double Price MEMBER FPrice)
    Q_PROPERTY(QDateTime When MEMBER FWhen)
    Q_PROPERTY(QString Derived MEMBER FDerived STORED false)

public:
    Q_INVOKABLE TTestSettings() = default;

    // What the second edition does: a switch that starts against its declared default.
    static inline bool SwitchStartsOff = false;

    void SetDefaults() override
    {
        TTrenqoConfigObject::SetDefaults();
        FName = QStringLiteral("login");
        FPrice = 132.0;
        FWhen = QDateTime();
        FDerived = QStringLiteral("never stored");
        if (SwitchStartsOff)
            FSwitch = false;
    }

    int FCount = 0;
    bool FSwitch = false;
    QString FName;
    double FPrice = 0;
    QDateTime FWhen;
    QString FDerived;
};
