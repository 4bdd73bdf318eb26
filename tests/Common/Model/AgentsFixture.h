/*
 * Builds and takes down the state that tests of project walks share. The catalogue fixture comes
 * first, then the installed walks, the default prices and a project with one folder; the tear-down
 * goes the opposite way, so the project is let go before the walks and the global objects.
 */
#pragma once

#include "Common/Agents/AgentsInstall.h"
#include "Common/Model/CatalogueContentFixture.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Defaults.h"
#include "Common/Model/project/Project.h"
#include "Common/Model/project/ProjectAgents.h"

// The project walks installed, a project with the folder "A", and catalogue elements in
// memory beside it.
class AgentsTest : public CatalogueContentTest
{
protected:
    void SetUp() override
    {
        CatalogueContentTest::SetUp();
        InstallProjectAgents();
        // 480 an hour is 8 for each minute of labour.
        GlobalObjects().Defaults().SetLabourHourPrice(480);
        FProject = InstantCreate<TProject>();
        FFolder = AddFolder(FProject.get(), u"A"_s);
    }
    void TearDown() override
    {
        FProject = nullptr;
        ProjectAgents() = {};
        ReleaseGlobalObjects();
        CatalogueContentTest::TearDown();
    }

    static TFolder* AddFolder(TAbacusContainerNode* Parent, const QString& Text, const QString& Number = {})
    {
        TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
        Folder->SetText(Text);
        Folder->SetNumber(Number);
        Parent->Add(Folder.get());
        // The plain pointer stays valid only as long as Parent holds the folder, so the Add above
        // has to come first.
        return Folder.get();
    }
    // An element kept by Project among its local subjects.
    static TPricedElement* AddLocalElement(TProject* Project, const QString& Number, const QString& Text)
    {
        TInstantPtr<TPricedElement> Element = InstantCreate<TPricedElement>();
        Element->SetNumber(Number);
        Element->SetText(Text);
        Project->AddSubject(Element.get());
        return Element.get();
    }

    TInstantPtr<TProject> FProject;
    TFolder* FFolder = nullptr;
};
