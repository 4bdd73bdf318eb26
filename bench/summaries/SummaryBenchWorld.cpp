/*
 * Builds one shared benchmark world the first time World() is called and hands the same object to
 * later callers. The application state is set up over a temporary folder first, because the
 * suppliers and products are then stored through its connectors, suppliers in the user database
 * and products in the public one. The project is built on top of them, its lines pointing at the
 * stored products, and is calculated once. ToggleEdit then changes a single line of it.
 */
#include "summaries/SummaryBenchWorld.h"

#include "Common/Agents/FactorCalculationAgent.h"
#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/suppliers/DiscountGroups.h"
#include "Common/Summaries/SummaryClasses.h"
#include "foundation/AppUtils.h"
#include "platform/persistence/InstantSQLite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace SummaryBenchWorld {

namespace {

// The application state over a folder of its own, with both databases made there.
void ConnectState(const QString& Folder)
{
    QDir().mkpath(Folder + u"/Data"_s);
    QFile Ini(Folder + u'/' + ExeBaseName() + u".ini"_s);
    if (Ini.open(QIODevice::WriteOnly))
        Ini.write("[Connection]\r\nDatabasePath=.\\Data\\Quorva.qdb\r\nReadOnly=0\r\n");
    Ini.close();
    auto State = std::make_unique<TGlobalObjects>(Folder);
    State->GetPublicDataContext().CreateDatabase();
    State->Initialize();
    // Installed last, once both contexts are ready: StoredSupplier and StoredProduct reach their
    // connectors through GlobalObjects().
    InstallGlobalObjects(std::move(State));
}

TInstantPtr<TSupplier> StoredSupplier(int Index)
{
    TInstantPtr<TSupplier> Supplier =
        InstantCreate<TSupplier>(GlobalObjects().GetUserDataContext().Connector());
    // Padded to six digits, so index 7 gives 2000007; its group 3 becomes 2000007-13, with number
    // 13 and discount 25.
    Supplier->SetId(u"2%1"_s.arg(Index, 6, 10, u'0'));
    Supplier->SetShortName(u"Lev%1"_s.arg(Index));
    Supplier->SetCompanyName(u"Grossist %1"_s.arg(Index));
    Supplier->Store();
    for (int G = 0; G < GroupsPerSupplier; ++G) {
        TInstantPtr<TDiscountGroup> Group = Supplier->CreateDiscountGroup();
        Group->SetId(Supplier->Id() + u"-1"_s + QString::number(G));
        Group->SetGroupNumber(u"1"_s + QString::number(G));
        Group->SetText(u"Gruppe %1"_s.arg(G));
        Group->SetDiscount(10 + 5 * G);
        Group->Store();
    }
    return Supplier;
}

TInstantPtr<TProduct> StoredProduct(int Index, const TSupplier& Supplier)
{
    TInstantPtr<TProduct> Product =
        InstantCreate<TProduct>(GlobalObjects().GetPublicDataContext().Connector());
    Product->SetNumber(u"57%1"_s.arg(Index, 11, 10, u'0'));
    Product->SetText(u"Vare %1"_s.arg(Index));
    TInstantPtr<TArticle> Article = InstantCreate<TArticle>();
    Article->SetId(Supplier.Id());
    Article->SetPackagePrice(10 + Index % 97);
    Article->SetPackageQuantity(1);
    // Matches a group number made in StoredSupplier: product 7 gets code 12, the group with
    // discount 20.
    Article->SetDiscountCode(u"1"_s + QString::number(Index % GroupsPerSupplier));
    Product->AddArticle(Article);
    Product->Store();
    return Product;
}

} // namespace

TWorld& World()
{
    static TWorld Shared = [] {
        // Finished before Shared is, so it is destroyed after it and the folder outlasts the
        // world.
        static QTemporaryDir Folder;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Folder.filePath(u"config"_s)));
        RegisterModelClasses();
        RegisterSummaryClasses();
        TFactorCalculationAgent::Install();
        AbacusSettings().SetRounding(true);
        ConnectState(Folder.path());
        TWorld Result;
        for (int S = 0; S < Suppliers; ++S)
            Result.Suppliers.push_back(StoredSupplier(S));
        for (int P = 0; P < Products; ++P)
            Result.Products.push_back(StoredProduct(P, *Result.Suppliers[std::size_t(P % Suppliers)]));
        Result.Project = InstantCreate<TProject>();
        int Index = 0;
        for (int F = 0; F < Folders; ++F) {
            TInstantPtr<TFolder> Folder = InstantCreate<TFolder>();
            Folder->SetQuantity(1);
            Result.Project->Add(Folder.get());
            for (int N = 0; N < LinesPerFolder; ++N, ++Index) {
                TInstantPtr<TLine> Line = InstantCreate<TLine>();
                // 7 shares no factor with 2000, so each run of 2000 lines names every product
                // once, in scattered order: index 300 takes product 100.
                Line->SetSubject(Result.Products[std::size_t(Index * 7 % Products)].get());
                Line->SetQuantity(1 + Index % 5);
                Folder->Add(Line.get());
                // Overwritten on each pass, so it ends at index 19999, whose quantity is 5.
                Result.EditedLine = Line.get();
            }
        }
        Result.Project->Recalculate();
        return Result;
    }();
    return Shared;
}

void ToggleEdit(TWorld& World, double Original)
{
    TLine& Line = *World.EditedLine;
    // Original must be read before the first toggle; a quantity of 5 then goes to 6 and back.
    Line.SetQuantity(Line.GetQuantity() == Original ? Original + 1 : Original);
}

} // namespace SummaryBenchWorld
