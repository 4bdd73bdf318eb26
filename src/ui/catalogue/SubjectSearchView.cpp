/*
 * Runs the catalogue's text search and its status lists, and shows the result in the grid of the
 * base form. Both kinds of command end in RunSubjectSearch, which opens the data set with a query,
 * puts the given local subjects in front and selects the first node. FSearched ties the search to
 * its button: a text search sets it, a change of the text or the check box clears it, and
 * UpdateActions enables the button only while it is clear.
 */
#include "ui/catalogue/SubjectSearchView.h"

#include "ui/catalogue/LabourOnly.h"
#include "ui/catalogue/SelectorDataSet.h"
#include "ui/catalogue/SubjectGroupTree.h"
#include "ui/catalogue/SubjectTreeModel.h"

#include "Common/Model/catalogue/SubjectGroups.h"
#include "Common/Model/catalogue/SubjectLookup.h"
#include "Common/Model/catalogue/SubjectQueries.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/Preferences.h"
#include "foundation/utils/Utility.h"

#include "platform/persistence/InstantSQLite.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Takes the place of FResultLimit when UseLimit is false, so the user's preference, even 0 for no
// limit, does not affect the status lists.
constexpr int StatusListLimit = 1000;

} // namespace

TSubjectSearchBrowseForm::TSubjectSearchBrowseForm(QWidget* Parent)
    : TSubjectBrowseForm(Parent)
    , FSearchEdit(new QLineEdit(this))
    , FSearchButton(new QPushButton(u"&Søg"_s, this))
    , FSearchTextCheckBox(new QCheckBox(u"T&ekst søgning"_s, this))
    , FModeBar(new QToolBar(this))
    , FSearchPanel(new QWidget(this))
{
    setWindowTitle(u"Kartoteker"_s);
    auto* SearchLayout = new QHBoxLayout(FSearchPanel);
    auto* Label = new QLabel(u"&Find"_s, FSearchPanel);
    Label->setBuddy(FSearchEdit);
    SearchLayout->addWidget(Label);
    SearchLayout->addWidget(FSearchEdit, 1);
    SearchLayout->addWidget(FSearchButton);
    SearchLayout->addWidget(FSearchTextCheckBox);
    const std::pair<QString, QString> Filters[] = {
        {u"Udvalgte"_s, u"Vis udvalgte emner"_s},
        {u"Igangværende"_s, u"Vis igangværende emner"_s},
        {u"Komplette"_s, u"Vis komplette emner"_s},
        {u"Undersøges"_s, u"Vis emner, som er markeret til nærmere undersøgelse"_s}};
    // Runs parallel to Filters: index 2 gives both "Komplette" and esComplete. The two arrays need
    // the same order and the four entries that FStatusActions has room for.
    const int Statuses[] = {esSelected, esDraft, esComplete, esExamine};
    CreateModeActions();
    FStatusSeparator = FModeBar->addSeparator();
    for (int I = 0; I < 4; ++I) {
        FStatusActions[I] = FModeBar->addAction(Filters[I].first);
        FStatusActions[I]->setToolTip(Filters[I].second);
        // A copy for each pass, captured by value, so that a button keeps its own status after the
        // loop has ended.
        const int Status = Statuses[I];
        connect(FStatusActions[I], &QAction::triggered, this,
                [this, Status] { RunCommand([this, Status] { ShowStatus(Status); }); });
    }
    // The base form must have installed a box layout by now, since static_cast does not check it.
    // Inserting at 0 and then at 1 puts the toolbar on top, the search row next and the base
    // form's own contents below.
    auto* Layout = static_cast<QBoxLayout*>(layout());
    Layout->insertWidget(0, FModeBar);
    Layout->insertWidget(1, FSearchPanel);
    CreateNavigation();
    UpdateModeActions();
    FSearchEdit->installEventFilter(this);
    // Inside a dialog a push button is auto-default unless told otherwise and could take Return by
    // itself; UpdateActions decides that instead.
    FSearchButton->setAutoDefault(false);
    // 0 asks for every subject found.
    if (HasGlobalObjects())
        FResultLimit = GlobalObjects().GetPreferences().SearchResultMaxCount();
    Grid()->ColumnByField(u"DisplayArticleValue"_s)->SetVisible(!LabourOnlyProjectOpen());
    DataSet().SetConnector(HasGlobalObjects() ? GlobalObjects().GetPublicDataContext().Connector()
                                              : nullptr);
    connect(FSearchButton, &QPushButton::clicked, this,
            [this] { RunCommand([this] { SearchActionExecute(); }); });
    connect(FSearchEdit, &QLineEdit::textChanged, this, [this] { SearchChange(); });
    connect(FSearchTextCheckBox, &QCheckBox::toggled, this, [this] { SearchChange(); });
    UpdateActions();
}

// The trees go before the root groups they show, and unload what they loaded.
TSubjectSearchBrowseForm::~TSubjectSearchBrowseForm()
{
    for (TSubjectGroupTreeViewFrame* Tree : {FProductGroupTree, FLabourGroupTree})
        if (Tree)
            Tree->UnloadGroups();
    // Deleted by hand because the QWidget base would delete its children only after members such
    // as FRootProductGroup have been released.
    delete FProductGroupTree;
    delete FLabourGroupTree;
}

bool TSubjectSearchBrowseForm::CanCreate()
{
    // HasGlobalObjects is tested before GlobalObjects() is used, so the order of the conditions
    // matters.
    return FAllowChanges && HasGlobalObjects() && !GlobalObjects().IsDatabaseReadOnly();
}

bool TSubjectSearchBrowseForm::CanDelete()
{
    return CanCreate();
}

void TSubjectSearchBrowseForm::SetSearchText(const QString& Text)
{
    // textChanged comes only when the text differs, so setting the same text again leaves
    // FSearched as it was.
    FSearchEdit->setText(Text);
}

void TSubjectSearchBrowseForm::FocusSearchText()
{
    FSearchEdit->setFocus();
    FSearchEdit->selectAll();
}

void TSubjectSearchBrowseForm::SearchChange()
{
    FSearched = false;
    UpdateActions();
}

void TSubjectSearchBrowseForm::DoReset()
{
    TSubjectBrowseForm::DoReset();
    DataSet().Close();
}

// Returns whether anything is shown. The cap applies to the query alone: with a limit of 100 and 3
// local subjects, up to 103 objects are handed on. Subjects that are in both lists are not sorted
// out here.
bool TSubjectSearchBrowseForm::RunSubjectSearch(const TSubjectQuery& Query, bool UseLimit,
                                                const std::vector<TInstantPtr<TInstantObject>>& Extra)
{
    QElapsedTimer Ticks;
    Ticks.start();
    const THourglass Busy;
    // Local subjects come first, so that the count of the found ones tells where they start.
    DataSet().SetCommand(Query.Command, Query.Parameters);
    DataSet().SetMaxCount(UseLimit ? FResultLimit : StatusListLimit);
    DataSet().Open();
    if (!Extra.empty()) {
        std::vector<TInstantPtr<TInstantObject>> Shown = Extra;
        for (int I = 0; I < DataSet().ObjectCount(); ++I)
            Shown.emplace_back(DataSet().Objects(I));
        DataSet().ShowObjects(Shown);
    }
    if (DataSet().ObjectCount() > 0)
        Grid()->SelectFirstNode();
    // In milliseconds; SearchActionExecute divides by 1000, so 250 is shown as 0.25 seconds.
    FLastSearchTime = double(Ticks.elapsed());
    return DataSet().ObjectCount() > 0;
}

// Blank text returns false before anything runs and leaves the grid and FSearched alone. Otherwise
// FSearched is set even when nothing was found, as repeating the same search would bring nothing
// new.
bool TSubjectSearchBrowseForm::DoSearch()
{
    const QString Text = FSearchEdit->text();
    if (Text.trimmed().isEmpty())
        return false;
    std::vector<TInstantPtr<TInstantObject>> Local;
    // Without a project Local stays empty, and the query's result is shown as it is.
    if (TProject* Shown = Project()) {
        TSubjectList Found;
        Shown->FindLocalSubjects(TypedSubjectNumber(Text), Found, true);
        for (const TInstantPtr<TSubject>& Each : Found)
            Local.emplace_back(Each.get());
    }
    const bool Found =
        RunSubjectSearch(BuildSubjectSearchQuery(Text, FSearchTextCheckBox->isChecked()), true, Local);
    FSearched = true;
    return Found;
}

void TSubjectSearchBrowseForm::SearchActionExecute()
{
    if (DoSearch()) {
        DoShowStatus(u"%1 emner fundet (%2s)"_s.arg(DataSet().ObjectCount())
                         .arg(QString::number(FLastSearchTime / 1000, 'f', 2)));
        Grid()->setFocus();
        return;
    }
    FocusSearchText();
    DoShowStatus(u"Ingen emner matcher \"%1\""_s.arg(FSearchEdit->text()));
    QApplication::beep();
}

void TSubjectSearchBrowseForm::ShowObjects(const std::vector<TInstantPtr<TInstantObject>>& Objects)
{
    DataSet().ShowObjects(Objects);
    if (DataSet().ObjectCount() == 1)
        Grid()->expand(Grid()->NodeOfRecord(0, 0));
}

void TSubjectSearchBrowseForm::ShowStatus(int Status)
{
    // The mode goes first: switching it clears the grid and would wipe a list loaded before.
    SetSearchMode(smStatus);
    RunSubjectSearch(BuildStatusQuery(Status), false, {});
}

void TSubjectSearchBrowseForm::UpdateActions()
{
    TSubjectBrowseForm::UpdateActions();
    const bool CanSearch = !FSearchEdit->text().trimmed().isEmpty() && !FSearched;
    FSearchButton->setEnabled(CanSearch);
    // The button is the default only while the focus is on the search's own inputs, so Return in
    // the grid does not start a search.
    FSearchButton->setDefault(CanSearch && (FSearchEdit->hasFocus() || FSearchTextCheckBox->hasFocus()));
}
