#pragma once

#include "foundation/forms/TrenqoForm.h"

#include "Common/Model/catalogue/SubjectGroups.h"

#include <functional>

class QAction;
class QMenu;
class QTreeWidgetItem;
class TCustomDragObject;
class TProduct;
class TSubjectGroupTreeViewFrame;

// The words of the navigator's questions: the singular for exactly one, else the plural.
QString CountedText(int Count, const QString& Singular, const QString& Plural);
// The question before averaged assemblies are built from Similar products for a product with
// Assemblies assemblies and RelatedLabours related labour items.
QString AveragedAssembliesQuestion(int Similar, int Assemblies, int RelatedLabours);
// The first free number of a new pseudo product of a group: "99", the group's Id, zeros and a
// counter from 1 on, thirteen characters in all; IsTaken answers whether a number is stored.
QString NextPseudoProductNumber(const QString& GroupId, const std::function<bool(const QString&)>& IsTaken);

// The tree of a subject-group root with the events of its nodes; descendants say which root
// and what its nodes mean.
class TSubjectGroupNavigatorForm : public QWidget
{
    Q_OBJECT

public:
    explicit TSubjectGroupNavigatorForm(QWidget* Parent = nullptr);
    // The groups the tree loaded go with it.
    ~TSubjectGroupNavigatorForm() override;

    // The root is made here, on first use.
    void AfterConstruction();
    TSubjectGroupTreeViewFrame* TreeViewFrame() const { return FTreeViewFrame; }
    TSubjectGroupBase* RootGroup() const { return FRootGroup.get(); }
    // Reads the tree again; what was open stays open.
    void RefreshNavigator();

    std::function<void()> OnSelectionChanged;

protected:
    virtual TInstantPtr<TSubjectGroupBase> CreateRootGroup() = 0;
    virtual void InitializeNode(QTreeWidgetItem* Node) { Q_UNUSED(Node); }
    // What another control drags, over a node and dropped on it; refused here.
    virtual void DragOverNode(TCustomDragObject& Source, QTreeWidgetItem* Node, bool& Accept)
    {
        Q_UNUSED(Source);
        Q_UNUSED(Node);
        Accept = false;
    }
    virtual void DropOnNode(TCustomDragObject& Source, QTreeWidgetItem* Node)
    {
        Q_UNUSED(Source);
        Q_UNUSED(Node);
    }
    virtual void GroupDropped(TSubjectGroupBase* Target, TSubjectGroupBase* Source)
    {
        Q_UNUSED(Target);
        Q_UNUSED(Source);
    }

private:
    TSubjectGroupTreeViewFrame* FTreeViewFrame;
    TInstantPtr<TSubjectGroupBase> FRootGroup;
};

// The assembly groups and their pseudo products: groups made, deleted and published, pseudo
// products made and deleted, and averaged assemblies built for them from their similar products.
class TProductGroupNavigatorForm : public TSubjectGroupNavigatorForm
{
    Q_OBJECT

public:
    explicit TProductGroupNavigatorForm(QWidget* Parent = nullptr);

    TSubjectGroupBase* SelectedItem() const;
    TProductGroup* SelectedProductGroup() const;
    TPseudoProduct* SelectedPseudoProduct() const;
    void UpdateActions();

    QAction *BuildAssembliesAction, *UpdateAssembliesAction, *ClearAssembliesAction, *NewPseudoProductAction,
        *DeletePseudoProductAction, *NewProductGroupAction, *DeleteProductGroupAction,
        *PublishProductGroupAction, *UnpublishProductGroupAction, *RefreshAction, *ShowPropertiesAction;

    void BuildAssembliesActionExecute();
    void ClearAssembliesActionExecute();
    void NewPseudoProductActionExecute();
    void DeletePseudoProductActionExecute();
    void NewProductGroupActionExecute();
    void DeleteProductGroupActionExecute();
    void PublishProductGroupActionExecute(bool Publish);
    void RefreshActionExecute();
    void ShowPropertiesActionExecute();

protected:
    TInstantPtr<TSubjectGroupBase> CreateRootGroup() override;
    void InitializeNode(QTreeWidgetItem* Node) override;
    void GroupDropped(TSubjectGroupBase* Target, TSubjectGroupBase* Source) override;
    // Products dragged onto a pseudo product become its similar products.
    void DragOverNode(TCustomDragObject& Source, QTreeWidgetItem* Node, bool& Accept) override;
    void DropOnNode(TCustomDragObject& Source, QTreeWidgetItem* Node) override;

private:
    QAction* NewAction(const QString& Caption, const QKeySequence& Key,
                       void (TProductGroupNavigatorForm::*Handler)());
    void RunAction(const std::function<void()>& Body);

    QMenu* FTreeMenu;
};
