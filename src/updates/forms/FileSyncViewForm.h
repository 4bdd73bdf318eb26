#pragma once

#include "updates/FileSync.h"

#include <QWidget>

#include <vector>

class QTreeWidget;

// The list "Synkronisering" of a sync agent's tasks with a check box each: "Emne" (the
// relative name) and "Handling" (the operation). Creates and updates start checked, deletes
// unchecked.
class TFileSyncViewForm : public QWidget
{
    Q_OBJECT

public:
    explicit TFileSyncViewForm(QWidget* Parent = nullptr);

    // Refills the list; the tasks stay the caller's.
    void SetTasks(const TFileSyncTaskCollection& Tasks);
    std::vector<const TFileSyncTask*> GetCheckedTasks() const;
    int CheckedCount() const;
    int CheckedCount(int Operation) const;
    QTreeWidget* View() const { return FView; }

signals:
    // Whenever a check mark changes.
    void OnChange();

private:
    QTreeWidget* FView;
    std::vector<const TFileSyncTask*> FTasks;
};
