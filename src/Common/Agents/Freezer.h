#pragma once

#include "Common/AbacusCrawler.h"
#include "Common/Model/project/Localizer.h"
#include "platform/persistence/InstantObject.h"

#include <QString>

#include <memory>
#include <vector>

class TLine;
class TProject;
class TSubject;

// A catalogue subject used by a line whose number the project already uses for a local
// subject: the user chooses per number what freezing does (ActionIndex, 0 to 3).
class TFreezeConflict
{
public:
    TFreezeConflict(TLine* Line, TSubject* LocalSubject);

    int ActionIndex = 0;
    const QString& Number() const { return FNumber; }
    QString GlobalDisplayNumber() const;
    // The captions, "(Mangler)" for a missing subject and "(Uden tekst)" for an empty caption.
    QString GlobalText() const;
    QString LocalText() const;
    TLine* Line() const { return FLine.get(); }
    TSubject* LocalSubject() const { return FLocalSubject.get(); }
    bool Resolved() const { return FResolved; }
    void SetResolved() { FResolved = true; }
    // The subject that the first line of this number was frozen into; raises before that.
    TSubject* ResolvedSubject() const;

private:
    TInstantPtr<TSubject> FGlobalSubject;
    TInstantPtr<TLine> FLine;
    TInstantPtr<TSubject> FLocalSubject;
    QString FNumber;
    bool FResolved = false;
};

// Makes a folder (or a whole project) independent of the catalogue: the catalogue subjects
// its lines use are copied into the project as local subjects and the lines pointed at them,
// and each folder's hour price is written down. CollectConflicts changes nothing; Apply does.
class TFreezer : public TAbacusCrawler, public TLocalizer
{
public:
    TFreezer(TAbacusNode* Root, TProject* Project);

    void CollectConflicts();
    // With object notifications suspended.
    void Apply();
    const std::vector<std::unique_ptr<TFreezeConflict>>& GetConflicts() const { return FConflicts; }
    TFreezeConflict* FindConflict(const QString& Number) const;

    void SetOptions(int Options) { FOptions = Options; }
    void SetOnlyLocal(bool Value) { FOnlyLocal = Value; }
    // One subject in apply mode, as the project's LocalizeSubject does it.
    TSubject* Localize(TSubject* Subject, int ConflictAction);

    // TLocalizer
    int Options() const override { return FOptions; }
    TSubject* FindNamedSubject(const QString& Number) const override;
    void AddNamedSubject(const QString& Number, TSubject* Subject) override;
    void FreezeContent(TSubject* Copy) override;
    int GetConflictAction(const QString& Number) const override;

protected:
    bool CanCrawl(TAbacusNode* Node) override;
    void Process(TAbacusNode* Node) override;

private:
    enum class TMode { CollectConflicts, Apply };
    struct TNamedSubject
    {
        QString Name;
        TInstantPtr<TSubject> Subject;
    };

    bool AcceptsSubject(TSubject* Subject);
    // A catalogue subject, or a local subject of another project.
    bool NeedsLocalizing(TSubject* Subject) const;
    void CheckConflict(TLine* Line, TSubject* Subject);
    void FreezeLine(TLine* Line, TSubject* Subject);
    void LocalizeLine(TLine* Line, TSubject* Subject, int Action);

    std::vector<std::unique_ptr<TFreezeConflict>> FConflicts;
    std::vector<TNamedSubject> FNamedSubjects;
    TProject* FProject;
    int FOptions = 0;
    bool FOnlyLocal = false;
    TMode FMode = TMode::CollectConflicts;
};
