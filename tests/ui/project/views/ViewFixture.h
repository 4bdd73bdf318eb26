#pragma once

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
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
    void TearDown() override { ReleaseGlobalObjects(); }

    TInstantPtr<TProject> Project;
    TInstantPtr<TFolder> Folder;
};
