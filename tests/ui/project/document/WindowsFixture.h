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

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

    // Closes Window as the user does, answering its question with Button: the question asked,
    // or none; Closed, when given, receives whether the window closed.
    static QString CloseWindowAnswering(TDocumentForm& Window, QMessageBox::StandardButton Button,
                                        bool* Closed = nullptr)
    {
        QString Asked;
        auto Waiting = std::make_shared<bool>(true);
        std::function<void()> Answer = [&Asked, Button, Waiting, &Answer] {
            if (!*Waiting)
                return;
            auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!Box) {
                QTimer::singleShot(0, qApp, Answer);
                return;
            }
            *Waiting = false;
            Asked = Box->text();
            Box->button(Button)->click();
        };
        QTimer::singleShot(0, qApp, Answer);
        const bool Done = Window.close();
        if (Closed)
            *Closed = Done;
        // Not asked, the answer waits for no later dialog.
        *Waiting = false;
        QApplication::processEvents();
        return Asked;
    }

    TScriptedInteraction User;

private:
    TCustomEditForm::TRegistryScope FEditForms;
};
