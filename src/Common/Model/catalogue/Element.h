#pragma once

#include <vector>

#include "Common/Model/catalogue/CatalogueItems.h"
#include "Common/Model/catalogue/ChangeLog.h"
#include "Common/Model/catalogue/Subject.h"
#include "Common/Model/project/SubjectReference.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantReference.h"

class TAssembly;

// How two elements compare their assemblies: mode 0 all of them, mode 1 those both have (any
// other mode finds nothing equal); labour prices may differ by the tolerance, in percent.
struct TEqualityOptions
{
    int AssemblyMode = 0;
    double TolerancePercent = 0.001;
};

// A catalogue element: a product, a labour item, an addition or a module.
class TElement : public TSubject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(TTradeGroup* TradeGroup READ GetTradeGroup WRITE SetTradeGroup)
    Q_PROPERTY(TAlertLevel AlertLevel READ GetAlertLevel)

public:
    enum TAlertLevel {
        alNone = 0,
        alInformation = 1,
        alWarning = 2,
        alCritical = 3
    };
    Q_ENUM(TAlertLevel)

    const QString& Text() const { return FText.Value(); }
    QString GetText() override { return Text(); }
    void SetText(const QString& Value) override { FText.SetValue(this, Value); }
    QString GetCategory() override { return FCategory.Value(); }
    void SetCategory(const QString& Value) override { FCategory.SetValue(this, Value); }
    // The loaded trade group's code, else the stored code.
    virtual QString GetTradeCode();
    // A new code drops the loaded trade group.
    virtual void SetTradeCode(const QString& Value);
    // The stored trade group of the code, looked up once; none when there is none.
    virtual TTradeGroup* GetTradeGroup();
    // Keeps Group and stores its code ('' for none).
    virtual void SetTradeGroup(TTradeGroup* Group);
    QDateTime GetUpdateTime() override { return UpdateTime(); }
    QString GetAlias() override { return FAlias.Value(); }
    void SetAlias(const QString& Value) override { FAlias.SetValue(this, Value); }
    const QString& Keywords() const { return FKeywords.Value(); }
    const QString& ChangeLog() const { return FChangeLog.Value(); }
    const QDateTime& UpdateTime() const { return FUpdateTime.Value(); }
    // Appends an entry to the change log, of which the last ChangeLogCapacity characters stay.
    void AddChangeLogEntry(const QString& Entry, const QDateTime& When);
    // Keywords := the distinct words of the text.
    virtual void UpdateKeywords();

    QString Caption() const override { return FText.Value(); }
    virtual TAlertLevel GetAlertLevel() { return alNone; }
    bool GetIsDeleted() override { return FDeleteTime.Value().isValid(); }

    // --- assemblies
    // The parts that hold the element's assemblies; nothing for a kind that has none.
    virtual TInstantParts* GetAssemblyParts() { return nullptr; }
    virtual bool GetHasAssemblies() { return GetAssemblyCount() > 0; }
    int GetAssemblyCount();
    TAssembly* GetAssembly(int Index);
    // The first assembly whose code equals Code ignoring case.
    TAssembly* FindAssembly(const QString& Code);
    // FindAssembly; failing that, for "00" the element's only assembly.
    TAssembly* ResolveAssembly(const QString& Code);
    // Raise for a kind without assemblies.
    void AddAssembly(TInstantPtr<TAssembly> Assembly);
    void RemoveAssembly(TAssembly* Assembly);
    // Whether Other has the same assemblies, as Options compare them.
    virtual bool IsEqualTo(TElement* Other, const TEqualityOptions& Options);
    // Takes over Source's data and keeps its own assembly objects, which lines may refer to:
    // they take the values of Source's assemblies of the same code, those Source lacks stay,
    // and Source's other assemblies are copied in.
    void CopyFrom(TSubject* Source) override;
    // The own content (a module's), then each assembly's in turn.
    // The own content, then each assembly.
    void Upgrade(TProject* Project) override;

protected:
    // The objects of Parts, which is emptied.
    static std::vector<TInstantPtr<TInstantObject>> TakeParts(TInstantParts& Parts);
    // Each of Held takes the values of the object of Parts with its identifier (ignoring case),
    // which then goes, and is added back; Parts ends sorted by identifier.
    static void KeepIdentities(TInstantParts& Parts, const std::vector<TInstantPtr<TInstantObject>>& Held);
    // Each assembly in turn lets the crawler walk its content.
    void DoCrawlContent(TAbacusCrawler& Crawler) override;
    // Every store refreshes the update time and the keywords.
    void BeforeStore() override;
    void SetKeywords(const QString& Value) { FKeywords.SetValue(this, Value); }
    void SetDeleteTime(const QDateTime& Value) { FDeleteTime.SetValue(this, Value); }

private:
    void DropTradeGroup();

    TInstantPtr<TTradeGroup> FTradeGroup;
    bool FTradeGroupKnown = false;
    TInstantString FAlias{this, "Alias", 30};
    TInstantString FCategory{this, "Category", 3};
    // The log keeps more than the 255 characters of the old declaration.
    TInstantString FChangeLog{this, "ChangeLog", int(ChangeLogCapacity)};
    TInstantDateTime FCreateTime{this, "CreateTime"};
    TBackwardsCompatibleReference FDataProvider{this, "DataProvider", "TDataProvider"};
    TInstantDateTime FDeleteTime{this, "DeleteTime"};
    TInstantBoolean FIsStudied{this, "IsStudied"};
    TInstantString FKeywords{this, "Keywords", 255};
    TInstantInteger FStatus{this, "Status"};
    TInstantString FSubstituteId{this, "SubstituteId", 0};
    TInstantDateTime FSubstituteTime{this, "SubstituteTime"};
    TInstantString FText{this, "Text", 200};
    TInstantString FTradeCode{this, "TradeCode", 4};
    TInstantDateTime FUpdateTime{this, "UpdateTime"};
};
