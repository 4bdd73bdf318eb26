/*
 * Holds what connectors share: one default connector pointer, which is not owned, retrieval built
 * on the virtual RetrieveObject, and the release of attached objects. ObjectAttached fills
 * FObjects; DetachAll empties it and clears each object's back pointer, and the destructor runs it
 * so that surviving objects do not point here.
 */
#include "platform/persistence/InstantConnector.h"

#include "platform/persistence/InstantObject.h"

namespace {
TInstantConnector* GDefaultConnector = nullptr;
}

TInstantConnector::TInstantConnector() = default;

TInstantConnector::~TInstantConnector()
{
    // The derived part is already destroyed at this point, so only base members may be used.
    DetachAll();
    if (GDefaultConnector == this)
        GDefaultConnector = nullptr;
}

TInstantConnector* TInstantConnector::DefaultConnector()
{
    return GDefaultConnector;
}

void TInstantConnector::SetDefaultConnector(TInstantConnector* Connector)
{
    GDefaultConnector = Connector;
}

std::vector<TInstantPtr<TInstantObject>> TInstantConnector::RetrieveObjects(const QString& ClassName,
                                                                            const QStringList& Ids)
{
    std::vector<TInstantPtr<TInstantObject>> Objects;
    // An Id listed twice is looked up twice and gives two entries when found.
    for (const QString& Id : Ids)
        if (TInstantPtr<TInstantObject> Found = RetrieveObject(ClassName, Id))
            Objects.push_back(std::move(Found));
    return Objects;
}

TInstantPtr<TInstantObject> TInstantConnector::RetrieveOrCreate(const QString& ClassName, const QString& Id)
{
    if (TInstantPtr<TInstantObject> Found = RetrieveObject(ClassName, Id))
        return Found;
    TInstantPtr<TInstantObject> Object = InstantCreateByName(ClassName, this);
    Object->SetId(Id);
    Object->Unchanged();
    return Object;
}

std::vector<TInstantPtr<TInstantObject>>
TInstantConnector::ExecuteQuery(const QString& Command, const QVariantMap& Parameters, int MaxCount)
{
    Q_UNUSED(Parameters);
    Q_UNUSED(MaxCount);
    throw EInstantError(QStringLiteral("This storage runs no queries: %1").arg(Command));
}

void TInstantConnector::DetachAll()
{
    ++FConnectionGeneration;
    // The set is taken out first, so that an ObjectDetached call during the loop would edit the
    // empty FObjects and not the set being walked.
    const QSet<TInstantObject*> Objects = std::exchange(FObjects, {});
    for (TInstantObject* Object : Objects) {
        Object->FConnector = nullptr;
        Object->SetPersistent(false);
    }
}

void TInstantConnector::SetPersistent(TInstantObject* Object, bool Persistent)
{
    Object->SetPersistent(Persistent);
}
