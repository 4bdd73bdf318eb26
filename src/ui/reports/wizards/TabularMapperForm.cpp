/*
 * Shows the input lines in a grid where the user assigns a target column to a field from its
 * header, or removes rows. The rows live in a TTabularPreview; a proxy model over it adds the
 * header captions, while the mappings are kept by the profile, which the form points to but does
 * not own. A header click notes the field and opens a menu, and the choice made there goes to the
 * profile first and then to the caption. Grid section 0 belongs to no field, so field N is section
 * N + 1.
 */
#include "ui/reports/wizards/TabularMapperForm.h"

#include "Common/Trenqo/Controls/RunGuarded.h"
#include "exchange/import/TabularPreview.h"
#include "exchange/import/TabularProfile.h"

#include <QAction>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

// The preview with the captions of the target fields over its field columns.
class TTabularMapperForm::THeaderModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    std::vector<QString> Captions; // by field

    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override
    {
        // Section 3 reads Captions[2]. A field beyond the end of Captions gets an empty text, not
        // the source model's header; section 0 falls through to the source.
        if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section > 0)
            return Captions.size() >= size_t(Section) ? Captions[size_t(Section - 1)] : QString();
        return QIdentityProxyModel::headerData(Section, Orientation, Role);
    }
    void SetCaption(int Field, const QString& Caption)
    {
        if (Captions.size() <= size_t(Field))
            Captions.resize(size_t(Field) + 1);
        Captions[size_t(Field)] = Caption;
        emit headerDataChanged(Qt::Horizontal, Field + 1, Field + 1);
    }
};

TTabularMapperForm::TTabularMapperForm(QWidget* Parent, TTabularProfile& Profile)
    : QWidget(Parent)
    , FProfile(&Profile)
    , FDataSet(std::make_unique<TTabularPreview>())
    , FHeaderModel(new THeaderModel(this))
    , FGrid(new QTableView(this))
    , FIgnoreHeaderAction(new QAction(u"Ignorer første linje"_s, this))
    , FDeleteAction(new QAction(u"Slet"_s, this))
    , FColumnTypeMenu(new QMenu(this))
{
    setWindowTitle(u"Indlæs projektemner"_s);
    FIgnoreHeaderAction->setToolTip(u"Betragt første linje som overskrifter, ikke data"_s);
    FIgnoreHeaderAction->setCheckable(true);
    FDeleteAction->setToolTip(u"Slet række(r)"_s);
    FDeleteAction->setShortcut(QKeySequence::Delete);
    FDeleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut's context is the widget its action is added to, so this is what lets Delete work
    // while the grid has the focus.
    addAction(FDeleteAction);
    auto* Tools = new QToolBar(this);
    Tools->addAction(FIgnoreHeaderAction);
    Tools->addAction(FDeleteAction);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setSectionsClickable(true);
    FHeaderModel->setSourceModel(FDataSet.get());
    FGrid->setModel(FHeaderModel);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Tools);
    Layout->addWidget(FGrid, 1);
    if (Parent) {
        auto* Host = Parent->layout() ? Parent->layout() : new QVBoxLayout(Parent);
        Host->addWidget(this);
    }
    connect(FIgnoreHeaderAction, &QAction::toggled, this,
            [this](bool Checked) { RunGuarded([this, Checked] { SetIgnoreHeader(Checked); }); });
    connect(FDeleteAction, &QAction::triggered, this, [this] { RunGuarded([this] { DeleteRows(); }); });
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int Section) { RunGuarded([this, Section] { HeaderClicked(Section); }); });
    // These connections last as long as the grid keeps its model: LoadData changes the source of
    // the proxy instead, because another model on the grid would bring a new selection model.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateDeleteAction(); });
    connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateDeleteAction(); });
    UpdateDeleteAction();
    show();
}

TTabularMapperForm::~TTabularMapperForm()
{
    // FDataSet is a member and is destroyed before the QWidget base deletes the grid and the
    // proxy. Both are detached here so that neither refers to a preview that is gone.
    FGrid->setModel(nullptr);
    FHeaderModel->setSourceModel(nullptr);
}

void TTabularMapperForm::LoadData(const QStringList& Lines, TTabularProfile& Profile, QChar Separator)
{
    FProfile = &Profile;
    // A copy, not a reference, because LoadPreview may set the profile's mappings afresh. With
    // nothing remembered, the mappings it leaves stand.
    const TTabularMappingCollection Remembered = Profile.Mappings();
    auto Fresh = std::make_unique<TTabularPreview>();
    Profile.LoadPreview(*Fresh, Lines, Separator);
    if (Remembered.Count() > 0)
        Profile.Mappings() = Remembered;
    FHeaderModel->Captions.clear();
    // The proxy must move to the new preview before the assignment below destroys the old one.
    FHeaderModel->setSourceModel(Fresh.get());
    FDataSet = std::move(Fresh);
    RefreshCaptions();
    UpdateDeleteAction();
}

void TTabularMapperForm::SetIgnoreHeader(bool Value)
{
    if (Value == FIgnoreHeader)
        return;
    FIgnoreHeader = Value;
    // setChecked emits toggled, which calls this method again. FIgnoreHeader already holds the
    // value by then, so the inner call returns at once and the callback runs once per change.
    FIgnoreHeaderAction->setChecked(Value);
    if (OnIgnoreHeaderChanged)
        OnIgnoreHeaderChanged();
}

void TTabularMapperForm::RefreshCaptions()
{
    for (int Field = 0; Field < FDataSet->FieldCount(); ++Field) {
        const TTabularColumn* Column = FProfile->ColumnOfField(*FDataSet, Field);
        FHeaderModel->SetCaption(Field, Column ? Column->Caption : QString());
    }
}

QString TTabularMapperForm::ColumnCaption(int Field) const
{
    return FHeaderModel->headerData(Field + 1, Qt::Horizontal, Qt::DisplayRole).toString();
}

void TTabularMapperForm::HeaderClicked(int Section)
{
    if (Section < 1)
        return;
    BuildColumnMenu(Section - 1);
    QHeaderView* Header = FGrid->horizontalHeader();
    FColumnTypeMenu->popup(
        Header->mapToGlobal(QPoint(Header->sectionViewportPosition(Section), Header->height())));
}

void TTabularMapperForm::BuildColumnMenu(int Field)
{
    // popup does not wait for a choice, so the field is kept here for ChooseColumn.
    FClickedColumn = Field;
    FColumnTypeMenu->clear();
    const TTabularColumn* Current = FProfile->ColumnOfField(*FDataSet, Field);
    const TTabularColumnCollection& Columns = FProfile->Columns();
    for (int I = 0; I < Columns.Count(); ++I) {
        const TTabularColumn& Column = Columns.Items(I);
        QAction* Item = FColumnTypeMenu->addAction(Column.Caption);
        Item->setCheckable(true);
        Item->setChecked(&Column == Current);
        // The action holds a reference to the column, so the profile's columns must stay in place
        // while the menu can be used.
        connect(Item, &QAction::triggered, this,
                [this, &Column] { RunGuarded([this, &Column] { ChooseColumn(Column); }); });
    }
}

void TTabularMapperForm::ChooseColumn(const TTabularColumn& Column)
{
    // The preview may have been reloaded with fewer fields since the menu was built; -1 means that
    // no menu has been built yet.
    if (FClickedColumn < 0 || FClickedColumn >= FDataSet->FieldCount())
        return;
    const bool LeaveOut = Column.FieldName.isEmpty();
    FProfile->MapField(*FDataSet, FClickedColumn, LeaveOut ? nullptr : &Column);
    FHeaderModel->SetCaption(FClickedColumn, LeaveOut ? QString() : Column.Caption);
}

void TTabularMapperForm::DeleteRows()
{
    std::vector<int> Rows;
    for (const QModelIndex& Index : FGrid->selectionModel()->selectedRows())
        Rows.push_back(Index.row());
    if (Rows.empty() && FGrid->currentIndex().isValid())
        Rows.push_back(FGrid->currentIndex().row());
    // From the bottom up, so that a removal does not shift the rows still to go: with rows 2 and
    // 5, removing 2 first would turn the old row 5 into row 4.
    std::sort(Rows.begin(), Rows.end(), std::greater<>());
    for (int Row : Rows)
        FHeaderModel->removeRows(Row, 1);
    UpdateDeleteAction();
}

void TTabularMapperForm::UpdateDeleteAction()
{
    QItemSelectionModel* Selection = FGrid->selectionModel();
    // A current row is enough without a selection, because DeleteRows falls back to it.
    FDeleteAction->setEnabled(Selection &&
                              (Selection->currentIndex().isValid() || Selection->hasSelection()));
}

int TTabularMapperForm::ColumnCount() const
{
    return FDataSet->FieldCount();
}

void TTabularMapperForm::SetColumnWidth(int Column, int Width)
{
    FGrid->setColumnWidth(Column + 1, Width);
}

void TTabularMapperForm::SetColumnCaption(int Column, const QString& Caption)
{
    FHeaderModel->SetCaption(Column, Caption);
}

int TTabularMapperForm::InputColumn(int Column) const
{
    return FDataSet->InputColumn(Column);
}
