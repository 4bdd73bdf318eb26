#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QString>
#include <QVariantMap>

#include <vector>

class TInstantConnector;
class TInstantObject;

// Runs a command of the object query language on a connector and holds the objects it found,
// one count each, until it is closed or freed.
class TInstantSelector
{
public:
    // The default connector when none is given.
    explicit TInstantSelector(TInstantConnector* Connector = nullptr);

    void SetCommand(const QString& Command) { FCommand = Command; }
    const QString& Command() const { return FCommand; }
    void SetParam(const QString& Name, const QVariant& Value) { FParameters.insert(Name, Value); }
    // At most this many objects (0: all).
    void SetMaxCount(int MaxCount) { FMaxCount = MaxCount; }

    void Open();
    void Close();
    bool Active() const { return FActive; }
    int ObjectCount() const { return int(FObjects.size()); }
    TInstantObject* Objects(int Index) const;
    const std::vector<TInstantPtr<TInstantObject>>& ObjectList() const { return FObjects; }

private:
    TInstantConnector* FConnector;
    QString FCommand;
    QVariantMap FParameters;
    int FMaxCount = 0;
    bool FActive = false;
    std::vector<TInstantPtr<TInstantObject>> FObjects;
};
