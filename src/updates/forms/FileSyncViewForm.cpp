/*
 * Shows sync tasks as rows with check boxes and hands back the ones still ticked. SetTasks fills
 * the rows and a parallel list of task pointers, and GetCheckedTasks matches the two by index,
 * which both counts build on. The pointers are borrowed, so the tasks must outlive the form's use
 * of them.
 */
#include "updates/forms/FileSyncViewForm.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString OperationText(int Operation)
{
    // Indexed by the operation's value, so the order must follow foNone to foDelete; a value
    // outside that range gives an empty text.
    static const QString Texts[] = {u"Ingen"_s, u"Opret"_s, u"Opdater"_s, u"Slet"_s};
    return Operation >= foNone && Operation <= foDelete ? Texts[Operation] : QString();
}

} // namespace

TFileSyncViewForm::TFileSyncViewForm(QWidget* Parent)
    : QWidget(Parent)
    , FView(new QTreeWidget(this))
{
    setWindowTitle(u"Synkronisering"_s);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FView);
    FView->setHeaderLabels({u"Emne"_s, u"Handling"_s});
    FView->setRootIsDecorated(false);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FView->header()->setSectionsClickable(false);
    connect(FView, &QTreeWidget::itemChanged, this, [this] { emit OnChange(); });
}

void TFileSyncViewForm::SetTasks(const TFileSyncTaskCollection& Tasks)
{
    // Setting check states fires itemChanged, which would emit OnChange for rows whose task is not
    // yet in FTasks.
    const QSignalBlocker Blocker(FView);
    FView->clear();
    FTasks.clear();
    for (const auto& Task : Tasks) {
        auto* Item = new QTreeWidgetItem(FView, {Task->RelativeName(), OperationText(Task->Operation())});
        Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        Item->setCheckState(0, Task->Operation() == foDelete ? Qt::Unchecked : Qt::Checked);
        FTasks.push_back(Task.get());
    }
    if (FView->topLevelItemCount() > 0) {
        FView->setCurrentItem(FView->topLevelItem(0));
        FView->topLevelItem(0)->setSelected(true);
    }
}

std::vector<const TFileSyncTask*> TFileSyncViewForm::GetCheckedTasks() const
{
    std::vector<const TFileSyncTask*> Checked;
    // Row and FTasks index must agree, so the view must not be sorted or its rows moved.
    for (int Index = 0; Index < int(FTasks.size()); ++Index)
        if (FView->topLevelItem(Index)->checkState(0) == Qt::Checked)
            Checked.push_back(FTasks[Index]);
    return Checked;
}

int TFileSyncViewForm::CheckedCount() const
{
    return int(GetCheckedTasks().size());
}

int TFileSyncViewForm::CheckedCount(int Operation) const
{
    const auto Checked = GetCheckedTasks();
    return int(std::count_if(Checked.begin(), Checked.end(), [Operation](const TFileSyncTask* Task) {
        return Task->Operation() == Operation;
    }));
}
