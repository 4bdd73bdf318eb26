#pragma once

#include "platform/registry/Registry.h"

#include <QObject>
#include <QStringList>

// The most recently used file names, newest first, up to MaxCount, stored as the string
// values "Item1", "Item2", ... of a registry key. Menus that list the files follow Changed.
class TTrenqoRecentList : public QObject
{
    Q_OBJECT

public:
    explicit TTrenqoRecentList(int MaxCount, QObject* Owner = nullptr);

    int MaxCount() const { return FMaxCount; }
    int Count() const { return int(FItems.size()); }
    const QStringList& Items() const { return FItems; }
    QString GetItem(int Index) const { return FItems.at(Index); }

    // Moves FileName to the top (an entry differing only in letter case is replaced) and
    // drops the oldest beyond MaxCount.
    void Add(const QString& FileName);
    // Appends Item1, Item2, ... for as long as the next exists; MaxCount is not applied.
    void LoadFromRegistry(TRegistryRoot Root, const QString& Key);
    // Replaces Key with one value per entry; raises Exception when it cannot be written.
    void SaveToRegistry(TRegistryRoot Root, const QString& Key) const;

Q_SIGNALS:
    void Changed();

private:
    int FMaxCount;
    QStringList FItems;
};
