#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"

#include "exchange/projects/ExchangeFixture.h"
#include "support/ErrorMessage.h"
#include "support/FullDisk.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

using SaveFullDisk = ExchangeFixture;

// The CSV lines and the legacy records go to the save's temporary file as they are made: a full
// disk there must name the file the user chose, and why.
TEST_F(SaveFullDisk, CsvAndLegacyFilesNameTheTargetAndTheReasonAndKeepTheEarlierFile)
{
    const TInstantPtr<TProject> Project = ExchangeSample();
    // More than the file device buffers, so that a line itself meets the full disk.
    for (int Index = 0; Index < 400; ++Index) {
        TInstantPtr<TLine> Line = InstantCreate<TLine>();
        Line->SetText(u"Fri linje %1 med en tekst, der fylder"_s.arg(Index));
        Line->SetQuantity(Index + 1);
        Project->Add(Line.get());
    }
    for (const QString& Name : {u"p.csv"_s, u"p.wdx"_s, u"p.pmx"_s}) {
        WriteFile(Name, "earlier");
        QString Message;
        {
            const TFullDisk Full(128);
            Message = ErrorMessage([&] { Save(Project.get(), Name); });
        }
        EXPECT_EQ(Message, u"Filen \"%1\" kan ikke gemmes: Filen er for stor"_s.arg(PathOf(Name)));
        EXPECT_EQ(ReadFile(Name), "earlier") << Name.toStdString();
    }
    EXPECT_EQ(QDir(PathOf(QString())).entryList({u"*p.*"_s}, QDir::Files | QDir::Hidden),
              QStringList({u"p.csv"_s, u"p.pmx"_s, u"p.wdx"_s}))
        << "no temporary file stays";
}

} // namespace
