/*
 * Prints a folder of 70 lines to PDF along two routes, a QPdfWriter fed with the generated
 * document and a QPrinter handed to the form, and reads both files back with pdfinfo and
 * pdftotext. The fixture builds the folder, the form and a layout with one column, and the tests
 * write into its temporary folder. Both command-line tools have to be on the path, or the reading
 * test fails.
 */
#include "Common/Summaries/SummaryWorld.h"
#include "platform/reporting/ReportPrinting.h"
#include "ui/reports/print/ProjectReportForm.h"

#include "support/ErrorMessage.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The project report written as PDF and read back by poppler's own tools.
class ProjectReportPdf : public SummaryWorld
{
protected:
    void SetUp() override
    {
        SummaryWorld::SetUp();
        for (int I = 0; I < 70; ++I)
            AddLine(Sub.get(), I % 2 ? P1.get() : P2.get(), I + 1)->SetText(u"Linje %1"_s.arg(I + 1));
        Sub->SetText(u"Stue"_s);
        Form = std::make_unique<TProjectReportForm>(Folder.filePath(u"Quorva.rep"_s));
        TProjectReportLayout& Layout = Form->Layouts().Add();
        Layout.SetSwitch(pkLocalFolder, 0, 1, 1, true);
        Form->SetActiveLayout(&Layout);
        Form->SetNode(Sub.get());
    }
    void TearDown() override
    {
        // The form was given a node of the world, so it goes before the world does.
        Form.reset();
        SummaryWorld::TearDown();
    }
    // Uses EXPECT because ASSERT needs a function that returns void, so a failed run still returns
    // what was printed. A program that cannot start fails at waitForFinished.
    static QString Run(const QString& Program, const QStringList& Arguments)
    {
        QProcess Process;
        Process.start(Program, Arguments);
        EXPECT_TRUE(Process.waitForFinished(60000)) << Program.toStdString();
        EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
        return QString::fromUtf8(Process.readAllStandardOutput());
    }
    QString WriteWithPdfWriter(const QString& Name)
    {
        const QString FileName = Folder.filePath(Name);
        // Destroyed on return, so the PDF is complete before the caller opens it.
        QPdfWriter Writer(FileName);
        Writer.setResolution(600);
        PrintReportDocument(*Form->Generate(), Writer);
        return FileName;
    }
    QString WriteWithPrinter(const QString& Name)
    {
        const QString FileName = Folder.filePath(Name);
        QPrinter Printer(QPrinter::HighResolution);
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(FileName);
        Form->PrintTo(Printer);
        return FileName;
    }

    // Declared before Form, so the folder outlives it.
    QTemporaryDir Folder;
    std::unique_ptr<TProjectReportForm> Form;
};

} // namespace

TEST_F(ProjectReportPdf, RealReadersFindPagesHeadingsValuesAndFooters)
{
    for (TPrinterOrientation Orientation : {poPortrait, poLandscape}) {
        Form->ActiveLayout()->Orientation = Orientation;
        const QString ByWriter = WriteWithPdfWriter(u"writer.pdf"_s);
        const QString ByPrinter = WriteWithPrinter(u"printer.pdf"_s);
        const int Pages = Form->Generate()->PageCount();
        ASSERT_GE(Pages, 2);
        for (const QString& File : {ByWriter, ByPrinter}) {
            const QString Info = Run(u"pdfinfo"_s, {File});
            // The newline closes the pattern, so a count of 2 does not match 20.
            EXPECT_TRUE(Info.contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(Pages))))
                << Info.toStdString();
            EXPECT_TRUE(
                Info.contains(Orientation == poPortrait ? u"595 x 842 pts (A4)"_s : u"842 x 595 pts (A4)"_s))
                << Info.toStdString();
        }
        // The same words from both, whatever order the reader finds at their devices' resolutions.
        const QString Text = Run(u"pdftotext"_s, {u"-layout"_s, ByWriter, u"-"_s});
        const auto Words = [](const QString& File) {
            QStringList Result =
                Run(u"pdftotext"_s, {File, u"-"_s}).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
            Result.removeIf(
                [](const QString& Word) { return Word.contains(QLatin1Char(':')); }); // the print time
            Result.sort();
            return Result;
        };
        EXPECT_EQ(Words(ByPrinter).join(u' ').toStdString(), Words(ByWriter).join(u' ').toStdString());
        // A form feed ends each page, so the split leaves an empty part after the last one; hence
        // at least Pages parts, not exactly.
        const QStringList PageTexts = Text.split(QLatin1Char('\f'));
        ASSERT_GE(PageTexts.size(), Pages);
        for (int Page = 0; Page < Pages; ++Page) {
            EXPECT_TRUE(PageTexts[Page].contains(u"Side %1 af %2"_s.arg(Page + 1).arg(Pages)));
            EXPECT_TRUE(PageTexts[Page].contains(Sub->GetPathText()));
        }
        EXPECT_TRUE(PageTexts[0].contains(u"Nummer"_s));
        EXPECT_TRUE(PageTexts[0].contains(u"mængdepris"_s));
        EXPECT_TRUE(PageTexts[0].contains(u"Linje 1"_s));
        EXPECT_TRUE(PageTexts[Pages - 1].contains(u"Linje 70"_s));
    }
}

// The report needs more than the 4096 bytes allowed, so printing fails on the way. A partly
// written PDF may not reach FileName, and the listing at the end shows that nothing of the attempt
// is left beside it.
TEST_F(ProjectReportPdf, PrintingToAFileOnAFullDiskKeepsTheEarlierFileAndSaysWhy)
{
    const QString FileName = Folder.filePath(u"printer.pdf"_s);
    {
        QFile Earlier(FileName);
        ASSERT_TRUE(Earlier.open(QIODevice::WriteOnly));
        Earlier.write("earlier");
    }
    QString Message;
    {
        const TFullDisk Full(4096);
        // Kept in a variable and compared after the block, when the limit has ended.
        Message = ErrorMessage([&] { WriteWithPrinter(u"printer.pdf"_s); });
    }
    EXPECT_EQ(Message, u"Filen \"%1\" kan ikke gemmes: Filen er for stor"_s.arg(FileName));
    QFile Kept(FileName);
    ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(Kept.readAll(), "earlier");
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"printer.pdf"_s});
}
