#pragma once

#include "Common/Model/files/ProjectFile.h"
#include "Common/Model/project/Folder.h"

#include <QIODevice>

#include <memory>

// An estimate: the root folder with its file, password, local subjects and settings.
// Declared with its stored attributes; its behaviour comes with the project itself.
class TProject : public TFolder
{
    Q_GADGET
    INSTANT_OBJECT

public:
    bool AutoCalc() const { return FAutoCalc.Value(); }

    // Its file (Common/Model/files): the stream a filer reads or writes FileName through, and
    // the progress of long loads and saves.
    std::unique_ptr<QIODevice> OpenFileStream(const QString& FileName, TProjectOpenMode Mode);
    TProjectProgressEvent OnProgress;
    void DoProgress(int Percent, bool& Continue);
    // What the formats change: the piecework format marks the project labour-only (by this
    // product), the open format saves it without its password.
    void MarkLabourOnly();
    void ClearPassword();

private:
    TInstantInteger FAccessLevel{this, "AccessLevel"};
    TInstantBoolean FAutoCalc{this, "AutoCalc", true};
    TInstantInteger FDatabaseLevel{this, "DatabaseLevel"};
    TInstantParts FDiscountGroupTexts{this, "DiscountGroupTexts", "TDiscountGroupText"};
    TInstantString FExcludeWorkTimeFactorsText{this, "ExcludeWorkTimeFactorsText", 0};
    TInstantBoolean FIsLabourOnly{this, "IsLabourOnly"};
    TInstantParts FNotionDisablers{this, "NotionDisablers", "TNotionDisabler"};
    TInstantString FPassword{this, "Password", 50};
    TInstantString FProductName{this, "ProductName", 50};
    TInstantInteger FProjectVersion{this, "ProjectVersion"};
    TInstantParts FSpecialDiscounts{this, "SpecialDiscounts", "TSpecialDiscount"};
    TInstantParts FSubjects{this, "Subjects", "TSubject"};
};
