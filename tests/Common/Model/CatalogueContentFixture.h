/*
 * Gives tests of assemblies and modules a small catalogue in memory with prices they can choose
 * freely. The element class answers price and tax questions from plain public fields, and the
 * fixture registers it, turns rounding on and adds two assembly types. A test then makes elements,
 * hangs assemblies on them and puts lines into folders through the helpers.
 */
#pragma once

#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/catalogue/Subjects.h"
#include "Common/Model/project/Folder.h"
#include "Common/Model/project/Line.h"
#include "platform/persistence/InstantMetadata.h"
#include "support/MemoryConnector.h"

using namespace Qt::StringLiterals;

// An element with prices and taxes of its own and room for assemblies, so that what an
// assembly or module adds is seen apart from how products find their prices.
class TPricedElement : public TElement
{
    Q_GADGET
    INSTANT_OBJECT

public:
    double GetArticlePriceValue() override { return ArticlePriceValue; }
    void SetArticlePriceValue(double Value) override { ArticlePriceValue = Value; }
    double GetArticleTaxValue() override { return ArticleTaxValue; }
    double GetLabourPriceValue() override { return LabourPriceValue; }
    double GetLabourTaxValue() override { return LabourTaxValue; }
    TInstantParts* GetAssemblyParts() override { return &FAssemblies; }
    // Counts the calls, so a test can tell whether a change reached the element and how often.
    void InvalidateCache() override { ++InvalidatedCaches; }

    double ArticlePriceValue = 0;
    double ArticleTaxValue = 0;
    double LabourPriceValue = 0;
    double LabourTaxValue = 0;
    int InvalidatedCaches = 0;

private:
    // The list is tied to this element as its owner and holds TAssembly objects; GetAssemblyParts
    // hands out its address, so it lives as long as the element.
    TInstantParts FAssemblies{this, "Assemblies", "TAssembly"};
};

// Rounding on, the model registered, and a catalogue in memory that holds two assembly types
// and the elements made.
class CatalogueContentTest : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        // The class exists for these tests alone and is registered before NewElement makes objects
        // of it.
        InstantRegisterClass<TPricedElement>(TInstantStorageKind::Stored);
        // The settings are shared beyond this fixture, which is why TearDown turns rounding off
        // again.
        AbacusSettings().SetRounding(true);
        for (const auto& [Code, Text] : {std::pair{u"01"_s, u"Planforsænket"_s}, {u"03"_s, u"Hulmur"_s}}) {
            TInstantPtr<TAssemblyType> Type = InstantCreate<TAssemblyType>();
            Type->SetCode(Code);
            Type->SetText(Text);
            Catalogue.Add(Type.get());
        }
    }
    void TearDown() override { AbacusSettings().SetRounding(false); }

    TInstantPtr<TPricedElement> NewElement(const QString& Number, const QString& Text,
                                           double ArticlePrice = 0, double LabourPrice = 0)
    {
        // The element is made on the catalogue's connector and then also added to it, once its
        // number and text are set.
        TInstantPtr<TPricedElement> Element = InstantCreate<TPricedElement>(&Catalogue);
        Element->SetNumber(Number);
        Element->SetText(Text);
        Element->ArticlePriceValue = ArticlePrice;
        Element->LabourPriceValue = LabourPrice;
        Catalogue.Add(Element.get());
        return Element;
    }
    static TAssembly* AddAssembly(TElement* Element, const QString& Code)
    {
        TInstantPtr<TAssembly> Assembly = InstantCreate<TAssembly>();
        Assembly->SetAssemblyCode(Code);
        Element->AddAssembly(Assembly);
        // The local pointer lets go on return, so the result relies on the element's list holding
        // the assembly. It must not be used after the element is gone.
        return Assembly.get();
    }
    static TLine* AddLine(TAbacusFolder* Folder, TAbacusSubject* Subject, double Quantity)
    {
        TInstantPtr<TLine> Line = InstantCreate<TLine>();
        Line->SetSubject(Subject);
        Line->SetQuantity(Quantity);
        Folder->Add(Line.get());
        // Here it is the folder that keeps the line alive for the caller.
        return Line.get();
    }
    static QVariant ValueOf(TInstantObject* Object, const QString& Name)
    {
        return Object->AttributeByName(Name).AsVariant();
    }

    TMemoryConnector Catalogue;
};
