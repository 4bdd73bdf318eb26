/*
 * Looks up a folder's number among the modules of the default connector and, on a hit, puts a line
 * with that module in the folder's place.
 */
#include "Common/Agents/ChangeFoldersToModulesAgent.h"

#include "Common/Model/catalogue/Module.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "platform/persistence/InstantConnector.h"

void TChangeFoldersToModulesAgent::Process(TAbacusNode*& Node)
{
    auto* Folder = InstantCast<TFolder>(Node);
    TAbacusNode* Parent = Folder ? Folder->GetParent() : nullptr;
    if (!Parent)
        return;
    const QString Number = Folder->GetNumber();
    TInstantConnector* Catalogue = TInstantConnector::DefaultConnector();
    if (Number.isEmpty() || !Catalogue || !Catalogue->IsConnected())
        return;
    const TInstantPtr<TModule> Module = InstantCast<TModule>(
        Catalogue->RetrieveObject(QString::fromLatin1(TModule::staticMetaObject.className()), Number));
    if (!Module)
        return;
    TInstantPtr<TLine> Line = InstantCreate<TLine>();
    Line->SetSubject(Module.get());
    Parent->Replace(Folder, Line.get());
    // The folder has left the tree, so the caller gets the new line through the reference and can
    // go on from there.
    Node = Line.get();
}
