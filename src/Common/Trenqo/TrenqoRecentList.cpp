/*
 * Keeps a list of file names with the newest first and copies it to and from numbered registry
 * values. Add and LoadFromRegistry emit Changed after altering the list; saving leaves the list
 * alone and emits nothing.
 */
#include "Common/Trenqo/TrenqoRecentList.h"

#include "platform/rtl/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {

QString ItemName(int Position)
{
    return u"Item"_s + QString::number(Position);
}

} // namespace

TTrenqoRecentList::TTrenqoRecentList(int MaxCount, QObject* Owner)
    : QObject(Owner)
    , FMaxCount(MaxCount)
{
}

void TTrenqoRecentList::Add(const QString& FileName)
{
    // With A, B, C in the list, adding "b" removes B and gives b, A, C: the new spelling wins.
    for (qsizetype Index = 0; Index < FItems.size(); ++Index)
        if (FItems[Index].compare(FileName, Qt::CaseInsensitive) == 0) {
            FItems.removeAt(Index);
            break;
        }
    FItems.prepend(FileName);
    if (FItems.size() > FMaxCount)
        FItems.removeLast();
    Q_EMIT Changed();
}

void TTrenqoRecentList::LoadFromRegistry(TRegistryRoot Root, const QString& Key)
{
    TRegistry Registry(Root);
    if (!Registry.OpenKeyReadOnly(Key))
        return;
    for (int Position = 1;; ++Position) {
        const auto Value = Registry.ReadString(ItemName(Position));
        if (!Value)
            break;
        FItems.append(*Value);
    }
    Q_EMIT Changed();
}

void TTrenqoRecentList::SaveToRegistry(TRegistryRoot Root, const QString& Key) const
{
    TRegistry Registry(Root);
    // The old values go first: after shrinking from five entries to three, Item4 and Item5 would
    // otherwise be read back by the next load.
    if (Registry.KeyExists(Key))
        Registry.DeleteKey(Key);
    bool Written = Registry.OpenKey(Key, true);
    // The first failed write ends the loop and skips CloseKey below.
    for (int Index = 0; Written && Index < FItems.size(); ++Index)
        Written = Registry.WriteString(ItemName(Index + 1), FItems[Index]);
    if (!Written || !Registry.CloseKey())
        throw Exception(u"Listen over seneste filer kunne ikke gemmes: %1"_s.arg(Registry.LastError()));
}
