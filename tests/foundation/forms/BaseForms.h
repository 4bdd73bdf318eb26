/*
 * The forms write down the calls their base classes make to overridden hooks, in lists and
 * counters that tests read after driving a form.
 */
#pragma once

#include "support/BindingModel.h"

#include "Common/Trenqo/Controls/TrenqoGrids.h"
#include "foundation/forms/CustomBrowse.h"
#include "foundation/forms/CustomConfirm.h"
#include "foundation/forms/CustomWizard.h"
#include "platform/binding/InstantExposer.h"

#include <QStringList>

// Base forms with the hooks the tests watch.
class TLoggingConfirmForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    void BeforeExecute() override { Log << QStringLiteral("before"); }
    void AfterExecute() override { Log << QStringLiteral("after"); }
    QStringList Log;
};

// A browser over the lines of a folder.
class TLineBrowseForm : public TCustomBrowseForm
{
    Q_OBJECT

public:
    explicit TLineBrowseForm(TBindFolder* Folder)
    {
        BrowseGrid()->AddColumn(QStringLiteral("Number"), QStringLiteral("Nummer"));
        BrowseGrid()->SetDataSet(&Exposer);
        ShowLines(Exposer, Folder);
    }
    TInstantExposer* GetDataSet() override { return &Exposer; }
    // Notes which line was to be edited and opens no form. The cast is unchecked, so the exposer
    // must hold TBindLine objects and no others.
    bool EditObject(TInstantObject* Object, bool) override
    {
        Edited << static_cast<TBindLine*>(Object)->Number();
        return false;
    }

    TInstantExposer Exposer;
    QStringList Edited;
};

// A wizard of a given number of pages that counts its page changes and finishes.
class TCountingWizard : public TCustomWizardForm
{
    Q_OBJECT

public:
    explicit TCountingWizard(int Pages)
    {
        StartSheet()->SetCaption(QStringLiteral("Side 1"));
        StartSheet()->SetHint(QStringLiteral("Første side"));
        // The start sheet is page 1, so the loop begins at 2 and a wizard of one page gets no
        // added page.
        for (int Page = 2; Page <= Pages; ++Page)
            AddPage(QStringLiteral("Side %1").arg(Page), QString());
    }
    void PageChanged() override { ++Changes; }
    void Finish() override { ++Finished; }

    int Changes = 0;
    int Finished = 0;
};
