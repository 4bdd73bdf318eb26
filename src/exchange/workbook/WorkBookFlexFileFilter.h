#pragma once

#include "exchange/workbook/WorkBookFilters.h"

#include <QTemporaryFile>

#include <memory>

class TTrenqoFlexFile;

// Rows as fixed-width records of a flex file whose record types a descendant defines. The
// records go to a scratch file beside the target, which becomes the target at Finish.
class TWorkBookFlexFileFilter : public TWorkBookFileFilter
{
public:
    explicit TWorkBookFlexFileFilter(QString FileName);
    ~TWorkBookFlexFileFilter() override;

    // Opened at the first use, after DefineSchemes.
    TTrenqoFlexFile& FlexFile();
    // A failed write names the target, not the scratch file the records go to first.
    void Visit(TWorkBookCollectionItem& Item) override;
    void VisitReport(TWorkBookReport& Report) override;
    // Posts the pending record and appends a new one.
    void VisitRow(TWorkBookRow& Row) override;
    // Posts the record still being added and puts the file in place.
    void Finish() override;

protected:
    virtual void DefineSchemes(TTrenqoFlexFile& FlexFile);
    void PostPending();

private:
    // Runs Action; a write error of the scratch file is raised again for the target.
    template <typename TAction>
    void Writing(TAction Action);

    QTemporaryFile FScratch;
    std::unique_ptr<TTrenqoFlexFile> FFlexFile;
};
