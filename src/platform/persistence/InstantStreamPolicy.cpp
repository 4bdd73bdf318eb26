/*
 * Keeps, for the whole process, which attributes are written even at their default, and answers
 * per class with flags by attribute index. Declarations are stored by class and name; the first
 * question about a class combines its own with those of its ancestors and caches the result. One
 * mutex guards both maps.
 */
#include "platform/persistence/InstantStreamPolicy.h"

#include "platform/persistence/InstantMetadata.h"

#include <QHash>
#include <QMutex>
#include <QSet>

namespace {

struct TStreamPolicy
{
    QMutex Mutex;
    QHash<const TInstantClassMetadata*, QSet<QString>> Declared;
    // Worked out per class on first use; the project validator writes on a thread of its own.
    QHash<const TInstantClassMetadata*, std::shared_ptr<const std::vector<bool>>> ByClass;
};

TStreamPolicy& Policy()
{
    static TStreamPolicy Instance;
    return Instance;
}

} // namespace

void InstantSetStreamedAlways(const TInstantClassMetadata& Class, const QString& AttributeName)
{
    TStreamPolicy& Each = Policy();
    const QMutexLocker Lock(&Each.Mutex);
    Each.Declared[&Class].insert(AttributeName);
    // A declaration also affects descendants, so the whole cache goes. Vectors handed out before
    // stay alive through their shared pointers but keep the old answer.
    Each.ByClass.clear();
}

std::shared_ptr<const std::vector<bool>> InstantStreamedAlways(const TInstantClassMetadata& Class)
{
    TStreamPolicy& Each = Policy();
    const auto& Attributes = Class.Attributes();
    const QMutexLocker Lock(&Each.Mutex);
    // Inserts an empty entry for a new class. The reference stays valid because the lock keeps
    // others from changing the map meanwhile.
    std::shared_ptr<const std::vector<bool>>& Found = Each.ByClass[&Class];
    if (!Found) {
        auto Always = std::make_shared<std::vector<bool>>(Attributes.size(), false);
        // Walks up to the root, so with attributes Name and Size, a declaration of Size on a
        // parent gives false, true.
        for (const TInstantClassMetadata* Owner = &Class; Owner; Owner = Owner->Parent())
            if (const auto Names = Each.Declared.constFind(Owner); Names != Each.Declared.cend())
                for (const TInstantAttributeMetadata& Attribute : Attributes)
                    if (Names->contains(Attribute.Name))
                        (*Always)[size_t(Attribute.Index)] = true;
        Found = std::move(Always);
    }
    return Found;
}
