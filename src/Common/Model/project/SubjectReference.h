#pragma once

#include "Common/AbacusReference.h"

class TProject;

// The reference of a line or a product factor to its subject, which may be a local subject of
// the project or a stored catalogue subject. An assembly is held as its element plus the
// assembly code, which the owner keeps (the key hooks). Owners that search otherwise than the
// catalogue alone (the search-scope and project events) use a subclass that asks them.
class TSubjectReference : public TAbacusReference
{
public:
    // Bits of the search scope.
    static constexpr int ScopeLocal = 1;
    static constexpr int ScopeCatalogue = 2;

    using TAbacusReference::TAbacusReference;

    // The catalogue only, here.
    virtual int GetSearchScope() { return ScopeCatalogue; }
    // None here.
    virtual TProject* GetProject() { return nullptr; }

    // Names a subject (and through Key its assembly) without loading anything.
    void ReferenceSubject(const QString& ClassName, const QString& Id, const QString& Key);
    // Moves the reference from the assembly OldKey to NewKey when its element has no OldKey
    // assembly but one under NewKey.
    void ReplaceKey(const QString& OldKey, const QString& NewKey);
    // Names what an older file format stored as something else, and tells the owner
    // (OlderFormatRead).
    void TranslateOlderFormat(const QString& ClassName, const QString& Id);
    // The class of what the reference names, for naming a missing subject: TAssembly with a
    // key, else the stored class when it is a subject, else TSubject.
    QString SubjectClass();

    // An assembly whose element is missing leaves nothing to store.
    void SetValue(TInstantObject* Object) override;

protected:
    // The older-format event: what a file stored had to be translated. Nothing here.
    virtual void OlderFormatRead() {}
    // Local subjects of the project first, then the catalogue, as the scope allows.
    TInstantPtr<TInstantObject> RetrieveObject() override;
    // An element's assembly under Key.
    TInstantObject* ResolveObject(TInstantObject* Object, const QString& Key) override;
    // An assembly is stored as its element and its code.
    bool TranslateValue(TInstantObject* Value, TInstantObject*& StoredObject, QString& Key) override;
};

// The data-provider reference of elements and assemblies: rows and files written when the
// publisher's class was TSupplier name it so; they are read as TDataProvider. (The program's
// TSupplier is the user's own supplier.)
class TBackwardsCompatibleReference : public TInstantReference
{
public:
    using TInstantReference::TInstantReference;

    void ReferenceObject(const QString& ClassName, const QString& Id) override;
};

// The project Object belongs to: the root of its node tree, else the first project among its
// owners; none when there is none.
TProject* FindProjectAbove(TInstantObject* Object);
