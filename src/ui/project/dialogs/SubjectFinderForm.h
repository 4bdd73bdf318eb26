#pragma once

#include "foundation/forms/CustomConfirm.h"
#include "platform/persistence/InstantTypes.h"

#include <memory>

class QLabel;
class TAssemblyType;
class TElement;
class TSubject;
class TSubjectSearchView;

// "Find emne": the catalogue's search view in a resizable dialog, in which the user points out
// a subject of the catalogue. The host restricts the offered searches, the kinds of subject
// it accepts and, for products, the assembly type they must have. Needs an installed search
// view (HasSubjectSearchView).
class TSubjectFinderForm : public TCustomConfirmForm
{
    Q_OBJECT

public:
    // Option bits: also the trade-group and product-group trees; also the labour-group tree.
    enum TOption { foGroupTrees = 1, foLabourGroups = 2 };
    // Accepted kinds: a product, a labour, an assembly; none set accepts anything.
    enum TKind { akProduct = 1, akLabour = 2, akAssembly = 4 };

    explicit TSubjectFinderForm(QWidget* Parent = nullptr);
    ~TSubjectFinderForm() override;

    void SetOptions(int Options);
    void SetAcceptedKinds(int Kinds) { FAcceptedKinds = Kinds; }
    void SetAssemblyType(TAssemblyType* Type);
    void SetTitle(const QString& Title);
    void SetSearchMode(int Mode);
    // 70 % of the screen each way, the navigation panel a quarter of the width, centred.
    void SizeToScreen();

    TSubject* SelectedSubject() const;
    // The selected element, or the element of a selected assembly.
    TElement* SelectedElement() const;
    // The selected subject; for an element while an assembly type is set, its assembly of
    // that type (none when it has none).
    TSubject* SelectedResult() const;

    void UpdateActions() override;

    TSubjectSearchView* SearchView() const { return FSearchView.get(); }
    QLabel* TitleLabel() const { return FTitleLabel; }

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void done(int Result) override;

private:
    bool Accepted() const;

    std::unique_ptr<TSubjectSearchView> FSearchView;
    QLabel* FTitleLabel;
    TInstantPtr<TAssemblyType> FAssemblyType;
    int FAcceptedKinds = 0;
    bool FShown = false;
    bool FActivated = false;
};
