/*
 * Reads the suppliers of an agreements file into memory and converts them to supplier, discount
 * group and article pricing records of the database. Loaded parses and checks the file on first
 * use, and ObjectCount, Objects and Convert all work on its result. Convert leaves the file where
 * it is: the caller moves it away with BackupFile afterwards, and RestoreBackup reverses that
 * step. User messages are in Danish, and failures are raised as exceptions.
 */
#include "Common/Model/data/PrivateDataManager.h"

#include "Common/Model/data/DatabaseTransaction.h"
#include "Common/Model/data/PrivateData.h"
#include "platform/persistence/InstantConnector.h"
#include "platform/persistence/InstantStream.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Progress positions are given in thousandths.
constexpr int ProgressRange = 1000;

// The file's "TSupplier", "TDiscountGroup" and "TArticleDiscount" are read as the receiving
// classes, and the element put around the file's content as their container.
QString PrivateClassOf(const QString& ElementName)
{
    // Dropping the leading T before adding the prefix turns "TSupplier" into "TPrivateSupplier".
    // Names not listed here, such as "TWebLink", pass unchanged and are read as their ordinary
    // classes.
    if (ElementName == u"TSupplier" || ElementName == u"TDiscountGroup" ||
        ElementName == u"TArticleDiscount")
        return u"TPrivate"_s + ElementName.mid(1);
    return ElementName == u"PrivateData" ? u"TPrivateData"_s : ElementName;
}

// Every supplier, group and article discount is known by its number: one without cannot be
// converted (an Id the earlier version wrote in another form would be lost that way).
bool HasAllNumbers(const TPrivateSupplier& Supplier)
{
    if (Supplier.Id().isEmpty())
        return false;
    for (int I = 0; I < Supplier.DiscountGroupCount(); ++I)
        if (Supplier.DiscountGroups(I)->Id().isEmpty())
            return false;
    for (int J = 0; J < Supplier.ArticleDiscountCount(); ++J)
        if (Supplier.ArticleDiscounts(J)->Id().isEmpty())
            return false;
    return true;
}

void Rename(const QString& From, const QString& To)
{
    // QFile::rename does not overwrite an existing target but fails, so a file already there ends
    // in the exception.
    QFile File(From);
    if (!File.rename(To))
        throw Exception(
            Format(u"Filen \"%s\" kan ikke omdøbes til \"%s\": %s", From, To, File.errorString()));
}

// Answers the object stored under Id, or a new one carrying that Id when none of class T is found.
// Convert relies on this to update existing records instead of doubling them. A new object is not
// stored here; the caller does that once its values are set.
template <class T>
TInstantPtr<T> RetrieveOrCreate(TInstantConnector* Connector, const char* ClassName, const QString& Id)
{
    TInstantPtr<TInstantObject> Found = Connector->RetrieveObject(QLatin1String(ClassName), Id);
    if (T* Object = InstantCast<T>(Found.get()))
        return TInstantPtr<T>(Object);
    TInstantPtr<T> Created = InstantCreate<T>(Connector);
    Created->SetId(Id);
    return Created;
}

} // namespace

void TPrivateData::RegisterClasses()
{
    InstantRegisterClass<TPrivateArticleDiscount>();
    InstantRegisterClass<TPrivateDiscountGroup>();
    InstantRegisterClass<TPrivateSupplier>();
    InstantRegisterClass<TPrivateData>();
}

TPrivateDataManager::TPrivateDataManager(const QString& FileName)
    : FFileName(FileName)
{
}

// Defined here, where TPrivateData is a complete type, because the header only declares it while
// FLoaded holds a pointer to it.
TPrivateDataManager::~TPrivateDataManager() = default;

// Only the text inside the outermost element is read; its objects become the parts of one
// TPrivateData, so that the sequence reads as one document.
TPrivateData& TPrivateDataManager::Loaded()
{
    // Once loaded, the file is not read again, so the objects stay available after BackupFile has
    // renamed it. FLoaded is set only at the very end, so a failed load leaves it empty and the
    // next call tries again.
    if (FLoaded)
        return *FLoaded;
    // The reader needs these classes even if RegisterModelClasses has not run. Both may call this,
    // so registering twice must stay harmless.
    TPrivateData::RegisterClasses();
    TInstantPtr<TPrivateData> Data = InstantCreate<TPrivateData>();
    QFile File(FFileName);
    if (File.exists()) {
        if (!File.open(QIODevice::ReadOnly))
            throw Exception(Format(u"Filen \"%s\" kan ikke læses: %s", FFileName, File.errorString()));
        const QByteArray Text = File.readAll();
        // The first '>' ends the outer opening tag and the last '<' begins its closing tag. With
        // First 4 and Last 20, the 15 bytes from 5 to 19 are kept. An empty file gives -1 for both
        // and so no suppliers, without an error.
        const qsizetype First = Text.indexOf('>');
        const qsizetype Last = Text.lastIndexOf('<');
        if (First >= 0 && Last > First) {
            QBuffer Buffer;
            // The inner name must match the "Suppliers" part list of TPrivateData, and the outer
            // one the name that PrivateClassOf maps to that class.
            Buffer.setData("<PrivateData><Suppliers>" + Text.mid(First + 1, Last - First - 1) +
                           "</Suppliers></PrivateData>");
            Buffer.open(QIODevice::ReadOnly);
            TInstantXmlReader Reader(&Buffer);
            Reader.SetElementNames({{}, PrivateClassOf});
            try {
                Reader.ReadObject(Data.get());
            } catch (const EInstantStreamError& Error) {
                throw Exception(
                    Format(u"Rabataftalerne i \"%s\" kan ikke læses:\r%s", FFileName, Error.Message()));
            }
        }
    }
    // Checking the whole file here means that a missing number is reported before Convert has
    // changed any record. Objects of another class are not checked, as Convert skips them too.
    for (int S = 0; S < Data->Suppliers().Count(); ++S) {
        const auto* Supplier = InstantCast<TPrivateSupplier>(Data->Suppliers().Items(S));
        if (Supplier && !HasAllNumbers(*Supplier))
            throw Exception(
                Format(u"Rabataftalerne i \"%s\" kan ikke læses:\rEn leverandør, rabatgruppe eller "
                       u"varepris har intet nummer.",
                       FFileName));
    }
    FLoaded = Data;
    return *FLoaded;
}

int TPrivateDataManager::ObjectCount()
{
    return Loaded().Suppliers().Count();
}

TInstantObject* TPrivateDataManager::Objects(int Index)
{
    return Loaded().Suppliers().Items(Index);
}

void TPrivateDataManager::DoProgress(const QString& Text, double Fraction)
{
    // The handler is optional, and calling an empty std::function would throw. A Fraction of 0.625
    // is reported as 625 of 1000.
    if (OnProgress)
        OnProgress(Text, int(std::lround(Fraction * ProgressRange)), ProgressRange);
}

void TPrivateDataManager::Convert(TInstantConnector* Connector)
{
    DoProgress(u"Indlæser rabataftaler ..."_s, 0);
    // Loading comes before the transaction, so a file that cannot be read raises before the
    // database is involved.
    const int Count = ObjectCount();
    TDatabaseTransaction Transaction(*Connector);
    for (int S = 0; S < Count; ++S) {
        const auto* Private = InstantCast<TPrivateSupplier>(Objects(S));
        if (!Private)
            continue;
        TInstantPtr<TSupplier> Supplier = RetrieveOrCreate<TSupplier>(Connector, "TSupplier", Private->Id());
        Supplier->SetCompanyName(Private->CompanyName());
        Supplier->SetShortName(Private->ShortName());
        Supplier->Address()->Assign(*const_cast<TPrivateSupplier*>(Private)->Address());
        Supplier->SetIsCustomized(true);

        const int Groups = Private->DiscountGroupCount();
        const QString GroupText = Format(u"Konverterer %s rabatgrupper ...", Supplier->ShortName());
        for (int I = 0; I < Groups; ++I) {
            // Each supplier gets an equal share of the range, and its groups fill the first half.
            // For group 5 of 10 in the second of two suppliers (S = 1) this gives (0.25 + 1) / 2 =
            // 0.625. Groups cannot be zero inside the loop.
            DoProgress(GroupText, (double(I) / Groups / 2 + S) / Count);
            const TPrivateDiscountGroup* From = Private->DiscountGroups(I);
            // The supplier's number keeps equal group numbers apart: group "300" of supplier "12"
            // becomes "12-300".
            const QString Id = Supplier->Id() + u'-' + From->Id();
            TInstantPtr<TDiscountGroup> Group =
                RetrieveOrCreate<TDiscountGroup>(Connector, "TDiscountGroup", Id);
            Group->SupplierReference().SetValue(Supplier.get());
            Group->SetGroupNumber(From->Id());
            Group->SetText(From->Text());
            Group->SetDiscount(From->Discount());
            Group->Store();
        }

        const int Articles = Private->ArticleDiscountCount();
        const QString ArticleText = Format(u"Konverterer %s varepriser ...", Supplier->ShortName());
        for (int J = 0; J < Articles; ++J) {
            // Articles fill the second half of the share: with J = 5 of 10, S = 1 and two
            // suppliers, (0.75 + 1) / 2 = 0.875.
            DoProgress(ArticleText, ((double(J) / Articles + 1) / 2 + S) / Count);
            const TPrivateArticleDiscount* From = Private->ArticleDiscounts(J);
            const QString Id = Supplier->Id() + u'-' + From->Id();
            TInstantPtr<TArticlePricing> Pricing =
                RetrieveOrCreate<TArticlePricing>(Connector, "TArticlePricing", Id);
            Pricing->SetProductId(From->Id());
            if (From->IsPrice())
                Pricing->SetNetPrice(From->Value());
            else
                Pricing->SetDiscountRate(From->Value());
            Pricing->SupplierReference().SetValue(Supplier.get());
            Pricing->Store();
        }
        Supplier->Store();
    }
    // Reached only when every supplier has been stored; an exception leaves the method before it.
    Transaction.Commit();
}

QString TPrivateDataManager::BackupFileName(int Number) const
{
    const QFileInfo File(FFileName);
    const QString Suffix = File.suffix();
    // Only the last suffix is split off, so "a.b.prv" becomes "a.b-backup1.prv". A name without a
    // suffix gets no trailing dot.
    return File.path() + u'/' + File.completeBaseName() + u"-backup"_s + QString::number(Number) +
           (Suffix.isEmpty() ? QString() : u'.' + Suffix);
}

void TPrivateDataManager::BackupFile()
{
    if (!QFile::exists(FFileName))
        return;
    int Number = 1;
    while (QFile::exists(BackupFileName(Number)))
        ++Number;
    Rename(FFileName, BackupFileName(Number));
}

void TPrivateDataManager::RestoreBackup()
{
    if (QFile::exists(FFileName) || !QFile::exists(BackupFileName(1)))
        return;
    // Backup 1 is known to exist here. The search stops at the first gap: with backups 1, 2 and 4
    // it restores 2.
    int Number = 1;
    while (QFile::exists(BackupFileName(Number + 1)))
        ++Number;
    Rename(BackupFileName(Number), FFileName);
}
