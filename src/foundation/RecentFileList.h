#pragma once

#include "Common/Trenqo/TrenqoRecentList.h"

// The program's list under the program key, sub key "Recent Files".
class TRecentFileList : public TTrenqoRecentList
{
    Q_OBJECT

public:
    explicit TRecentFileList(int MaxCount, QObject* Owner = nullptr);

    static QString RegistryKey();
    void Load() { LoadFromRegistry(TRegistryRoot::CurrentUser, RegistryKey()); }
    void Save() const { SaveToRegistry(TRegistryRoot::CurrentUser, RegistryKey()); }
};
