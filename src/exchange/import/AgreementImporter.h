#pragma once

#include "Common/Model/suppliers/Contacts.h"
#include "exchange/import/AgreementFile.h"
#include "exchange/import/AgreementReplacement.h"
#include "platform/rtl/Exceptions.h"

#include <QStringList>

#include <memory>
#include <utility>

// An importer (TBase, a TDataImporter) that replaces its supplier's agreement with the file's:
// the old rows go and the new ones are stored in one transaction, committed only when the
// reading ends normally and stored a group or a pricing; an error, a cancel or a file that
// gave nothing leaves the user database as it was.
template <class TBase>
class TAgreementImporter : public TBase, public TAgreementFile
{
public:
    TSupplier* Supplier() const override { return FSupplier.get(); }

protected:
    template <class... TArgs>
    explicit TAgreementImporter(TSupplier* Supplier, TArgs&&... Args)
        : TBase(std::forward<TArgs>(Args)...)
        , FSupplier(Supplier)
    {
    }

    // The replacement of the running import.
    TAgreementReplacement& Replacement() { return *FReplacement; }

    void DoExecute() override
    {
        // However the reading ends, an uncommitted replacement is rolled back here.
        struct TEnd
        {
            std::unique_ptr<TAgreementReplacement>& Replacement;
            ~TEnd() { Replacement.reset(); }
        } End{FReplacement};
        TBase::DoExecute();
    }
    void DoBeforeImport() override
    {
        TBase::DoBeforeImport();
        // A file without the columns the import needs would empty the agreement and fill in nothing.
        if (!this->IsValid()) {
            QStringList Report;
            this->GetFieldReport(Report);
            throw Exception(QStringLiteral("Filen kan ikke indlæses:\n") + Report.join(u'\n'));
        }
        FReplacement = std::make_unique<TAgreementReplacement>(*FSupplier, ReplacedScope());
    }
    void DoAfterImport() override
    {
        if (!this->Aborted() && !FReplacement->StoredAny())
            throw Exception(QStringLiteral("Filen %1 indeholder ingen rabatgrupper eller varepriser. "
                                           "Rabataftalen er uændret.")
                                .arg(this->FileName));
        TBase::DoAfterImport();
        if (!this->Aborted())
            FReplacement->Commit();
        FReplacement.reset();
    }

private:
    TInstantPtr<TSupplier> FSupplier;
    std::unique_ptr<TAgreementReplacement> FReplacement;
};
