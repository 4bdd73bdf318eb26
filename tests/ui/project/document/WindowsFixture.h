#pragma once

#include "support/ScriptedInteraction.h"

#include "ui/project/document/DocumentForm.h"
#include "ui/project/document/DocumentWindows.h"

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/files/ProjectValidator.h"
#include "Common/Model/project/Project.h"
#include "exchange/projects/ProjectFilers.h"
#include "foundation/forms/CustomEdit.h"
#include "platform/persistence/InstantSQLite.h"

#include <gtest/gtest.h>

#include <vector>

// A test that opens document windows with a scripted user: the windows left open, the
// application state and the edit forms it registered go when it ends (a new project opens the
// form registered for projects, modally).
class WindowsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterModelClasses();
        RegisterProjectFilers();
    }
    void TearDown() override
    {
        for (TDocumentForm* Window : std::vector(DocumentWindows()))
            delete Window;
        // Saved projects are read again in the background; those threads end first. The state
        // saves the recent files as it goes, which must happen before the end of main.
        TProjectValidator::WaitForAll();
        ReleaseGlobalObjects();
    }
    // The catalogue's first environment type, so that opening the saved project asks for none.
    static void GiveEnvironmentType(TProject& Project)
    {
        const TInstantPtr<TInstantObject> Type =
            GlobalObjects().GetPublicDataContext().Connector()->RetrieveObject(
                QStringLiteral("TEnvironmentType"), QStringLiteral("1"));
        Project.SetEnvironmentType(InstantCast<TEnvironmentType>(Type.get()));
    }

    TScriptedInteraction User;

private:
    TCustomEditForm::TRegistryScope FEditForms;
};
