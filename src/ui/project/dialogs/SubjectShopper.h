#pragma once

#include "Common/Model/catalogue/Subject.h"

#include <QString>

#include <functional>

class TFolder;
class TProject;

// "Søg efter emner" as the project windows open it: subjects collected into a basket with
// quantities, which the caller with a transfer handler takes over. The window lies in the
// catalogue layer above these windows, which reach it through this interface (made by
// CatalogueDoors().MakeSubjectShopper). One window per owner, kept: the basket lasts until it
// is transferred or emptied.
class TSubjectShopper
{
public:
    using TTransferHandler = std::function<void(TSubjectShopper& Sender)>;
    // The pages of the window.
    enum TPage { spCatalogue = 0, spPricebook = 1, spLocal = 2 };

    virtual ~TSubjectShopper() = default;

    // Runs the window on Page; on the catalogue page a search text or the given subjects start
    // the search over. True when it closed with OK; the transfer handler, when set, is called
    // after it closed either way.
    virtual bool ExecuteSubjectShopper(int Page, const QString& SearchText, const TSubjectList* Subjects,
                                       TProject* Project) = 0;
    // "&Overfør" and "&Kopier" show exactly while a handler is set.
    virtual void SetTransferHandler(TTransferHandler Handler) = 0;
    // The last run closed with OK.
    virtual bool Accepted() const = 0;
    // Whether the window has the page (the price book only while it holds something).
    virtual bool HasPage(int Page) const = 0;
    // The receiver copies its nodes, then calls TransferDone: after "&Overfør" the basket is
    // emptied, after "&Kopier" it stays.
    virtual TFolder* Basket() const = 0;
    virtual void TransferDone() = 0;
};
