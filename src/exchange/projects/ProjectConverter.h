#pragma once

#include "platform/persistence/InstantObject.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TAbacusNode;
class TDiscountGroup;
class TFolder;
class TLine;
class TProduct;
class TProject;
class TSubject;
class TTrenqoFlexFile;

// Reads and writes the fixed-width record files of the older product ("Dovrik 98 Projekt"):
// plain (wdx) or with every record scrambled (pmx). The flex file does the physical work; the
// converter decides which records come in which order and what they mean for the project.
class TProjectConverter
{
public:
    // Folders within folders deeper than this are refused, so that a crafted file cannot
    // exhaust the stack.
    static constexpr int MaxFolderDepth = 256;

    explicit TProjectConverter(TProject* Project);
    ~TProjectConverter();
    TProjectConverter(const TProjectConverter&) = delete;
    TProjectConverter& operator=(const TProjectConverter&) = delete;

    // The 112 lines of the record scheme "PROJECT".
    static const QStringList& Scheme();
    // The date and time a save writes; tests set their own.
    static std::function<QDateTime()>& Clock();

    void SetScrambled(bool Scrambled);
    void SetFileName(const QString& FileName);
    // Fills the project, which the caller has cleared.
    void Load();
    // Writes the project to the file name, which the caller has created empty.
    void Save();

private:
    TTrenqoFlexFile& FlexFile();
    QString Text(const QString& Field) const;
    double Number(const QString& Field) const;
    bool IsBlank(const QString& Field) const;
    void CheckRecordType(const QString& Expected) const;
    bool ReportProgress();
    void SkipRecords(const QString& RecordType, int MaxCount, bool CheckFirst);

    // Reading (ProjectConverter.cpp)
    void ReadHeaderRecord();
    void ReadFolderBlock(TFolder* Folder, int Depth);
    QString ReadNoteText();
    QString ReadUserText();
    void ReadFactorRecord(TFolder* Folder);
    void ReadDiscountGroupRecords(TFolder* Folder);
    void ReadLineBlock(TFolder* Folder, int Depth);
    TAbacusNode* AddCatalogueLine(TFolder* Folder, const QString& ClassName, const QString& Id,
                                  double Amount);
    TAbacusNode* AddAssemblyLine(TFolder* Folder, const QString& Id, double Amount);
    TAbacusNode* AddLine(TFolder* Folder, TSubject* Subject, const QString& ClassName, const QString& Id,
                         const QString& Code, double Amount);
    TAbacusNode* ReadLocalLine(TFolder* Folder, double Amount);
    TSubject* LocalSubjectOfRecord(const QString& Number, bool IsPercent);
    TProduct* FindOrCreateLocalProduct(const QString& Number);
    void CollectCatalogueIds(QHash<QString, QStringList>& Ids) const;
    void PrefetchCatalogue();
    TInstantObject* CatalogueObject(const QString& ClassName, const QString& Id);
    void ApplyNotionlessGroups();

    // Writing (ProjectConverterWrite.cpp)
    void Append(const QString& RecordType);
    void SetField(const QString& Field, const QVariant& Value);
    void WriteHeaderRecord();
    void WriteLRecord(int Type, const QString& Id, double Amount);
    void WriteFolderRecords(TFolder* Folder);
    void WriteLineRecords(TLine* Line);
    void WriteXRecord(TLine* Line);
    void CheckIdentifier(TLine* Line, const QString& Identifier, int Length);

    TProject* FProject;
    std::unique_ptr<TTrenqoFlexFile> FFlexFile;
    bool FScrambled = false;
    QString FFileName;
    int FCount = 0;
    bool FStopped = false;
    std::vector<TInstantPtr<TDiscountGroup>> FNotionlessGroups;
    // Each catalogue id is looked up once per load; misses are remembered too.
    QHash<QString, TInstantPtr<TInstantObject>> FCatalogue;
    // Local products and assemblies that the current X record made or found.
    QString FRecordText;
    QString FRecordSource;
    QString FRecordDiscountGroup;
    double FRecordArticleValue = 0;
};
