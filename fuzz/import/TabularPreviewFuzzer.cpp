// Feeds arbitrary text to the tabular preview as lines separated by tabs and by semicolons,
// maps it with both profiles and imports every row through the preview and through the file
// reader. Every field must show an input column that exists.
#include "Common/Model/data/ModelClasses.h"
#include "exchange/import/FolderRowsImport.h"
#include "exchange/import/SubjectLocalImport.h"
#include "exchange/import/TabularPreview.h"
#include "foundation/ShellUtils.h"
#include "support/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

template <class TProfile, class TImporter>
void Exercise(const QStringList& Lines, QChar Separator, const QString& FileName)
{
    TProfile Profile;
    TTabularPreview Preview;
    Profile.LoadPreview(Preview, Lines, Separator);
    for (int Field = 0; Field < Preview.FieldCount(); ++Field) {
        QUORVA_FUZZ_CHECK(Preview.InputColumn(Field) >= 1);
        QUORVA_FUZZ_CHECK(Field == 0 || Preview.InputColumn(Field) > Preview.InputColumn(Field - 1));
    }
    TImporter Importer(Profile, QDateTime());
    QUORVA_FUZZ_CHECK(Importer.ImportDataSet(Preview).size() == size_t(Preview.RecordCount()));
    try {
        TTabularCsvFileReader Reader(Profile, TTabularReader::JoinMappedColumns, FileName, Separator, true);
        auto Iterator = Importer.CreateIterator(Reader);
        Iterator.Reset();
        while (Iterator.MoveNext())
            Iterator.Current();
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    static const bool Registered = (RegisterModelClasses(), true);
    Q_UNUSED(Registered);
    static const QTemporaryDir Folder;
    const QByteArray Input = FuzzInput(Data, Size);
    const QString FileName = Folder.filePath(u"rows.csv"_s);
    {
        QFile File(FileName);
        QUORVA_FUZZ_CHECK(File.open(QIODevice::WriteOnly));
        File.write(Input);
    }
    const QStringList Lines = QString::fromUtf8(Input).split(u'\n');
    for (const QChar Separator : {u'\t', u';'}) {
        Exercise<TSubjectLocalTabularProfile, TSubjectLocalImporter>(Lines, Separator, FileName);
        Exercise<TFolderTabularProfile, TFolderImporter>(Lines, Separator, FileName);
    }
    return 0;
}
