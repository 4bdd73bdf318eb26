#pragma once

#include "platform/persistence/InstantTypes.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class TProduct;
class TProject;
class TSubject;
class TSubjectLocalImporter;
class TSubjectUpdate;
class TSupplier;
class TTabularReader;

// The local subjects of a project by what they answer to, for a run that looks up and changes
// many of them: the same first match as TProject::FindLocalSubject (number or alias ignoring
// case, a product's short number), kept current as the run adds and removes subjects.
class TLocalSubjectIndex
{
public:
    explicit TLocalSubjectIndex(const TProject& Project);

    TSubject* Find(const QString& Number) const;
    // A subject appended to the project's local subjects, or one whose numbers changed.
    void Add(TSubject* Subject);
    void Remove(TSubject* Subject);

private:
    using TEntries = std::map<int, TSubject*>; // by place in the project's order
    struct TKeys
    {
        int Order = 0;
        std::vector<QString> Names; // folded number and alias
        QString ShortNumber;
    };
    static TSubject* First(const TEntries* Entries, int& Order);

    QHash<QString, TEntries> FByName;
    QHash<QString, TEntries> FByShortNumber;
    QHash<TSubject*, TKeys> FKeys;
    int FNextOrder = 0;
};

// Imports article rows into a project's local subjects: each row with a number updates the
// local product of that number or makes one (in place of another local subject of that number),
// with one article at the row's supplier. Rows whose supplier the user database lacks go to the
// catch-all supplier "0000001" and its group "200900". A failing row stops the run; the rows
// before it stay imported.
class TSubjectLocalImportRun
{
public:
    static const QString CatchAllSupplier;
    static const QString CatchAllGroup;
    static const QString CatchAllGroupText;

    TSubjectLocalImportRun(TProject& Project, TSubjectLocalImporter& Importer);
    ~TSubjectLocalImportRun();
    TSubjectLocalImportRun(const TSubjectLocalImportRun&) = delete;
    TSubjectLocalImportRun& operator=(const TSubjectLocalImportRun&) = delete;

    // After each row: "%d/%d" of imported rows and total, and the percentage of rows read.
    std::function<void(const QString& Text, int Percent)> OnProgress;
    // Asked before each row: true stops the run there.
    std::function<bool()> Stopped;

    void Execute(TTabularReader& Reader);
    int ImportedCount() const { return FImported; }
    // Whether a row's supplier was missing, so that it went to the catch-all supplier.
    bool UsedCatchAll() const { return FUsedCatchAll; }

private:
    void ImportRow(const TSubjectUpdate& Row);
    void UpdateProduct(TProduct& Product, const TSubjectUpdate& Row);
    TSupplier* SupplierOf(const QString& Id);

    TProject& FProject;
    TSubjectLocalImporter& FImporter;
    TLocalSubjectIndex FIndex;
    QHash<QString, TInstantPtr<TSupplier>> FSuppliers;
    int FImported = 0;
    bool FUsedCatchAll = false;
};
