/*
 * Gives folders their services beyond pricing: saving as a module, listing subfolders, exporting
 * workbooks, localizing and upgrading. Saving copies the folder into a module, either in a given
 * catalogue connector or among the project's local subjects. Export walks the folder tree and
 * hands the list to a function that must have been installed first; that one function is shared by
 * all folders.
 */
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/Module.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/project/ProjectAgents.h"
#include "Common/Model/project/Upgrader.h"
#include "foundation/utils/UserTexts.h"
#include "foundation/utils/Utility.h"
#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

using namespace Qt::StringLiterals;

namespace {

// A module's prices are its content's; the content is a copy of the folder that counts once.
void FillModule(TModule& Module, TFolder& Folder, const QString& Number)
{
    Module.SetNumber(Number);
    Module.SetAlias(Number);
    Module.SetText(Folder.GetText());
    Module.SetUnitName(Folder.GetUnitName());
    // The content is a clone, so clearing its number and text and setting its quantity leave the
    // folder itself unchanged. A folder with quantity 3 gives a module whose content has quantity
    // 1.
    TInstantPtr<TAbacusFolder> Content = Folder.CloneFolder(true, Module.Connector());
    Content->SetNumber(QString());
    Content->SetText(QString());
    Content->SetQuantity(1);
    Module.AttributeByName(u"Content"_s).As<TInstantPart>().SetValue(Content);
}

TFolder::TExport& InstalledExport()
{
    // Built at the first call, so installing an export does not depend on the order in which
    // static objects are initialized.
    static TFolder::TExport Export;
    return Export;
}

} // namespace

bool TFolder::GetHasFactors()
{
    return TAbacusFolder::GetHasFactors() || HasOwnEnvironmentType() || HasOwnTimeFactors() ||
           FLabourHourPrice.Value() != 0 || FLabourHourPriceAdjustment.Value() != 0 ||
           FExtraWorkItems.Count() > 0;
}

QString TFolder::GetEnvironmentTypeFullName()
{
    const TEnvironmentType* Type = GetEnvironmentType();
    return Type ? Type->FullName() : QString();
}

QString TFolder::GetEnvironmentTypeCaption()
{
    const TEnvironmentType* Type = GetEnvironmentType();
    return Type ? Type->Caption() : QString();
}

void TFolder::FixLabourHourPrice()
{
    // A folder below the root with price 0 stays at 0; only a root, or a folder with a price of
    // its own, gets the price in effect stored.
    if (FLabourHourPrice.Value() != 0 || GetIsRoot())
        FLabourHourPrice.SetValue(this, GetLabourHourPrice());
}

void TFolder::Localize()
{
    // The price is stored before the base class localizes the folder's contents.
    FixLabourHourPrice();
    TAbacusFolder::Localize();
}

void TFolder::AfterTransfer()
{
    TAbacusFolder::AfterTransfer();
    if (!ProjectAgents().TransferSubjects)
        return;
    const THourglass Busy;
    ProjectAgents().TransferSubjects(this);
}

// With a connector the module is created or refilled there and stored at once. Without one it goes
// into the folder's project and is not stored here; the result is null when the folder has no
// project.
TInstantPtr<TModule> TFolder::SaveAsModule(const QString& Number, TInstantConnector* Connector)
{
    if (Connector) {
        TInstantPtr<TModule> Module = InstantCast<TModule>(
            Connector->RetrieveOrCreate(QString::fromLatin1(TModule::staticMetaObject.className()), Number));
        FillModule(*Module, *this, Number);
        Module->Store();
        return Module;
    }
    TProject* Project = GetProject();
    if (!Project)
        return nullptr;
    // A line finds its local subject by number, the first one: a local module of the number is
    // refilled in place, as a catalogue module is, and its lines follow.
    TSubject* Existing = Project->FindLocalSubject(Number);
    // Checked before anything is filled, so a number taken by another kind of subject leaves both
    // that subject and the project as they were.
    if (Existing && !InstantCast<TModule>(Existing))
        throw Exception(Format(SSubjectExists, Number));
    TInstantPtr<TModule> Module(InstantCast<TModule>(Existing));
    if (Module) {
        FillModule(*Module, *this, Number);
        return Module;
    }
    Module = InstantCreate<TModule>();
    FillModule(*Module, *this, Number);
    // Only a new module is added; one found by number already belongs to the project.
    Project->AddSubject(Module.get());
    return Module;
}

// Appends to List without clearing it: this folder first, then its children in node order, each
// followed by its own subfolders when Recursive. Nodes that are not a TFolder are skipped, and
// nothing below them is searched.
void TFolder::FolderList(std::vector<TFolder*>& List, bool Recursive)
{
    List.push_back(this);
    for (int Index = 0; Index < GetNodeCount(); ++Index)
        if (auto* Child = AbacusCast<TFolder>(GetNodes(Index))) {
            if (Recursive)
                Child->FolderList(List, true);
            else
                List.push_back(Child);
        }
}

void TFolder::InstallExport(TExport Export)
{
    InstalledExport() = std::move(Export);
}

void TFolder::ExportToXls(const QString& FileName)
{
    ExportWorkbook(FileName, false);
}

void TFolder::ExportToXlsx(const QString& FileName)
{
    ExportWorkbook(FileName, true);
}

void TFolder::ExportWorkbook(const QString& FileName, bool Xlsx)
{
    if (!InstalledExport())
        throw Exception(u"The workbook export is not installed"_s);
    std::vector<TFolder*> Folders;
    FolderList(Folders, true);
    InstalledExport()(Folders, FileName, Xlsx);
}

void TFolder::Upgrade(int OptionA, int OptionB)
{
    // Must live until the step returns, so that notifications stay suspended for the whole
    // upgrade.
    TInstantNotificationSuspender Quiet;
    UpgradeStep(OptionA, OptionB);
}

void TFolder::UpgradeStep(int OptionA, int OptionB)
{
    TUpgrader(this, OptionA, OptionB).Execute();
}
