/*
 * Maps a stored class name, id and key to a subject and back. RetrieveObject finds the object,
 * among the project's local subjects or in the catalogue, and ResolveObject picks the assembly
 * that the key names from it; TranslateValue splits an assembly into the same two parts for
 * storing. The key therefore has to change together with the class name and id, as
 * ReferenceSubject and ReplaceKey do.
 */
#include "Common/Model/project/SubjectReference.h"

#include "Common/AbacusNode.h"
#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Element.h"
#include "Common/Model/project/Project.h"
#include "platform/persistence/InstantMetadata.h"

using namespace Qt::StringLiterals;

void TSubjectReference::ReferenceSubject(const QString& ClassName, const QString& Id, const QString& Key)
{
    SetKey(Key);
    ReferenceObject(ClassName, Id);
}

void TSubjectReference::ReplaceKey(const QString& OldKey, const QString& NewKey)
{
    if (!HasReference() || GetKey() != OldKey)
        return;
    const TInstantPtr<TInstantObject> Loaded = RetrieveObject();
    // The reference stays as it is when the element cannot be found, still has an assembly under
    // OldKey, or has none under NewKey.
    if (!Loaded || ResolveObject(Loaded.get(), OldKey) || !ResolveObject(Loaded.get(), NewKey))
        return;
    // Loaded holds the element across the reset, so its class name and id can still be read from
    // it for the new reference.
    Reset();
    SetKey(NewKey);
    ReferenceObject(Loaded->ClassName(), Loaded->Id());
}

void TSubjectReference::TranslateOlderFormat(const QString& ClassName, const QString& Id)
{
    ReferenceObject(ClassName, Id);
    OlderFormatRead();
}

QString TSubjectReference::SubjectClass()
{
    if (!GetKey().isEmpty())
        return QString::fromLatin1(TAssembly::staticMetaObject.className());
    const TInstantModel& Model = TInstantModel::Instance();
    const TInstantClassMetadata* Stored = Model.FindClass(ObjectClassName());
    const TInstantClassMetadata* Subject = Model.FindClass(u"TSubject"_s);
    if (Stored && Subject && Stored->InheritsFrom(Subject))
        return Stored->Name();
    return QString::fromLatin1(TSubject::staticMetaObject.className());
}

void TSubjectReference::SetValue(TInstantObject* Object)
{
    if (const auto* Assembly = InstantCast<TAssembly>(Object); Assembly && !Assembly->Element())
        Object = nullptr;
    TAbacusReference::SetValue(Object);
}

TInstantPtr<TInstantObject> TSubjectReference::RetrieveObject()
{
    const int Scope = GetSearchScope();
    // For a local subject the stored id is read as a number, and an alias or short number matches
    // too. Without a project or a match the search goes on to the catalogue, if the scope includes
    // it.
    if (Scope & ScopeLocal)
        if (TProject* Project = GetProject())
            if (TSubject* Local = Project->FindLocalSubject(ObjectId()))
                return Local;
    if (!(Scope & ScopeCatalogue))
        return nullptr;
    // A class that the model does not know, or does not store, has nothing to fetch and gives
    // null.
    const TInstantClassMetadata* Class = TInstantModel::Instance().FindClass(ObjectClassName());
    if (!Class || !Class->IsStored())
        return nullptr;
    return TAbacusReference::RetrieveObject();
}

TInstantObject* TSubjectReference::ResolveObject(TInstantObject* Object, const QString& Key)
{
    auto* Element = InstantCast<TElement>(Object);
    return Element ? Element->FindAssembly(Key) : nullptr;
}

bool TSubjectReference::TranslateValue(TInstantObject* Value, TInstantObject*& StoredObject, QString& Key)
{
    // A value that is not an assembly returns false and leaves both output parameters untouched.
    auto* Assembly = InstantCast<TAssembly>(Value);
    if (!Assembly)
        return false;
    StoredObject = Assembly->Element();
    Key = Assembly->AssemblyCode();
    return true;
}

void TBackwardsCompatibleReference::ReferenceObject(const QString& ClassName, const QString& Id)
{
    TInstantReference::ReferenceObject(ClassName == u"TSupplier" ? u"TDataProvider"_s : ClassName, Id);
}

TProject* FindProjectAbove(TInstantObject* Object)
{
    if (auto* Node = InstantCast<TAbacusNode>(Object))
        if (auto* Project = InstantCast<TProject>(Node->GetRoot()))
            return Project;
    // The walk starts at Object itself, so a project is its own answer. It also serves nodes whose
    // tree root is not a project.
    for (TInstantObject* Owner = Object; Owner; Owner = Owner->Owner())
        if (auto* Project = InstantCast<TProject>(Owner))
            return Project;
    return nullptr;
}
