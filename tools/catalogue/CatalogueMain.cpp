// Builds the catalogue database and the user database from the catalogue text:
//   Quorva.Catalogue <text folder> <catalogue file> <user file> [<products>]
// The text folder holds catalogue/ and user/. With a number of products, a catalogue of that
// many products is made from the text first (for the benchmarks). Existing files are replaced
// only once both new ones are complete.
#include "Common/Model/data/CatalogueBuilder.h"
#include "Common/Model/data/CatalogueSource.h"
#include "Common/Model/data/ScaledCatalogue.h"
#include "platform/rtl/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

TCatalogueSource LoadSource(const QString& Folder, int Products, const QTemporaryDir& Scratch)
{
    TCatalogueSource Source =
        TCatalogueSource::Load(QDir(Folder).filePath(u"catalogue"_s), QDir(Folder).filePath(u"user"_s));
    if (Products <= 0)
        return Source;
    WriteScaledCatalogue(Source, Products, Scratch.filePath(u"catalogue"_s), Scratch.filePath(u"user"_s));
    return TCatalogueSource::Load(Scratch.filePath(u"catalogue"_s), Scratch.filePath(u"user"_s));
}

void Replace(const QString& Built, const QString& Target)
{
    QFile::remove(Target);
    if (!QFile::rename(Built, Target))
        throw Exception(u"Cannot move \"%1\" to \"%2\""_s.arg(Built, Target));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication Application(argc, argv);
    const QStringList Arguments = Application.arguments();
    QTextStream Error(stderr);
    bool NumberOk = true;
    const int Products = Arguments.size() > 4 ? Arguments[4].toInt(&NumberOk) : 0;
    if (Arguments.size() < 4 || Arguments.size() > 5 || !NumberOk) {
        Error << "Usage: Quorva.Catalogue <text folder> <catalogue file> <user file> [<products>]\n";
        return 2;
    }
    try {
        QTemporaryDir Scratch;
        const TCatalogueSource Source = LoadSource(Arguments[1], Products, Scratch);
        // Built beside the targets, so that the move replaces them whole.
        const QString Catalogue = Arguments[2] + u".new";
        const QString User = Arguments[3] + u".new";
        QFile::remove(Catalogue);
        QFile::remove(User);
        BuildCatalogueDatabases(Source, Catalogue, User);
        Replace(Catalogue, Arguments[2]);
        Replace(User, Arguments[3]);
    } catch (const Exception& E) {
        Error << E.Message() << '\n';
        return 1;
    }
    return 0;
}
