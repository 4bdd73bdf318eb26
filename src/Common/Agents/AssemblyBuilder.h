#pragma once

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/suppliers/Contacts.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TAbacusSubjectNode;

using TProductList = std::vector<TInstantPtr<TProduct>>;
using TAssemblyList = std::vector<TInstantPtr<TAssembly>>;

// The subject node directly in Folder whose subject is Subject itself; none.
TAbacusSubjectNode* FindSubjectLine(TAbacusFolder* Folder, TAbacusSubject* Subject);
// A new line of Subject and Quantity at the end of Folder.
TAbacusNode* AddSubjectLine(TAbacusFolder* Folder, TAbacusSubject* Subject, double Quantity);

// Builds, for every code among the source products' hand-made assemblies, one assembly from
// theirs: a copy when they are equivalent, else the average of their fixed prices, else the
// union of their content; their optional contents merged.
class TAssemblyBuilder
{
public:
    // Every built assembly gets DataProvider; where Preferred publishes some of the sources,
    // only its sources (and those without a publisher) count.
    TAssemblyBuilder(const QDateTime& BuildTime, TDataProvider* Preferred, TDataProvider* DataProvider);
    virtual ~TAssemblyBuilder();

    void Execute();
    const TAssemblyList& BuiltAssemblies() const { return FBuilt; }
    const QDateTime& BuildTime() const { return FBuildTime; }
    // GetSourceProducts, asked once.
    const TProductList& SourceProducts();

protected:
    virtual void After() {}
    virtual void Before() {}
    virtual TProductList GetSourceProducts() = 0;

private:
    void Build();
    TInstantPtr<TAssembly> BuildAssembly(const QString& Code);
    std::vector<TAssembly*> SourcesOf(const QString& Code);

    TAssemblyList FBuilt;
    QDateTime FBuildTime;
    TInstantPtr<TDataProvider> FPreferred;
    TInstantPtr<TDataProvider> FDataProvider;
    std::optional<TProductList> FSources;
};

// Gives a master product the assemblies its variants have, withdraws ("!") those no variant
// has any more, adds ("+") or updates ("=") the others unless they are locked, aligns their
// optional lines ("+number", "-number") and stores the master and its variants. Each change is
// a log line "code: marker", with prices " (article labour)" and " [§]" when not fixed-price.
class TProductAssemblyBuilder : public TAssemblyBuilder
{
public:
    using TLogEvent = std::function<void(const QString& Line)>;

    TProductAssemblyBuilder(TProduct* Product, const QDateTime& BuildTime, TDataProvider* Preferred,
                            TDataProvider* DataProvider);

    void SetOnLog(TLogEvent Event) { FOnLog = std::move(Event); }
    const TAssemblyList& Added() const { return FAdded; }
    const TAssemblyList& Withdrawn() const { return FWithdrawn; }
    const TAssemblyList& Updated() const { return FUpdated; }
    const TSubjectList& OptionalAdded() const { return FOptionalAdded; }
    const TSubjectList& OptionalRemoved() const { return FOptionalRemoved; }

protected:
    // The product's variants (MasterProduct names it).
    TProductList GetSourceProducts() override;
    void After() override;

private:
    void Withdraw();
    void Update(TAssembly* Existing, TAssembly* Built);
    void AlignOptionalContent(TAssembly* Existing, TAssembly* Built);
    void Log(TAssembly* Assembly, const QString& Marker, bool WithPrices);

    TLogEvent FOnLog;
    TInstantPtr<TProduct> FProduct;
    TAssemblyList FAdded;
    TAssemblyList FWithdrawn;
    TAssemblyList FUpdated;
    TSubjectList FOptionalAdded;
    TSubjectList FOptionalRemoved;
};

// The product assembly builder, then the master's supplemental content aligned with its
// variants': their lines added, its own unlocked lines that no variant has removed. The log can
// go into the product's change log; the caller stores the product.
class TProductAssemblyAndSupplementalBuilder
{
public:
    TProductAssemblyAndSupplementalBuilder(TProduct* Product, bool RecordChangeLog,
                                           const QDateTime& BuildTime, TDataProvider* Preferred,
                                           TDataProvider* DataProvider);

    void Execute();
    int GetAssemblyChangeCount() const;
    int GetSupplementalChangeCount() const
    {
        return int(FSupplementalAdded.size() + FSupplementalRemoved.size());
    }
    const QStringList& LogLines() const { return FLog; }
    const TProductAssemblyBuilder& AssemblyBuilder() const { return FBuilder; }
    const TSubjectList& SupplementalAdded() const { return FSupplementalAdded; }
    const TSubjectList& SupplementalRemoved() const { return FSupplementalRemoved; }

private:
    void AlignSupplementalContent(const TProductList& Variants);

    TProductAssemblyBuilder FBuilder;
    QDateTime FBuildTime;
    QStringList FLog;
    bool FRecordChangeLog;
    TInstantPtr<TProduct> FProduct;
    TSubjectList FSupplementalAdded;
    TSubjectList FSupplementalRemoved;
};
