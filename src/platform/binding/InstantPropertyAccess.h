#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <vector>

class TInstantObject;
struct QMetaObject;

// The one place where the binding layer touches the published properties of persistent objects
// and of the values and objects they lead to: every read and write of a field path goes through
// here, so that a change in how persistent objects carry their meta-object touches this file only.

// A value whose properties can be read: its meta-object and its address. Persistent objects and
// other objects reached through pointer properties are read in place; gadget values (prices)
// are read in the variant that holds them.
struct TInstantInstance
{
    const QMetaObject* MetaObject = nullptr;
    void* Pointer = nullptr;
    bool IsGadget = false;

    explicit operator bool() const { return Pointer != nullptr; }
};

TInstantInstance InstantInstanceOf(TInstantObject* Object);
// Whether a property of this type leads to an object or a gadget whose properties a path may
// continue into.
bool InstantIsCompoundType(QMetaType Type);
// The meta-object behind such a type (the declared class for pointers); nothing otherwise.
const QMetaObject* InstantMetaObjectOfType(QMetaType Type);

// A dotted path of published properties such as "Price.Article.Net", read from a persistent
// object one step at a time: through pointers to objects, into gadget values. "Self" stands for
// the object itself. Names match without regard to case when no property matches exactly. Each step
// remembers the last classes it was resolved in, so reading a column of a few classes costs no name lookups.
// Used on the GUI thread only.
class TInstantPropertyPath
{
public:
    TInstantPropertyPath() = default;
    explicit TInstantPropertyPath(const QString& Path);

    const QString& Path() const { return FPath; }
    bool IsSelf() const { return FSelf; }

    // The type of the last step in a class, or an invalid type when a step is missing there.
    QMetaType ValueType(const QMetaObject* Class) const;
    // Whether the last step can be written in a class: it has a setter, and every gadget step
    // before it can be written back into its holder.
    bool IsWritable(const QMetaObject* Class) const;

    // An invalid variant when the object is none, a step is missing or an object on the way is none.
    QVariant Read(TInstantObject* Object) const;
    // Writes the last step and writes every gadget on the way back into its holder. False when
    // the path cannot be written for this object.
    bool Write(TInstantObject* Object, const QVariant& Value) const;

private:
    struct TStep
    {
        QByteArray Name;
        // The classes this step was last resolved in, with the property index in each.
        mutable std::array<const QMetaObject*, 4> Classes{};
        mutable std::array<int, 4> Indexes{};
        mutable int Next = 0;

        int IndexIn(const QMetaObject* Class) const;
    };
    struct TLevel
    {
        TInstantInstance Instance;
        QVariant Holder;
        int PropertyIndex = -1;
    };

    // The levels from the object down to the holder of the last step; false when the path
    // breaks off on the way.
    bool Descend(TInstantObject* Object, std::vector<TLevel>& Levels) const;

    QString FPath;
    bool FSelf = false;
    std::vector<TStep> FSteps;
};
