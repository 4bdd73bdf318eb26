#pragma once

#include "Common/AbacusSubstitution.h"
#include "Common/Model/catalogue/Subject.h"

class TAssembly;
class TElement;
class TProject;
class TSubstitutionItem;

// A substitution whose numbers name catalogue subjects, assemblies included (the element's
// number followed by the code). Its own file is the XML object stream; a file ending in
// ".pms" is kept in the legacy item table.
class TSubstitution : public TAbacusSubstitution
{
    Q_GADGET
    INSTANT_OBJECT

public:
    // The new item, whose numbers are those of the subjects.
    TSubstitutionItem* AddSubjectItem(TSubject* FromSubject, TSubject* ToSubject);
    TSubstitutionItem* AddNumberItem(const QString& FromNumber, const QString& ToNumber);

    std::unique_ptr<TAbacusSubstitutionAgent> CreateAgent(TAbacusNode* Root, int Options) override;
    // The file's name without folder and extension.
    QString Caption() const override;

protected:
    void DoLoadFromFile(const QString& FileName) override;
    void DoSaveToFile(const QString& FileName) override;
};

// An item whose numbers resolve to stored subjects once, kept until the number changes. A
// line keeps its assembly code when its product is replaced by another product.
class TSubstitutionItem : public TAbacusSubstitutionItem
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString FromKey READ FromKey WRITE SetFromKey)
    Q_PROPERTY(QString ToKey READ ToKey WRITE SetToKey)

public:
    TAbacusSubject* GetFromSubject() override { return FFrom.Resolve(FromNumber()); }
    TAbacusSubject* GetToSubject() override { return FTo.Resolve(ToNumber()); }
    void SetFromSubject(TAbacusSubject* Subject) override;
    void SetToSubject(TAbacusSubject* Subject) override;
    // The numbers as typed: a key that a lookup resolves is stored as the subject's number.
    QString FromKey() const { return FromNumber(); }
    void SetFromKey(const QString& Key);
    QString ToKey() const { return ToNumber(); }
    void SetToKey(const QString& Key);

    // A product with assemblies gives the one of the previous line's code when it has several,
    // else its first in code order.
    TAbacusSubject* ResolveReplacement(TAbacusSubject* Subject, TAbacusSubject* PreviousSubject) override;
    TInstantPtr<TAbacusNode> CreateNode(TAbacusSubject* Subject) override;
    // Context is the project that receives local copies; may be nothing.
    bool SubstituteNode(TAbacusSubjectNode* Node, TAbacusSubject* FromSubject, TAbacusSubject*& ToSubject,
                        TInstantPtr<TAbacusNode>& NewNode, bool& Remove, bool Trial,
                        TInstantObject* Context) override;

protected:
    void PutReplacement(TAbacusSubjectNode* Node, TAbacusSubject* Subject) override;
    void FromNumberChanged() override { FFrom = {}; }
    void ToNumberChanged() override { FTo = {}; }
    void Finalize() override;

private:
    // One side's resolution: the subject, and for an assembly the element loaded to reach it.
    struct TResolved
    {
        TSubject* Resolve(const QString& Number);
        void Hold(TSubject* Subject);

        TInstantPtr<TSubject> Subject;
        TInstantPtr<TSubject> Holder;
        bool Unresolved = false;
    };
    // Whether Node is a line of the from-side, for an item that only marks.
    bool Marks(TAbacusSubjectNode* Node, TAbacusSubject* FromSubject);
    // The replacement element's assembly of Code: its own, else its local copy's in Project,
    // else (for a product) a copy of NodeAssembly added to it. Outside a trial run only.
    static TAbacusSubject* AssemblyFor(TElement* Element, TAssembly* NodeAssembly, TProject* Project);

    TResolved FFrom;
    TResolved FTo;
};

// The subject a stored number names: a product, labour, module or addition of that number,
// else the assembly of a product named by all but the last two characters; none otherwise.
// Holder receives the product of an assembly.
TInstantPtr<TSubject> ResolveSubstitutionNumber(const QString& Number, TInstantPtr<TSubject>& Holder);
