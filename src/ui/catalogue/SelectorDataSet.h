#pragma once

#include "platform/binding/InstantExposer.h"
#include "platform/binding/InstantObjectList.h"

#include <QString>
#include <QVariantMap>

class TInstantConnector;

// The objects a query finds, shown through an exposer for a grid: the query's command takes
// its values only as :parameters, so no typed text shapes it. A query that fails leaves the
// rows as they were.
class TSelectorDataSet : public QObject
{
    Q_OBJECT

public:
    TSelectorDataSet(const QMetaObject* ObjectClass, QObject* Parent = nullptr);

    // None: the default connector.
    void SetConnector(TInstantConnector* Connector) { FConnector = Connector; }
    TInstantConnector* Connector() const { return FConnector; }
    void SetCommand(const QString& Command, const QVariantMap& Parameters = {});
    const QString& Command() const { return FCommand; }
    const QVariantMap& Parameters() const { return FParameters; }
    // At most this many objects (0: all).
    void SetMaxCount(int Count) { FMaxCount = Count; }
    int MaxCount() const { return FMaxCount; }

    // Runs the query; the objects of Extra follow the found ones.
    void Open(const std::vector<TInstantPtr<TInstantObject>>& Extra = {});
    // Shows the given objects without a query.
    void ShowObjects(const std::vector<TInstantPtr<TInstantObject>>& Objects);
    // No rows; the exposer stays open, so that the grid keeps its columns.
    void Close();
    bool Active() const { return FActive; }
    int ObjectCount() const { return FList.Count(); }
    TInstantObject* Objects(int Index) const { return FList.Items(Index); }

    // Moves the cursor onto the row of an object of the same class and Id; false (and no move)
    // when there is none.
    bool Locate(const TInstantObject* Object);

    TInstantExposer& Exposer() { return *FExposer; }

private:
    void Show(const std::vector<TInstantPtr<TInstantObject>>& Objects);

    TInstantConnector* FConnector = nullptr;
    QString FCommand;
    QVariantMap FParameters;
    int FMaxCount = 0;
    bool FActive = false;
    TInstantObjectList FList;
    TInstantExposer* FExposer;
};
