#pragma once

#include "ui/project/dialogs/DemoCatalogueState.h"

#include "support/ScriptedInteraction.h"

#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Model/project/Project.h"
#include "Common/Summaries/SummaryClasses.h"
#include "foundation/Preferences.h"

#include <QLocale>
#include <gtest/gtest.h>

// A project of the demo catalogue with one folder, calculated as it changes, under a Danish
// locale: the setting of the pages that show a folder's figures.
class DemoFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        RegisterSummaryClasses();
        TFactorCalculationAgent::Install();
        GlobalObjects().GetPreferences().SetOptionAutoCalc(true);
        Project = InstantCreate<TProject>();
        Folder = InstantCreate<TFolder>();
        Project->Add(Folder.get());
    }
    void TearDown() override
    {
        Folder.reset();
        Project.reset();
        QLocale::setDefault(QLocale::c());
    }

    const TDemoCatalogueState Catalogue;
    TScriptedInteraction User;
    TInstantPtr<TProject> Project;
    TInstantPtr<TFolder> Folder;
};
