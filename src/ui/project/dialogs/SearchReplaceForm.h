#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QTabWidget;
class TAbacusNode;
class TNodeReplaceForm;
class TNodeSearchForm;

// "Find": the one window of find and replace that every document window uses, made when the
// program starts and freed before the application state.
class TSearchReplaceForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSearchReplaceForm(QWidget* Parent = nullptr);
    ~TSearchReplaceForm() override;

    // The program's window; none before it is made or after it is freed.
    static TSearchReplaceForm* Instance();

    TAbacusNode* Node() const;
    // Both pages start from Node; the replace page previews again.
    void SetNode(TAbacusNode* Node);
    void ShowReplaceTab(bool Value);
    // Modal on the search or the replace page; nothing when replacing is asked and its page is
    // hidden. OnSelectNode is cleared afterwards.
    void Execute(bool Replace);

    std::function<void(TAbacusNode* Node)> OnSelectNode;
    std::function<void()> OnAfterReplace;

    QTabWidget* PageControl;
    TNodeSearchForm* SearchPage;
    TNodeReplaceForm* ReplacePage;

private:
    void GotoNode(TAbacusNode* Node);
};

// Makes the program's search window while it lives.
class TSearchReplaceScope
{
public:
    TSearchReplaceScope();
    ~TSearchReplaceScope();
    TSearchReplaceScope(const TSearchReplaceScope&) = delete;
    TSearchReplaceScope& operator=(const TSearchReplaceScope&) = delete;

private:
    std::unique_ptr<TSearchReplaceForm> FForm;
};
