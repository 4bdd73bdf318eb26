#pragma once

#include "exchange/import/AgreementReplacement.h"

#include <QStringList>

class TSupplier;

// An import that replaces a supplier's agreement with a file's, as the wizard asks about it:
// what the import removes, and what the file brings back.
class TAgreementFile
{
public:
    virtual ~TAgreementFile() = default;

    virtual TSupplier* Supplier() const = 0;
    virtual TAgreementReplacement::TScope ReplacedScope() const = 0;
    // Whether a record of the file holds a discount group, and whether one holds a pricing, as
    // the analysis of the file found.
    virtual bool BringsGroups() const = 0;
    virtual bool BringsPricings() const = 0;
};

// For each kind that the import would remove from the agreement while the file brings none of
// it, the warning to confirm: "Filen indeholder ingen rabatgrupper. Aftalens 16 rabatgrupper
// fjernes, hvis du fortsætter." None for a file that brings nothing at all: the import refuses
// that file and changes nothing.
QStringList RemovalWarnings(const TAgreementFile& File);
