// Feeds arbitrary text to the folder import as a paste: normalised, split into lines, its header
// line split as delimited text, previewed and mapped with the folder profile, every row made a
// folder. Normalising keeps the length, and the column lists map only columns the grid shows.
#include "Common/Model/data/ModelClasses.h"
#include "exchange/import/FolderRowsImport.h"
#include "exchange/import/ImportColumns.h"
#include "exchange/import/PastedText.h"
#include "exchange/import/TabularPreview.h"
#include "support/FuzzSupport.h"

using namespace Qt::StringLiterals;

namespace {

// The grid of the folder wizard as far as the column lists reach it.
class TPreviewMapper : public TImportColumnsMapper
{
public:
    explicit TPreviewMapper(const TTabularPreview& Preview)
        : FPreview(Preview)
    {
    }
    int ColumnCount() const override { return FPreview.FieldCount(); }
    void SetColumnWidth(int, int) override {}
    void SetColumnCaption(int, const QString&) override {}
    int InputColumn(int Column) const override { return FPreview.InputColumn(Column); }

private:
    const TTabularPreview& FPreview;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    static const bool Registered = (RegisterModelClasses(), true);
    Q_UNUSED(Registered);
    const QString Text = QString::fromUtf8(FuzzInput(Data, Size));
    const QString Normalised = NormalizePastedText(Text);
    QUORVA_FUZZ_CHECK(Normalised.size() == Text.size());
    const QStringList Lines = PastedTextLines(Text);
    TFolderTabularProfile Profile;
    TTabularPreview Preview;
    Profile.LoadPreview(Preview, Lines, u'\t');
    for (int Field = 0; Field < Preview.FieldCount(); ++Field)
        QUORVA_FUZZ_CHECK(Preview.InputColumn(Field) >= 1);
    if (Preview.FieldCount() >= 4) {
        TImportColumns Columns;
        const QStringList Headers = SplitDelimitedLine(Lines.value(0), u'\t');
        if (Headers.size() < 4 || !MatchHeaderColumns(Headers, Columns))
            FolderImportDefaultColumns(Columns);
        TPreviewMapper Mapper(Preview);
        ApplyImportColumns(Mapper, Profile, Columns);
        // Every mapping keys a column the grid shows, whatever columns the preview left out.
        for (int I = 0; I < Profile.Mappings().Count(); ++I) {
            bool Shown = false;
            for (int Field = 0; Field < Preview.FieldCount(); ++Field)
                Shown = Shown || Preview.InputColumn(Field) == Profile.Mappings().Items(I).ColumnNumber;
            QUORVA_FUZZ_CHECK(Shown);
        }
    }
    TFolderImporter Importer(Profile, QDateTime());
    QUORVA_FUZZ_CHECK(Importer.ImportDataSet(Preview).size() == size_t(Preview.RecordCount()));
    return 0;
}
