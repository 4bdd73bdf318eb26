#pragma once

#include "Common/AbacusIterator.h"
#include "Common/AbacusNote.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TAbacusNode;
class TAbacusSubject;
class TAbacusSummary;

// A walk over every node below a root, once each in pre-order, through an iterator.
class TAbacusAgent
{
public:
    TAbacusAgent(TAbacusNode* Root, bool NoDescend);
    virtual ~TAbacusAgent();

    void Execute();
    TAbacusNode* Root() const { return FIterator->Root(); }
    QDateTime StartTime() const { return FStartTime; }
    QDateTime EndTime() const { return FEndTime; }

protected:
    virtual void After() {}
    virtual void Before() {}
    // Whether the walk goes into Node's children.
    virtual bool CanEnter(TAbacusNode* Node);
    virtual void Leave(TAbacusNode* Container);
    virtual void Process(TAbacusNode* Node);

private:
    std::unique_ptr<TAbacusIterator> FIterator;
    QDateTime FStartTime;
    QDateTime FEndTime;
};

// Collects the nodes it accepts, and messages. The content of assemblies and modules (the
// children of subject nodes) is passed over unless a subclass asks to descend into it.
class TAbacusNodeAgent : public TAbacusAgent
{
public:
    explicit TAbacusNodeAgent(TAbacusNode* Root);

    int ResultCount() const { return static_cast<int>(FResults.size()); }
    TAbacusNode* Result(int Index) const { return FResults.at(Index); }
    int MessageCount() const { return static_cast<int>(FMessages.size()); }
    // Empty outside the range.
    QString Message(int Index) const { return FMessages.value(Index); }
    // Whether the walk goes into the content of assemblies and modules as well.
    void SetDescendIntoSubjectNodes(bool Value) { FDescendIntoSubjectNodes = Value; }

protected:
    virtual void AddResult(TAbacusNode* Node);
    virtual bool Accept(TAbacusNode* Node);

    bool CanEnter(TAbacusNode* Node) override;
    void Process(TAbacusNode* Node) override;
    void AddMessage(const QString& Message) { FMessages.append(Message); }

    bool FDescendIntoSubjectNodes = false;

private:
    QStringList FMessages;
    std::vector<TAbacusNode*> FResults;
};

// Nodes whose note is at least as severe as a minimum.
class TAbacusMessageAgent : public TAbacusNodeAgent
{
public:
    TAbacusMessageAgent(TAbacusNode* Root, TAbacusSeverity MinimumSeverity);

protected:
    bool Accept(TAbacusNode* Node) override;

private:
    TAbacusSeverity FMinimumSeverity;
};

// Nodes whose caption contains a text.
class TAbacusSearchAgent : public TAbacusNodeAgent
{
public:
    static constexpr int soMatchCase = 1;

    TAbacusSearchAgent(TAbacusNode* Root, const QString& SearchText, int Options = 0);

protected:
    bool Accept(TAbacusNode* Node) override;

private:
    int FOptions;
    QString FSearchText;
};

// Nodes a function accepts.
class TAbacusFindNodesAgent : public TAbacusNodeAgent
{
public:
    using TMatchFunction = std::function<bool(TAbacusFindNodesAgent& Agent, TAbacusNode* Node)>;

    TAbacusFindNodesAgent(TAbacusNode* Root, TMatchFunction Match);

protected:
    bool Accept(TAbacusNode* Node) override;

private:
    TMatchFunction FMatch;
};

// Subject nodes whose subject is one of a list (not owned).
class TAbacusFindSubjectsAgent : public TAbacusNodeAgent
{
public:
    TAbacusFindSubjectsAgent(TAbacusNode* Root, const std::vector<TAbacusSubject*>* Subjects);

protected:
    virtual bool ContainsSubject(TAbacusSubject* Subject) const;
    bool Accept(TAbacusNode* Node) override;

private:
    const std::vector<TAbacusSubject*>* FSubjects;
};

// Hands every node below the root to a summary, leaving out the content of assemblies and
// modules (their lines are priced by the subject node that shows them).
class TAbacusSummaryAgent : public TAbacusAgent
{
public:
    TAbacusSummaryAgent(TAbacusNode* Root, TAbacusSummary* Summary);

protected:
    bool CanEnter(TAbacusNode* Node) override;
    void Process(TAbacusNode* Node) override;

private:
    TAbacusSummary* FSummary;
};
