#pragma once

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/files/ProjectValidator.h"
#include "Common/Model/project/Project.h"

#include <QStringList>
#include <gtest/gtest.h>

// A project with one sub-folder, the model registered.
class ViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterModelClasses();
        Project = InstantCreate<TProject>();
        Folder = InstantCreate<TFolder>();
        Project->Add(Folder.get());
    }
    void TearDown() override
    {
        // Saved projects are read again in the background; those threads end first.
        TProjectValidator::WaitForAll();
        ReleaseGlobalObjects();
    }

    TInstantPtr<TProject> Project;
    TInstantPtr<TFolder> Folder;
};
