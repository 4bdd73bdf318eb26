#pragma once

#include "foundation/StructuredText.h"
#include "platform/persistence/InstantAttribute.h"
#include "platform/persistence/InstantPart.h"

#include <QHash>
#include <QVariantList>

#include <utility>
#include <vector>

class TAbacusPrice;
class TProject;
class TTransportFolder;

// What one export or import works on.
struct TTransportContext
{
    // What a subject number named: the subject (none for a blank number), or the message of the
    // error its lookup raised. An assembly lives inside its element, which is held beside it:
    // an assembly whose element is gone can no longer be a line's subject.
    struct TFoundSubject
    {
        TInstantPtr<TInstantObject> Subject;
        TInstantPtr<TInstantObject> Owner;
        bool Failed = false;
        QString Error;
    };

    TTransportContext(TProject* Project, bool IncludePrices)
        : Project(Project)
        , IncludePrices(IncludePrices)
    {
    }

    TProject* Project;
    bool IncludePrices;
    // Lines share subjects: an import looks each number up once.
    QHash<QString, TFoundSubject> Subjects;
    // While an import makes the project's local subjects, the contents of local modules wait
    // here, so that their lines look for their subjects once every local subject is there.
    bool MakingSubjects = false;
    std::vector<std::pair<TTransportFolder*, TInstantPtr<TInstantObject>>> PendingContents;
};

// The format-neutral mirror of a project that the exchange formats stream instead of the
// business model. Each class exports itself from its business class and imports itself into
// a new object of it; the text forms leave the prefix "TTransport" out of their element names.
class TTransportObject : public TTextStreamableObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_CLASSINFO("ClassPrefix", "TTransport")

public:
    // Each override runs its parent's first and then acts only on its own business class.
    virtual void ExportFrom(TInstantObject* Source, TTransportContext& Context);
    virtual void ImportTo(TInstantObject* Target, TTransportContext& Context);
    // A new business object of the mirror's class: "Not implemented" for the abstract ones.
    virtual TInstantPtr<TInstantObject> CreateBusinessObject();
    // CreateBusinessObject, then ImportTo; Adopt (when given) takes the object in first, so
    // that it imports in its place in the tree.
    TInstantPtr<TInstantObject> CreateAndImport(TTransportContext& Context,
                                                const std::function<void(TInstantObject*)>& Adopt = {});

    // The fourteen classes, with the persistence layer; later calls change nothing.
    static void RegisterClasses();
    // Whether ClassName is one of them.
    static bool IsTransportClass(const QString& ClassName);
};

class TTransportCost : public TTransportObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Category READ Category WRITE SetCategory)
    Q_PROPERTY(QString Level READ Level WRITE SetLevel)
    Q_PROPERTY(double Value READ Value WRITE SetValue)

public:
    const QString& Category() const { return FCategory.Value(); }
    void SetCategory(const QString& Value) { FCategory.SetValue(this, Value); }
    const QString& Level() const { return FLevel.Value(); }
    void SetLevel(const QString& Value) { FLevel.SetValue(this, Value); }
    double Value() const { return FValue.Value(); }
    void SetValue(double Value) { FValue.SetValue(this, Value); }

private:
    TInstantString FCategory{this, "Category", 0};
    TInstantString FLevel{this, "Level", 0};
    TInstantFloat FValue{this, "Value"};
};

// Twelve costs: "Article", "Labour" and "Sum" at "List", "Cost", "Net" and "Gross".
class TTransportPrice : public TTransportObject
{
    Q_GADGET
    INSTANT_OBJECT
    // Published for the JSON form only, which writes the costs as an array.
    Q_PROPERTY(QVariantList Values READ PublishedValues)

public:
    static TInstantPtr<TTransportPrice> CreateFromPrice(const TAbacusPrice& Price);
    // The value of the first cost of exactly Category and Level (case matters); 0 when none.
    double GetValue(const QString& Category, const QString& Level) const;
    int CostCount() const { return FValues.Count(); }
    TTransportCost* Cost(int Index) const { return FValues.Items(Index); }

private:
    QVariantList PublishedValues() const;

    TInstantPartsOf<TTransportCost> FValues{this, "Values"};
};

class TTransportNode : public TTransportObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(TTransportPrice* Price READ Price)
    Q_PROPERTY(double Quantity READ Quantity WRITE SetQuantity)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(TTransportPrice* Total READ Total)
    Q_PROPERTY(QString UnitName READ UnitName WRITE SetUnitName)

public:
    // None when the mirror was made without prices.
    TTransportPrice* Price() const { return FPrice.Peek(); }
    TTransportPrice* Total() const { return FTotal.Peek(); }
    double Quantity() const { return FQuantity.Value(); }
    void SetQuantity(double Value) { FQuantity.SetValue(this, Value); }
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }
    // Empty for a folder; a line's own unit name.
    const QString& UnitName() const { return FUnitName.Value(); }
    void SetUnitName(const QString& Value) { FUnitName.SetValue(this, Value); }

    void ExportFrom(TInstantObject* Source, TTransportContext& Context) override;
    void ImportTo(TInstantObject* Target, TTransportContext& Context) override;

private:
    TInstantPartOf<TTransportPrice> FPrice{this, "Price"};
    TInstantFloat FQuantity{this, "Quantity"};
    TInstantString FText{this, "Text", 0};
    TInstantPartOf<TTransportPrice> FTotal{this, "Total"};
    TInstantString FUnitName{this, "UnitName", 0};
};

class TTransportFolder : public TTransportNode
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString EnvironmentTypeId READ EnvironmentTypeId WRITE SetEnvironmentTypeId)
    Q_PROPERTY(double IndirectTimeFactor READ IndirectTimeFactor WRITE SetIndirectTimeFactor)
    Q_PROPERTY(double LabourHourPrice READ LabourHourPrice WRITE SetLabourHourPrice)
    Q_PROPERTY(double UnitsPerItem READ UnitsPerItem WRITE SetUnitsPerItem)
    Q_PROPERTY(double WorkplaceTimeFactor READ WorkplaceTimeFactor WRITE SetWorkplaceTimeFactor)

public:
    const QString& EnvironmentTypeId() const { return FEnvironmentTypeId.Value(); }
    void SetEnvironmentTypeId(const QString& Value) { FEnvironmentTypeId.SetValue(this, Value); }
    // 1 + the folder's own percentage / 100; 0 when the folder has none of its own.
    double IndirectTimeFactor() const { return FIndirectTimeFactor.Value(); }
    void SetIndirectTimeFactor(double Value) { FIndirectTimeFactor.SetValue(this, Value); }
    double LabourHourPrice() const { return FLabourHourPrice.Value(); }
    void SetLabourHourPrice(double Value) { FLabourHourPrice.SetValue(this, Value); }
    double UnitsPerItem() const { return FUnitsPerItem.Value(); }
    void SetUnitsPerItem(double Value) { FUnitsPerItem.SetValue(this, Value); }
    double WorkplaceTimeFactor() const { return FWorkplaceTimeFactor.Value(); }
    void SetWorkplaceTimeFactor(double Value) { FWorkplaceTimeFactor.SetValue(this, Value); }
    int NodeCount() const { return FNodes.Count(); }
    TTransportNode* Node(int Index) const { return FNodes.Items(Index); }

    void ExportFrom(TInstantObject* Source, TTransportContext& Context) override;
    void ImportTo(TInstantObject* Target, TTransportContext& Context) override;
    TInstantPtr<TInstantObject> CreateBusinessObject() override;

private:
    TInstantString FEnvironmentTypeId{this, "EnvironmentTypeId", 0};
    TInstantFloat FIndirectTimeFactor{this, "IndirectTimeFactor"};
    TInstantFloat FLabourHourPrice{this, "LabourHourPrice"};
    TInstantPartsOf<TTransportNode> FNodes{this, "Nodes"};
    TInstantFloat FUnitsPerItem{this, "UnitsPerItem"};
    TInstantFloat FWorkplaceTimeFactor{this, "WorkplaceTimeFactor"};
};

class TTransportSubject;

class TTransportProject : public TTransportFolder
{
    Q_GADGET
    INSTANT_OBJECT

public:
    static TInstantPtr<TTransportProject> CreateFrom(TProject* Project, bool IncludePrices);
    // Fills Project, which should be empty, with change notifications suspended.
    void ImportInto(TProject* Project);
    int SubjectCount() const { return FSubjects.Count(); }
    TTransportSubject* Subject(int Index) const;

    void ExportFrom(TInstantObject* Source, TTransportContext& Context) override;
    void ImportTo(TInstantObject* Target, TTransportContext& Context) override;
    TInstantPtr<TInstantObject> CreateBusinessObject() override;

private:
    TInstantParts FSubjects{this, "Subjects", "TTransportSubject"};
};

class TTransportLine : public TTransportNode
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(TTransportFolder* LineRelatedExtras READ LineRelatedExtras)
    Q_PROPERTY(QString SubjectNumber READ SubjectNumber WRITE SetSubjectNumber)
    Q_PROPERTY(TTransportFolder* SubjectRelatedExtras READ SubjectRelatedExtras)
    Q_PROPERTY(QString SubjectTypeName READ SubjectTypeName WRITE SetSubjectTypeName)

public:
    TTransportFolder* LineRelatedExtras() const { return FLineRelatedExtras.Peek(); }
    const QString& SubjectNumber() const { return FSubjectNumber.Value(); }
    void SetSubjectNumber(const QString& Value) { FSubjectNumber.SetValue(this, Value); }
    TTransportFolder* SubjectRelatedExtras() const { return FSubjectRelatedExtras.Peek(); }
    const QString& SubjectTypeName() const { return FSubjectTypeName.Value(); }
    void SetSubjectTypeName(const QString& Value) { FSubjectTypeName.SetValue(this, Value); }

    void ExportFrom(TInstantObject* Source, TTransportContext& Context) override;
    void ImportTo(TInstantObject* Target, TTransportContext& Context) override;
    TInstantPtr<TInstantObject> CreateBusinessObject() override;

private:
    TInstantPartOf<TTransportFolder> FLineRelatedExtras{this, "LineRelatedExtras"};
    TInstantString FSubjectNumber{this, "SubjectNumber", 0};
    TInstantPartOf<TTransportFolder> FSubjectRelatedExtras{this, "SubjectRelatedExtras"};
    TInstantString FSubjectTypeName{this, "SubjectTypeName", 0};
};

class TTransportSubject : public TTransportObject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString Number READ Number WRITE SetNumber)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    const QString& Number() const { return FNumber.Value(); }
    void SetNumber(const QString& Value) { FNumber.SetValue(this, Value); }
    const QString& Text() const { return FText.Value(); }
    void SetText(const QString& Value) { FText.SetValue(this, Value); }

    void ExportFrom(TInstantObject* Source, TTransportContext& Context) override;
    void ImportTo(TInstantObject* Target, TTransportContext& Context) override;

private:
    TInstantString FNumber{this, "Number", 0};
    TInstantString FText{this, "Text", 0};
};

class TTransportMounting;

class TTransportElement : public TTransportSubject
{
    Q_GADGET
    INSTANT_OBJECT

public:
    int MountingCount() const { return FMountings.Count(); }
    TTransportMounting* Mounting(int Index) const;

    void ExportFrom(TInstantObject* Source, TTransportContext& Context) override;
    void ImportTo(TInstantObject* Target, TTransportContext& Context) override;

private:
    TInstantParts FMountings{this, "Mountings", "TTransportMounting"};
};

// An assembly of a product: its code and its labour minutes, no number or text of its own.
class TTransportMounting : public TTransportSubject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString MountingCode READ MountingCode WRITE SetMountingCode)
    Q_PROPERTY(double OperationTime READ OperationTime WRITE SetOperationTime)

public:
    const QString& MountingCode() const { return FMountingCode.Value(); }
    void SetMountingCode(const QString& Value) { FMountingCode.SetValue(this, Value); }
    double OperationTime() const { return FOperationTime.Value(); }
    void SetOperationTime(double Value) { FOperationTime.SetValue(this, Value); }

    void ExportFrom(TInstantObject* Source, TTransportContext& Context) override;
    void ImportTo(TInstantObject* Target, TTransportContext& Context) override;
    TInstantPtr<TInstantObject> CreateBusinessObject() override;

private:
    TInstantString FMountingCode{this, "MountingCode", 0};
    TInstantFloat FOperationTime{this, "OperationTime"};
};

class TTransportProduct : public TTransportElement
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double ArticlePrice READ ArticlePrice WRITE SetArticlePrice)
    Q_PROPERTY(bool IsShortcut READ IsShortcut WRITE SetIsShortcut)

public:
    double ArticlePrice() const { return FArticlePrice.Value(); }
    void SetArticlePrice(double Value) { FArticlePrice.SetValue(this, Value); }
    bool IsShortcut() const { return FIsShortcut.Value(); }
    void SetIsShortcut(bool Value) { FIsShortcut.SetValue(this, Value); }

    void ExportFrom(TInstantObject* Source, TTransportContext& Context) override;
    void ImportTo(TInstantObject* Target, TTransportContext& Context) override;
    TInstantPtr<TInstantObject> CreateBusinessObject() override;

private:
    TInstantFloat FArticlePrice{this, "ArticlePrice"};
    TInstantBoolean FIsShortcut{this, "IsShortcut"};
};

class TTransportOperation : public TTransportSubject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(bool IsWorkTime READ IsWorkTime WRITE SetIsWorkTime)
    Q_PROPERTY(double OperationTime READ OperationTime WRITE SetOperationTime)

public:
    bool IsWorkTime() const { return FIsWorkTime.Value(); }
    void SetIsWorkTime(bool Value) { FIsWorkTime.SetValue(this, Value); }
    double OperationTime() const { return FOperationTime.Value(); }
    void SetOperationTime(double Value) { FOperationTime.SetValue(this, Value); }

    void ExportFrom(TInstantObject* Source, TTransportContext& Context) override;
    void ImportTo(TInstantObject* Target, TTransportContext& Context) override;
    TInstantPtr<TInstantObject> CreateBusinessObject() override;

private:
    TInstantBoolean FIsWorkTime{this, "IsWorkTime"};
    TInstantFloat FOperationTime{this, "OperationTime"};
};

// A module: its content, or, without content, its article price and its labour in minutes
// (the same unit as a mounting's and an operation's, both ways).
class TTransportModule : public TTransportSubject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double ArticlePrice READ ArticlePrice WRITE SetArticlePrice)
    Q_PROPERTY(TTransportFolder* Content READ Content)
    Q_PROPERTY(double OperationTime READ OperationTime WRITE SetOperationTime)

public:
    double ArticlePrice() const { return FArticlePrice.Value(); }
    void SetArticlePrice(double Value) { FArticlePrice.SetValue(this, Value); }
    TTransportFolder* Content() const { return FContent.Peek(); }
    double OperationTime() const { return FOperationTime.Value(); }
    void SetOperationTime(double Value) { FOperationTime.SetValue(this, Value); }

    void ExportFrom(TInstantObject* Source, TTransportContext& Context) override;
    void ImportTo(TInstantObject* Target, TTransportContext& Context) override;
    TInstantPtr<TInstantObject> CreateBusinessObject() override;

private:
    TInstantFloat FArticlePrice{this, "ArticlePrice"};
    TInstantPartOf<TTransportFolder> FContent{this, "Content"};
    TInstantFloat FOperationTime{this, "OperationTime"};
};

// An addition's percentages as factors: 1 + percentage / 100.
class TTransportAddition : public TTransportSubject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(double ArticlePriceFactor READ ArticlePriceFactor WRITE SetArticlePriceFactor)
    Q_PROPERTY(double OperationTimeFactor READ OperationTimeFactor WRITE SetOperationTimeFactor)

public:
    double ArticlePriceFactor() const { return FArticlePriceFactor.Value(); }
    void SetArticlePriceFactor(double Value) { FArticlePriceFactor.SetValue(this, Value); }
    double OperationTimeFactor() const { return FOperationTimeFactor.Value(); }
    void SetOperationTimeFactor(double Value) { FOperationTimeFactor.SetValue(this, Value); }

    void ExportFrom(TInstantObject* Source, TTransportContext& Context) override;
    void ImportTo(TInstantObject* Target, TTransportContext& Context) override;
    TInstantPtr<TInstantObject> CreateBusinessObject() override;

private:
    TInstantFloat FArticlePriceFactor{this, "ArticlePriceFactor", 1};
    TInstantFloat FOperationTimeFactor{this, "OperationTimeFactor", 1};
};

// A factor of the mirror as the percentage it came from: (Factor - 1) x 100, rounded to ten
// decimals, so that 1.1 gives 10 and not 10.000000000000009.
double PercentageOfFactor(double Factor);
