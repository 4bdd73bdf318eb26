#pragma once

#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/project/Project.h"

#include "platform/persistence/InstantSQLite.h"

// A new catalogue as the application state's own, and a project, for tests that look subjects
// up the way the program does.
class LookupCatalogue : public ModelFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static TInstantSQLiteConnector* Catalogue();
    // Stored elements and assembly types; Assemblies names the codes of a product's assemblies.
    TInstantPtr<TProduct> StoreProduct(const QString& Number, const QStringList& Assemblies = {},
                                       const QString& Alias = QString());
    template <class T>
    TInstantPtr<T> StoreElement(const QString& Number, const QString& Alias = QString())
    {
        TInstantPtr<T> Element = InstantCreate<T>(Catalogue());
        Element->SetNumber(Number);
        Element->SetAlias(Alias);
        Element->Store();
        return Element;
    }
    void StoreAssemblyType(const QString& Code);
    // A local copy of a subject kind in the project.
    template <class T>
    TInstantPtr<T> AddLocal(const QString& Number, const QString& Alias = QString())
    {
        TInstantPtr<T> Element = InstantCreate<T>();
        Element->SetNumber(Number);
        Element->SetAlias(Alias);
        FProject->AddSubject(Element.get());
        return Element;
    }
    static void AddAssembly(TElement* Element, const QString& Code);

    TInstantPtr<TProject> FProject;
};
