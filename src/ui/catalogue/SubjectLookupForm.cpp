/*
 * Looks up catalogue elements by a typed text and lists the hits in the grid of a modal dialog.
 * The text goes through BuildLookupQuery, which adds the class named by SubjectClass, and Search
 * runs the resulting command in FDataSet, whose exposer feeds the grid. The chosen row comes back
 * through GetSelectedObject, which Subject and Product cast to the wanted class. A derived form
 * narrows the search by overriding SubjectClass alone.
 */
#include "ui/catalogue/SubjectLookupForm.h"

#include "ui/catalogue/SelectorDataSet.h"
#include "ui/project/dialogs/SubjectForms.h"

#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/utils/Utility.h"

#include "platform/persistence/InstantSQLite.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSubjectLookupForm::TSubjectLookupForm(QWidget* Parent)
    : TCustomGridLookupForm(Parent)
    , FSearchTextEdit(new QLineEdit(this))
    , FSearchButton(new QPushButton(u"Søg"_s, this))
    , FStatusBar(new QStatusBar(this))
    , FShowSubjectAction(new QAction(u"&Vis emne"_s, this))
    , FDataSet(new TSelectorDataSet(&TSubject::staticMetaObject, this))
{
    setWindowTitle(u"Emner"_s);
    resize(560, 380);
    auto* SearchPanel = new QWidget(this);
    auto* SearchLayout = new QHBoxLayout(SearchPanel);
    auto* Label = new QLabel(u"&Find"_s, SearchPanel);
    Label->setBuddy(FSearchTextEdit);
    SearchLayout->addWidget(Label);
    SearchLayout->addWidget(FSearchTextEdit, 1);
    SearchLayout->addWidget(FSearchButton);
    FSearchButton->setDefault(true);
    // The cast holds only while the base form lays itself out with a QVBoxLayout; index 1 puts the
    // search panel just after the first item of that layout.
    auto* Layout = static_cast<QVBoxLayout*>(layout());
    Layout->insertWidget(1, SearchPanel);
    Layout->addWidget(FStatusBar);

    TTrenqoDBGrid* Grid = LookupGrid();
    Grid->AddColumn(u"DisplayNumber"_s, u"Nummer"_s);
    Grid->AddColumn(u"Alias"_s, u"Alias"_s);
    Grid->AddColumn(u"Caption"_s, u"Tekst"_s);
    for (const auto& [Field, Caption] : {std::pair(u"DisplayArticleValue"_s, u"Materialepris"_s),
                                         std::pair(u"DisplayLabourValue"_s, u"Arbejdstid"_s)})
        Grid->AddColumn(Field, Caption)->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FDataSet->Exposer().OnIncludeField = [Grid](const QString& Name) {
        return Grid->UsesField(Name);
    };
    FDataSet->SetMaxCount(50);
    Grid->SetDataSet(&FDataSet->Exposer());

    FShowSubjectAction->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    // The shortcut works while the focus is anywhere in this form; for that the action must be
    // added to the form itself, not just to the menu.
    FShowSubjectAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(FShowSubjectAction);
    auto* Menu = new QMenu(this);
    Menu->addAction(FShowSubjectAction);
    Grid->SetPopupMenu(Menu);
    FSearchTextEdit->installEventFilter(this);
    connect(FShowSubjectAction, &QAction::triggered, this,
            [this] { RunCommand([this] { ShowSubjectActionExecute(); }); });
    connect(FSearchButton, &QPushButton::clicked, this, [this] { RunCommand([this] { Search(); }); });
    connect(FSearchTextEdit, &QLineEdit::textChanged, this, [this] { UpdateActionsGuarded(); });
}

TInstantObject* TSubjectLookupForm::GetSelectedObject()
{
    // A closed data set has no current row to give, so callers get null before the first search
    // and after SetSearchText has closed the result.
    return FDataSet->Exposer().Active() ? FDataSet->Exposer().CurrentObject() : nullptr;
}

TSubjectQuery TSubjectLookupForm::BuildLookupQuery(const QString& Text)
{
    // The :: is needed, as this method hides the free function of the same name.
    return ::BuildLookupQuery(Text, SubjectClass());
}

QString TSubjectLookupForm::SubjectClass() const
{
    return u"TElement"_s;
}

TSubject* TSubjectLookupForm::Subject()
{
    return InstantCast<TSubject>(GetSelectedObject());
}

void TSubjectLookupForm::SetSearchText(const QString& Text)
{
    // The same text keeps the result open. Typing in the edit does not come through here, so it
    // leaves the old rows until the next search.
    if (Text == FSearchTextEdit->text())
        return;
    FSearchTextEdit->setText(Text);
    FDataSet->Close();
}

QString TSubjectLookupForm::SearchText() const
{
    return FSearchTextEdit->text();
}

void TSubjectLookupForm::Search()
{
    const THourglass Busy;
    const TSubjectQuery Query = BuildLookupQuery(SearchText());
    FDataSet->SetConnector(GlobalObjects().GetPublicDataContext().Connector());
    FDataSet->SetCommand(Query.Command, Query.Parameters);
    FDataSet->Open();
    // Without hits the text is selected, so typing replaces it; with hits the focus moves to the
    // grid to choose a row.
    if (FDataSet->ObjectCount() == 0) {
        FSearchTextEdit->selectAll();
        if (FSearchTextEdit->isEnabled())
            FSearchTextEdit->setFocus();
    } else if (LookupGrid()->isEnabled()) {
        LookupGrid()->setFocus();
    }
}

bool TSubjectLookupForm::LookupSubject(const QString& Text)
{
    SetSearchText(Text);
    // The search runs even for an empty text, which only the button refuses, and before Execute,
    // so the dialog opens with its rows.
    RunGuarded([this] { Search(); });
    return Execute();
}

void TSubjectLookupForm::UpdateActions()
{
    TCustomGridLookupForm::UpdateActions();
    FSearchButton->setEnabled(!SearchText().isEmpty());
    FSearchButton->setDefault(FSearchTextEdit->hasFocus());
    FShowSubjectAction->setEnabled(Subject() != nullptr);
}

bool TSubjectLookupForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FSearchTextEdit && Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Escape) {
            CancelAction()->trigger();
            return true;
        }
        // With the button disabled, as it is for an empty text, Return is not consumed and goes on
        // to the edit.
        if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) && FSearchButton->isEnabled()) {
            FSearchButton->click();
            return true;
        }
        return false;
    }
    return TCustomGridLookupForm::eventFilter(Watched, Event);
}

void TSubjectLookupForm::ShowSubjectActionExecute()
{
    if (TSubject* Selected = Subject())
        ShowSubject(Selected);
}

TProductLookupForm::TProductLookupForm(QWidget* Parent)
    : TSubjectLookupForm(Parent)
{
    setWindowTitle(u"Materialer"_s);
}

// Asked at each search, not at construction, so this override reaches the query built in the base
// class.
QString TProductLookupForm::SubjectClass() const
{
    return u"TProduct"_s;
}

TProduct* TProductLookupForm::Product()
{
    return InstantCast<TProduct>(GetSelectedObject());
}
