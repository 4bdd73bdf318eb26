/*
 * Asks which lines to remove from a node, then runs a TCleanUpAgent with the answers and tells how
 * many lines went. SetNode must be called before Execute, which shows the dialog and starts the
 * clean-up only after a confirmation. The data providers are read from the public catalogue once,
 * in the constructor.
 */
#include "ui/project/dialogs/CleanUpDialog.h"

#include "Common/AbacusNode.h"
#include "Common/Agents/CleanUpAgent.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/suppliers/Contacts.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantSQLite.h"
#include "platform/persistence/InstantSelector.h"
#include "platform/rtl/Format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TCleanUpDialogForm::TCleanUpDialogForm(QWidget* Parent)
    : TCustomConfirmForm(Parent)
{
    setWindowTitle(u"Ryd op"_s);
    resize(400, 240);
    SetHeaderText(
        u"Denne funktion foretager oprydning i dit projekt eller dele heraf ved at fjerne uønskede linier."_s);
    OkButton()->setText(u"Udfør"_s);
    auto* Scope = new QGroupBox(u"Omfang "_s, ClientArea());
    RemoveNullLinesCheckBox = new QCheckBox(u"Fjern linjer med nul i mængde"_s, Scope);
    RemoveNullLinesCheckBox->setChecked(true);
    RemoveLinesByDataProviderCheckBox =
        new QCheckBox(u"Fjern linjer med emner fra følgende datakilde:"_s, Scope);
    DataProviderEdit = new QComboBox(Scope);
    auto* ScopeLayout = new QVBoxLayout(Scope);
    ScopeLayout->addWidget(RemoveNullLinesCheckBox);
    ScopeLayout->addWidget(RemoveLinesByDataProviderCheckBox);
    ScopeLayout->addWidget(DataProviderEdit);
    auto* Layout = new QVBoxLayout(ClientArea());
    Layout->addWidget(Scope);
    // Either tick decides whether OK and the provider list are enabled, so both refresh the
    // actions at once.
    for (QCheckBox* Box : {RemoveNullLinesCheckBox, RemoveLinesByDataProviderCheckBox})
        connect(Box, &QCheckBox::toggled, this, [this] { UpdateActions(); });
    FillDataProviders();
}

TCleanUpDialogForm::~TCleanUpDialogForm() = default;

void TCleanUpDialogForm::FillDataProviders()
{
    TPublicDataContext& Catalogue = GlobalObjects().GetPublicDataContext();
    // Without a catalogue connection the list stays empty, its current index is -1 and CleanUp
    // sets no provider.
    if (!Catalogue.IsConnected())
        return;
    TInstantSelector Selector(Catalogue.Connector());
    Selector.SetCommand(u"SELECT * FROM TDataProvider WHERE IsDataProvider"_s);
    Selector.Open();
    // The combo items carry bare pointers; FProviders keeps the objects alive as long as the
    // dialog.
    FProviders = Selector.ObjectList();
    // Sorted here by the caption the user sees, with the locale's rules, because the command asks
    // for no order.
    std::sort(FProviders.begin(), FProviders.end(), [](const auto& Left, const auto& Right) {
        return QString::localeAwareCompare(Left->Caption(), Right->Caption()) < 0;
    });
    for (const TInstantPtr<TInstantObject>& Provider : FProviders)
        DataProviderEdit->addItem(Provider->Caption(), QVariant::fromValue<void*>(Provider.get()));
}

void TCleanUpDialogForm::UpdateActions()
{
    TCustomConfirmForm::UpdateActions();
    const bool ByProvider = RemoveLinesByDataProviderCheckBox->isChecked();
    // With neither box ticked there is nothing to remove, so OK is disabled.
    OkButton()->setEnabled(RemoveNullLinesCheckBox->isChecked() || ByProvider);
    DataProviderEdit->setEnabled(ByProvider);
}

bool TCleanUpDialogForm::Execute()
{
    // The dialog is shown before the node is tested: with no node set, a confirmation removes
    // nothing and the answer is false.
    if (!TCustomConfirmForm::Execute() || !FNode)
        return false;
    CleanUp();
    return true;
}

void TCleanUpDialogForm::CleanUp()
{
    // Declared outside the block, so that the count outlives the agent and the hourglass is gone
    // before the message waits for the user.
    int Removed = 0;
    {
        const THourglass Hourglass;
        TCleanUpAgent Agent(FNode);
        Agent.RemoveNullLines = RemoveNullLinesCheckBox->isChecked();
        const int Index = DataProviderEdit->currentIndex();
        // The provider chosen in the list counts only while its box is ticked; otherwise the
        // agent's DataProvider is left as constructed.
        if (RemoveLinesByDataProviderCheckBox->isChecked() && Index >= 0)
            Agent.DataProvider =
                static_cast<TDataProvider*>(DataProviderEdit->itemData(Index).value<void*>());
        Agent.Execute();
        Removed = Agent.GetLineCount();
    }
    // Only 1 takes the singular: 0 gives "0 linier", 1 gives "1 linie".
    UserInteraction().ShowMessage(
        Format(u"%d %s blev fjernet", Removed, Removed == 1 ? u"linie"_s : u"linier"_s));
}
