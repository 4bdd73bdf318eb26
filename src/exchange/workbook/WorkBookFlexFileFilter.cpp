#include "exchange/workbook/WorkBookFlexFileFilter.h"

#include "Common/Trenqo/TrenqoFlexFile.h"
#include "exchange/workbook/WorkBookTarget.h"
#include "platform/rtl/Exceptions.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

TWorkBookFlexFileFilter::TWorkBookFlexFileFilter(QString FileName)
    : TWorkBookFileFilter(std::move(FileName))
{
    const QFileInfo Target(this->FileName());
    FScratch.setFileTemplate(Target.absolutePath() + u"/."_s + Target.fileName() + u".XXXXXX"_s);
    if (!FScratch.open())
        throw Exception(u"Cannot create file \"%1\". %2"_s.arg(this->FileName(), FScratch.errorString()));
}

TWorkBookFlexFileFilter::~TWorkBookFlexFileFilter() = default;

void TWorkBookFlexFileFilter::DefineSchemes(TTrenqoFlexFile&) {}

TTrenqoFlexFile& TWorkBookFlexFileFilter::FlexFile()
{
    if (!FFlexFile) {
        auto File = std::make_unique<TTrenqoFlexFile>();
        File->FileName = FScratch.fileName();
        DefineSchemes(*File);
        File->CreateEmptyFile();
        File->Open();
        FFlexFile = std::move(File);
    }
    return *FFlexFile;
}

void TWorkBookFlexFileFilter::VisitReport(TWorkBookReport&)
{
    FlexFile();
}

void TWorkBookFlexFileFilter::PostPending()
{
    const TFlexState State = FlexFile().State();
    if (State == TFlexState::Insert || State == TFlexState::Edit)
        FlexFile().Post();
}

void TWorkBookFlexFileFilter::VisitRow(TWorkBookRow&)
{
    PostPending();
    FlexFile().Append();
}

void TWorkBookFlexFileFilter::Finish()
{
    PostPending();
    FFlexFile->Close();
    TWorkBookTarget Target(FileName());
    FScratch.seek(0);
    Target.Write(FScratch.readAll());
    Target.Commit();
}
