#pragma once

#include "Common/AbacusAgent.h"
#include "Common/AbacusObject.h"
#include "Common/AbacusSubject.h"
#include "platform/persistence/InstantNotifiers.h"
#include "platform/persistence/InstantPart.h"

#include <optional>
#include <vector>

class TAbacusNode;
class TAbacusSubject;
class TAbacusSubjectNode;
class TAbacusSubstitution;
class TAbacusSubstitutionAgent;

enum TAbacusSubstitutionDirection { sdBoth = 0, sdForward = 1, sdReverse = 2 };

// The options of a substitution run.
enum TAbacusSubstitutionOption {
    soTrialRun = 1,       // report only, change nothing
    soReverse = 2,        // apply the items from their to-subject to their from-subject
    soAllowDeletions = 4, // apply items whose to-subject does not resolve: their lines go
};

// One number substitution: lines of the from-subject get the to-subject. An item without a
// from-number follows the item before it and adds a line after each line that one replaced.
class TAbacusSubstitutionItem : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(int DirectionType READ GetDirection WRITE SetDirection)
    Q_PROPERTY(QString FromNumber READ FromNumber WRITE SetFromNumber)
    Q_PROPERTY(QString ToNumber READ ToNumber WRITE SetToNumber)
    Q_PROPERTY(TAbacusSubject* FromSubject READ GetFromSubject WRITE SetFromSubject)
    Q_PROPERTY(TAbacusSubject* ToSubject READ GetToSubject WRITE SetToSubject)
    Q_PROPERTY(QString DisplayFromNumber READ DisplayFromNumber)
    Q_PROPERTY(QString DisplayToNumber READ DisplayToNumber)

public:
    // The subjects the numbers name; resolved by the business items.
    virtual TAbacusSubject* GetFromSubject() = 0;
    virtual TAbacusSubject* GetToSubject() = 0;
    virtual void SetFromSubject(TAbacusSubject* Subject) = 0;
    virtual void SetToSubject(TAbacusSubject* Subject) = 0;
    // The subject of a follow-up line after a line of PreviousSubject; Subject itself here.
    virtual TAbacusSubject* ResolveReplacement(TAbacusSubject* Subject, TAbacusSubject* PreviousSubject);
    // A new node for Subject (the caller takes it); nothing here.
    virtual TInstantPtr<TAbacusNode> CreateNode(TAbacusSubject* Subject);
    // Whether Node is a line of FromSubject (or a line whose subject is missing and whose
    // number is FromSubject's); Remove is set when it is and ToSubject is none. Outside a trial
    // run a matched line gets ToSubject. Context is passed through from the agent.
    virtual bool SubstituteNode(TAbacusSubjectNode* Node, TAbacusSubject* FromSubject,
                                TAbacusSubject*& ToSubject, TInstantPtr<TAbacusNode>& NewNode, bool& Remove,
                                bool Trial, TInstantObject* Context);

    TAbacusSubstitutionDirection GetDirection() const
    {
        return TAbacusSubstitutionDirection(FDirection.Value());
    }
    // Kept in 7 bits.
    void SetDirection(int Value) { FDirection.SetValue(this, Value & 0x7F); }
    const QString& FromNumber() const { return FFromNumber.Value(); }
    void SetFromNumber(const QString& Value);
    const QString& ToNumber() const { return FToNumber.Value(); }
    void SetToNumber(const QString& Value);
    // The subject's display number when it resolves, else the number as stored.
    QString DisplayFromNumber();
    QString DisplayToNumber();

    bool HasFromNumber() const { return !FromNumber().isEmpty(); }
    bool HasToNumber() const { return !ToNumber().isEmpty(); }
    // A from-number whose to-subject does not resolve.
    bool IsUnresolved() { return HasFromNumber() && !GetToSubject(); }
    TAbacusSubstitution* GetSubstitution() const;
    // -1 without a substitution.
    int GetIndex() const;
    // The item before this one; nothing for the first.
    TAbacusSubstitutionItem* GetPrevious() const;
    void MoveTo(int Index);
    // The from-subject; a follow-up item takes that of the item before it.
    TAbacusSubject* GetEffectiveFromSubject();
    TAbacusSubject* GetReplacementSubject() { return GetToSubject(); }
    // Applies the item to Node (PreviousNode: the line a follow-up follows); answers whether
    // it matched (or, for a follow-up, placed a new node, handed over in NewNode).
    bool Apply(TAbacusSubjectNode* Node, TAbacusNode* PreviousNode, TInstantObject* Context, bool& Remove,
               TInstantPtr<TAbacusNode>& NewNode, TAbacusSubject*& Replacement, int Options);

protected:
    // Gives Node the replacement of a match.
    virtual void PutReplacement(TAbacusSubjectNode* Node, TAbacusSubject* Subject);
    virtual void FromNumberChanged() {}
    virtual void ToNumberChanged() {}

private:
    TInstantInteger FDirection{this, "Direction"};
    TInstantString FFromNumber{this, "FromNumber", 20};
    TInstantString FToNumber{this, "ToNumber", 20};
};

// A substitution basis ("Erstatningsgrundlag"): an ordered list of number substitutions,
// applied to a tree by its agent, kept in a file of its own.
class TAbacusSubstitution : public TAbacusObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // The agent that applies this substitution to the tree below Root.
    virtual std::unique_ptr<TAbacusSubstitutionAgent> CreateAgent(TAbacusNode* Root, int Options);

    int AddItem(TInstantPtr<TAbacusSubstitutionItem> Item) { return FItems.Add(std::move(Item)); }
    int Count() const { return FItems.Count(); }
    TAbacusSubstitutionItem* Item(int Index) const { return FItems.Items(Index); }
    int IndexOf(const TAbacusSubstitutionItem* Item) const { return FItems.IndexOf(Item); }
    void MoveItem(int FromIndex, int ToIndex);
    // Adds every from-subject that resolves to List, once each.
    void CollectFromSubjects(std::vector<TAbacusSubject*>& List);

    // The file last loaded or saved.
    const QString& FileName() const { return FFileName; }
    // Names a basis not yet saved: its caption and the file its save proposes.
    void SetFileName(const QString& FileName) { FFileName = FileName; }
    void LoadFromFile(const QString& FileName);
    // To FileName, or the file last loaded or saved when it is empty; nothing without either.
    void SaveToFile(const QString& FileName = QString());
    // The items that have both numbers as rows of from-number and to-number: ";" separated,
    // '"' quoted, a carriage return after each row, no header.
    void ExportToCsv(const QString& FileName);

    // Applies the items in order to Node: a removal ends the walk; after a substitution its
    // follow-ups place their nodes (added to NewNodes), and a later item may substitute the
    // node again. Answers whether any item matched; Replacement is the last subject put in.
    bool ApplyTo(TAbacusSubjectNode* Node, int Options, TInstantObject* Context,
                 std::vector<TAbacusNode*>& RemoveList, std::vector<TAbacusNode*>& NewNodes,
                 QString& Message, TAbacusSubject*& Replacement);

protected:
    // The persistence layer's XML object stream.
    virtual void DoLoadFromFile(const QString& FileName);
    virtual void DoSaveToFile(const QString& FileName);

private:
    TInstantPartsOf<TAbacusSubstitutionItem> FItems{this, "Items"};
    QString FFileName;
};

// Applies a substitution to every line below its root, assembly and module content included:
// each line that matched is a result with a message (by default the caption of its
// replacement). A trial run reports and changes nothing; lines to remove go at the end.
class TAbacusSubstitutionAgent : public TAbacusNodeAgent
{
public:
    TAbacusSubstitutionAgent(TAbacusNode* Root, int Options = 0);
    ~TAbacusSubstitutionAgent() override;

    // The substitution applied: the one set, else one of CreateSubstitution made on first use.
    TAbacusSubstitution* Substitution();
    // Uses Substitution, which the caller keeps.
    void SetSubstitution(TAbacusSubstitution* Substitution);
    int Options() const { return FOptions; }
    bool IsTrialRun() const { return FOptions & soTrialRun; }

protected:
    virtual QString GetObjectCaption(TInstantObject* Object);
    virtual bool Substitute(TAbacusSubjectNode* Node, TAbacusSubject*& Replacement,
                            std::vector<TAbacusNode*>& RemoveList, std::vector<TAbacusNode*>& NewNodes,
                            QString& Message);
    virtual TInstantPtr<TAbacusSubstitution> CreateSubstitution();

    void Before() override;
    void After() override;
    void Process(TAbacusNode* Node) override;

private:
    int FOptions;
    TInstantPtr<TAbacusSubstitution> FSubstitution;
    std::vector<TAbacusNode*> FRemoveList;
    // The removed nodes live on with the agent, so that its results stay readable.
    std::vector<TInstantPtr<TAbacusNode>> FRemoved;
    std::vector<TAbacusNode*> FNewNodes;
    std::optional<TInstantNotificationSuspender> FQuiet;
};
