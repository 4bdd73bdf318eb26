#pragma once

#include "platform/registry/Registry.h"

#include <QStringList>

#include <gtest/gtest.h>

// A test that writes below registry keys of its own: they are deleted and the store written
// when it ends, so that no test sees what another left behind.
class TRegistryKeyTest : public ::testing::Test
{
protected:
    explicit TRegistryKeyTest(QStringList Keys, TRegistryRoot Root = TRegistryRoot::CurrentUser)
        : FKeys(std::move(Keys))
        , FRoot(Root)
    {
    }

    void TearDown() override
    {
        TRegistry Registry(FRoot);
        for (const QString& Key : FKeys)
            Registry.DeleteKey(Key);
        Registry.Flush();
    }

private:
    QStringList FKeys;
    TRegistryRoot FRoot;
};
