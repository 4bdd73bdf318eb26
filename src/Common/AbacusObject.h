#pragma once

#include "platform/persistence/InstantObject.h"

#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class QTextStream;
class QXmlStreamWriter;

// Holds the output of an object's text form; subclasses write to its stream.
class TTextWriter
{
public:
    explicit TTextWriter(QTextStream& Stream)
        : FStream(Stream)
    {
    }
    QTextStream& Stream() const { return FStream; }

private:
    QTextStream& FStream;
};

// The base of every persistent class of the calculation model: text and XML forms, deep
// duplication, and destruction notices to dependent objects.
class TAbacusObject : public TInstantObject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    TAbacusObject();
    ~TAbacusObject() override;

    QString GetAsText();
    virtual void WriteXMLContent(QXmlStreamWriter& Producer);
    virtual void WriteText(TTextWriter& Writer);
    virtual void DependencyDestroyed(TAbacusObject* Object);
    virtual QString GetElementName() const;
    // A deep copy with the same Id in Connector (the object's own when none is given).
    virtual TInstantPtr<TAbacusObject> Duplicate(TInstantConnector* Connector = nullptr);
    virtual void WriteXML(QXmlStreamWriter& Producer);
    virtual void SaveXMLToStream(QIODevice* Stream);

    QString GetAsXML();

    // Objects told (DependencyDestroyed) when this one is finalised; not owned.
    void AddDependent(TAbacusObject* Object);
    void RemoveDependent(TAbacusObject* Object);
    int DependentCount() const;
    TAbacusObject* Dependent(int Index) const;
    void NotifyDependents();

    // Copies attribute values by name from Source (parts deep, references by target).
    void CopyAttributesFrom(const TInstantObject& Source);

protected:
    // Mutual references would store each other endlessly: an object already being stored on
    // this thread is skipped.
    void DoStore() override;
    void Finalize() override;
    // Readers and refreshes write without notice: what a factor search read may have changed.
    void AfterReadFromStream() override;
    void AfterRefresh() override;

private:
    std::unique_ptr<std::vector<TAbacusObject*>> FDependents;
};

// For each attribute of Source's class that Target also has, Target's takes Source's value.
void CopyAttributeValues(const TInstantObject& Source, TInstantObject& Target);
