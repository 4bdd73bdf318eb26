#pragma once

#include "Common/AbacusSubject.h"

#include <QDateTime>

#include <optional>
#include <vector>

class TAbacusCrawler;
class TDiscountGroup;
class TLocalizer;
class TProject;
class TSubject;

// Subjects handed on by the lookups and searches, one reference each.
using TSubjectList = std::vector<TInstantPtr<TSubject>>;

// The kinds of subject, stored and exchanged as the ordinal; stNone stands for a line
// without subject.
enum TSubjectType { stProduct = 0, stLabour = 1, stModule = 2, stAssembly = 3, stAddition = 4, stNone = 5 };

// Anything a line can take a quantity of; its number is its Id.
class TSubject : public TAbacusSubject
{
    Q_GADGET
    INSTANT_OBJECT
    Q_PROPERTY(QString DisplayArticleValue READ GetDisplayArticleValue WRITE SetDisplayArticleValue)
    Q_PROPERTY(QString DisplayLabourValue READ GetDisplayLabourValue WRITE SetDisplayLabourValue)
    Q_PROPERTY(int SubjectTypeIndex READ SubjectTypeIndex)
    Q_PROPERTY(double OperationTime READ OperationTime)
    Q_PROPERTY(QString OperationTimeText READ OperationTimeText)

public:
    // Every concrete kind answers its own type.
    virtual TSubjectType GetSubjectType() { return stNone; }
    // The kind's name for users: "Emne" unless the kind has a name of its own.
    virtual QString GetSubjectTypeName();
    // The project that keeps the subject among its local subjects; nothing in the catalogue.
    virtual TProject* GetProject();
    // The second number under which the subject is found; elements store one.
    virtual QString GetAlias() { return {}; }
    virtual void SetAlias(const QString& Value) { Q_UNUSED(Value); }
    virtual TSubject* GetParentSubject() { return nullptr; }
    // The number without an assembly code.
    virtual QString GetBaseNumber() { return GetNumber(); }
    // The discount group of the subject's current article; none for kinds without articles.
    virtual TInstantPtr<TDiscountGroup> GetDiscountGroup();
    // Whether the labour minutes already hold the time factor (a work price).
    virtual bool GetIsWorkPrice() { return false; }
    virtual void SetUnitName(const QString& Value) { Q_UNUSED(Value); }
    // A copy of the content folder for Line (or for no line); nothing for a kind without
    // content. The caller owns it.
    virtual TInstantPtr<TAbacusFolder> CopyContent(TAbacusNode* Line);
    // The edit mask the number shows with; none here.
    virtual QString GetNumberMask() { return {}; }
    // Whether the number has all its characters, so that the mask applies to it.
    virtual bool GetIsNumberComplete() { return true; }
    // The prices as shown and typed: ",0.00"; text that is no number changes nothing.
    virtual QString GetDisplayArticleValue();
    virtual QString GetDisplayLabourValue();
    virtual void SetDisplayArticleValue(const QString& Text);
    virtual void SetDisplayLabourValue(const QString& Text);
    virtual void SetArticleValue(double Value) { SetArticlePrice(Value); }
    virtual void SetLabourValue(double Value) { SetLabourPrice(Value); }
    // A local subject: its number shows with "-" for ".".
    virtual bool GetIsDetached() { return IsLocal(); }
    // The number a barcode carries; none here.
    virtual QString GetBarcodeNumber() { return {}; }
    // Whether the subject may be taken into work: a catalogue subject not while the catalogue
    // is opened read-only.
    virtual bool GetIsAvailable();
    // Whether the subject still depends on the catalogue.
    virtual bool GetIsCatalogueBound() { return !IsLocal(); }
    virtual bool GetHasRelatedLabours() { return false; }
    // Whether subjects are offered with this one (AddSupplementalContent).
    virtual bool GetHasSupplementalContent() { return false; }
    virtual QString GetText() { return {}; }
    virtual void SetText(const QString& Value) { Q_UNUSED(Value); }
    virtual QString GetCategory() { return {}; }
    virtual void SetCategory(const QString& Value) { Q_UNUSED(Value); }
    // When the subject was last changed; invalid for kinds that keep no time.
    virtual QDateTime GetUpdateTime() { return {}; }
    // A new unsaved copy of the subject.
    virtual TInstantPtr<TSubject> CloneSubject();
    // The subject as it stands once it no longer follows the catalogue: this one, changed or
    // not, or one that stands in for it. Products copied by a localizer whose options keep the
    // catalogue link keep it; no localizer keeps nothing.
    virtual TSubject* Detach(TLocalizer* Localizer);
    // Appends to List, once each, the subjects offered with this one.
    virtual void AddSupplementalContent(TSubjectList& List) { Q_UNUSED(List); }
    // Lets Crawler walk the subject's content; nothing without a crawler.
    void CrawlContent(TAbacusCrawler* Crawler);

    // --- copies in a project (the freezer)
    // Takes over every attribute and part of Source; the number stays.
    virtual void CopyFrom(TSubject* Source) { Assign(*Source); }
    // Upgrades the nodes of the subject's content for Project (the installed upgrade walk).
    virtual void Upgrade(TProject* Project);

    bool IsLocal() { return GetProject() != nullptr; }
    bool IsGlobal() { return !IsLocal(); }
    // The number of the data provider the subject counts for: the one it names, else the
    // defaults' default data provider for a catalogue subject and the local data provider for a
    // local one.
    QString DataProviderNumber();
    // The content copied for a line of Units: when the copy states its quantities for another
    // number of units, each child's quantity is scaled and rounded to hundredths, ties to even.
    TInstantPtr<TAbacusFolder> CreateScaledContent(double Units);
    // The number mask, with "-" for "." on a detached subject.
    QString GetDisplayNumberMask();
    int SubjectTypeIndex() { return int(GetSubjectType()); }
    // The time the work takes, as a duration: for a local work-price subject its minutes
    // without the project's time factor, to whole seconds; else LabourTime.
    double OperationTime();
    QString OperationTimeText();

    // Only a local subject's prices may be edited.
    bool GetCanEditArticlePrice() override { return IsLocal(); }
    bool GetCanEditLabourPrice() override { return IsLocal(); }
    QString GetUnitName() override;
    // The content as a line shows it: a copy in a TSubjectContent that names this subject.
    TInstantPtr<TAbacusFolder> CreateContent(TAbacusNode* Node) override;
    // The number through the display mask, when there is one and the number is complete.
    QString GetDisplayNumber() override;

protected:
    // What CrawlContent does for a kind with content; nothing here.
    virtual void DoCrawlContent(TAbacusCrawler& Crawler) { Q_UNUSED(Crawler); }
};

// The type name of a subject class ("Materiale", "Ydelse", "Montage", "Modul", else "Emne");
// none for a class that is no registered subject class.
std::optional<QString> SubjectTypeName(const QString& ClassName);
