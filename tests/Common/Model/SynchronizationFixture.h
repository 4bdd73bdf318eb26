#pragma once

#include "Common/Model/ModelTestSupport.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/suppliers/Contacts.h"
#include "foundation/AppUtils.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantSQLite.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// A discount-group definition of a data provider.
struct TDefinition
{
    QString Id;
    QString Text;
};

// A program folder whose ini names "Data/Quorva.qdb" below it, with an empty catalogue.
class SynchronizationTest : public ModelFolderTest
{
protected:
    void SetUp() override
    {
        ModelFolderTest::SetUp();
        WriteIni(QString());
        NewState().GetPublicDataContext().CreateDatabase();
    }
    void TearDown() override { FState.reset(); }

    void WriteIni(const QString& Extra)
    {
        QDir().mkpath(PathOf(u"Data"_s));
        QFile Ini(PathOf(ExeBaseName() + u".ini"_s));
        ASSERT_TRUE(Ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Ini.write((u"[Connection]\r\nDatabasePath=.\\Data\\Quorva.qdb\r\n"_s + Extra).toUtf8());
    }
    QString UserDatabase() const { return PathOf(u"Data/"_s + ExeBaseName() + u".prvdb"_s); }

    // A new state, as at the next start of the program; the previous one is freed first.
    TGlobalObjects& NewState()
    {
        FState.reset();
        FState = std::make_unique<TGlobalObjects>(PathOf(u"."_s));
        return *FState;
    }
    TGlobalObjects& State() { return *FState; }
    // Runs the start-up synchronisation in a new state.
    TGlobalObjects& Start()
    {
        TGlobalObjects& Started = NewState();
        Started.SynchronizeData();
        return Started;
    }

    // Stores a data provider in the catalogue (connecting it in the current state).
    void AddProvider(const QString& Id, const QString& Phone, const std::vector<TDefinition>& Definitions)
    {
        TPublicDataContext& Catalogue = State().GetPublicDataContext();
        Catalogue.Connect();
        TInstantPtr<TDataProvider> Provider = InstantCreate<TDataProvider>(Catalogue.Connector());
        Provider->SetId(Id);
        Provider->SetCompanyName(u"Grossist "_s + Id);
        Provider->SetShortName(u"G"_s + Id.right(2));
        Provider->SetPhone(Phone);
        Provider->Address()->SetCity(u"Århus"_s);
        auto& Parts = Provider->AttributeByName(u"DiscountGroups"_s).As<TInstantParts>();
        for (const TDefinition& Definition : Definitions) {
            TInstantPtr<TDiscountGroupDefinition> Part = InstantCreate<TDiscountGroupDefinition>();
            Part->SetId(Definition.Id);
            Part->SetText(Definition.Text);
            Parts.Add(Part);
        }
        Provider->Store();
    }
    void SetProviderPhone(const QString& Id, const QString& Phone)
    {
        TPublicDataContext& Catalogue = NewState().GetPublicDataContext();
        Catalogue.Connect();
        TInstantPtr<TInstantObject> Provider = Catalogue.Connector()->RetrieveObject(u"TDataProvider"_s, Id);
        InstantCast<TDataProvider>(Provider.get())->SetPhone(Phone);
        Provider->Store();
    }
    // Suppliers stored directly in a new user database, each customised as asked.
    void WriteSuppliers(const QStringList& Ids, bool Customized)
    {
        TUserDataContext& User = NewState().GetUserDataContext();
        User.Connect();
        for (const QString& Id : Ids) {
            TInstantPtr<TSupplier> Supplier = InstantCreate<TSupplier>(User.Connector());
            Supplier->SetId(Id);
            Supplier->SetCompanyName(u"Egen "_s + Id);
            Supplier->SetIsCustomized(Customized);
            Supplier->Store();
        }
        User.Disconnect();
    }
    // Plain SQL on the user database, through a connection that knows its collation.
    void UserSql(const QString& Statement)
    {
        TUserDataContext& User = NewState().GetUserDataContext();
        User.Connect();
        User.Connector()->ExecSQL(Statement);
        User.Disconnect();
    }
    QStringList SupplierIds()
    {
        QStringList Ids;
        for (const QVariantList& Row :
             State().GetUserDataContext().Connector()->SelectRows(u"SELECT Id FROM Supplier ORDER BY Id"_s))
            Ids.append(Row[0].toString());
        return Ids;
    }
    // The statements that changed the user database while it was logged.
    QStringList UserChanges()
    {
        QStringList Changes;
        for (const QString& Line : State().GetUserDataContext().Connector()->Log())
            if (Line.contains(u"] INSERT"_s) || Line.contains(u"] UPDATE"_s) || Line.contains(u"] DELETE"_s))
                Changes.append(Line);
        return Changes;
    }

private:
    std::unique_ptr<TGlobalObjects> FState;
};
