// TProject's file streams (Common/Model/project/Project.h).
#include "Common/Model/project/Project.h"

#include "foundation/AppValues.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

std::unique_ptr<QIODevice> TProject::OpenFileStream(const QString& FileName, TProjectOpenMode Mode)
{
    std::unique_ptr<QFileDevice> File;
    if (Mode == TProjectOpenMode::Write)
        File = std::make_unique<QSaveFile>(FileName);
    else
        File = std::make_unique<QFile>(FileName);
    if (!File->open(Mode == TProjectOpenMode::Write ? QIODevice::WriteOnly : QIODevice::ReadOnly))
        throw Exception(u"Filen \"%1\" kan ikke åbnes: %2"_s.arg(FileName, File->errorString()));
    return File;
}

void TProject::DoProgress(int Percent, bool& Continue)
{
    if (OnProgress)
        OnProgress(Percent, Continue);
}

void TProject::MarkLabourOnly()
{
    FIsLabourOnly.SetValue(this, true);
    FProductName.SetValue(this, GetProductName());
}

void TProject::ClearPassword()
{
    FPassword.SetValue(this, QString());
}
