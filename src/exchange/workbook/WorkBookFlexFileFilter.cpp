/*
 * Writes rows as records of a flex file in a scratch file, then copies the bytes to the target.
 * Visit runs the dispatch inside Writing, VisitReport opens the file, and VisitRow posts the
 * previous record before it appends the next. Finish posts the last record, closes the file and
 * commits the copy.
 */
#include "exchange/workbook/WorkBookFlexFileFilter.h"

#include "Common/Trenqo/TrenqoFlexFile.h"
#include "platform/rtl/FileErrors.h"
#include "platform/rtl/WholeFile.h"

#include <QFileInfo>

#include <cerrno>

using namespace Qt::StringLiterals;

TWorkBookFlexFileFilter::TWorkBookFlexFileFilter(QString FileName)
    : TWorkBookFileFilter(std::move(FileName))
{
    const QFileInfo Target(this->FileName());
    FScratch.setFileTemplate(Target.absolutePath() + u"/."_s + Target.fileName() + u".XXXXXX"_s);
    // Cleared so that a value left by an earlier call is not reported as the reason.
    errno = 0;
    if (!FScratch.open())
        throw EFileWriteError(this->FileName(), FileWriteReason(errno, FScratch.errorString()));
}

TWorkBookFlexFileFilter::~TWorkBookFlexFileFilter() = default;

void TWorkBookFlexFileFilter::DefineSchemes(TTrenqoFlexFile&) {}

TTrenqoFlexFile& TWorkBookFlexFileFilter::FlexFile()
{
    if (!FFlexFile) {
        // FFlexFile is set after Open succeeds, so an exception on the way leaves it null. The
        // schemes must be in place before the file is created.
        auto File = std::make_unique<TTrenqoFlexFile>();
        File->FileName = FScratch.fileName();
        DefineSchemes(*File);
        File->CreateEmptyFile();
        File->Open();
        FFlexFile = std::move(File);
    }
    return *FFlexFile;
}

template <typename TAction>
void TWorkBookFlexFileFilter::Writing(TAction Action)
{
    try {
        Action();
    } catch (const EFileWriteError& Error) {
        // An error that already names the target passes on unchanged.
        if (Error.FileName() == FileName())
            throw;
        throw EFileWriteError(FileName(), Error.Reason());
    }
}

void TWorkBookFlexFileFilter::Visit(TWorkBookCollectionItem& Item)
{
    Writing([&] { TWorkBookFileFilter::Visit(Item); });
}

void TWorkBookFlexFileFilter::VisitReport(TWorkBookReport&)
{
    FlexFile();
}

void TWorkBookFlexFileFilter::PostPending()
{
    // Before the first row no record is pending, so there is nothing to post.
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
    // PostPending goes through FlexFile(), which opens the file if no visit did, so FFlexFile is
    // set for the Close below.
    Writing([this] { PostPending(); });
    FFlexFile->Close();
    TWholeFile Target(FileName());
    FScratch.seek(0);
    Target.Write(FScratch.readAll());
    Target.Commit();
}
