// The stand-in of the catalogue patch program. It speaks the command line of the real one
// ("/u=" service, "/x=" status texts, "/f=" database file name, "/o=" operation, "/t=" target,
// "/i=" patch id, "/p=" patch file) and a protocol of its own with the service, over HTTP(S):
//
//     <service>/<file>/first, <service>/<file>/last   the first and last patch id, as text
//     <service>/<file>/full                            the whole database
//     <service>/<file>/patch/<id>.sql                  a patch: SQL applied in one transaction
//
// Every answer must say where it ends (its length, or chunks): one that merely stops is taken
// for cut, and nothing of it is used. A patch is applied only once it has arrived whole.
//
// Exit codes: 0 done, 1 failed. The id operations print the id as a decimal line (exit codes
// are 8-bit) and exit with it; they print -1 when the service does not answer.
//
// "/l=" gives a patch another time to apply in, in seconds, than the usual three minutes: the
// client never passes it, the tests do.
#include "patch/PatchScript.h"

#include "platform/net/NetClient.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QHash<QString, QString> ReadArguments(const QStringList& Arguments)
{
    QHash<QString, QString> Values;
    for (const QString& Argument : Arguments) {
        if (Argument.size() > 2 && Argument.startsWith(u'/') && Argument[2] == u'=')
            Values.insert(Argument.mid(1, 1).toLower(), Argument.mid(3));
    }
    return Values;
}

QString Address(const QHash<QString, QString>& Values, const QString& Item)
{
    QString Service = Values.value(u"u"_s);
    while (Service.endsWith(u'/'))
        Service.chop(1);
    return Service + u'/' + Values.value(u"f"_s) + u'/' + Item;
}

void Fetch(const QString& Url, QIODevice& Sink)
{
    TNetRequest Request;
    Request.Url = Url;
    // Only a whole answer is used: a cut patch would apply its first statements.
    Request.RequireDelimitedBody = true;
    TNetClient::Get(Request, Sink);
}

void FetchToFile(const QString& Url, const QString& FileName)
{
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        throw Exception(File.errorString());
    Fetch(Url, File);
    if (!File.commit())
        throw Exception(File.errorString());
}

int FetchId(const QHash<QString, QString>& Values, const QString& Which)
{
    QBuffer Answer;
    Answer.open(QIODevice::WriteOnly);
    Fetch(Address(Values, Which), Answer);
    bool Ok = false;
    const int Id = QString::fromUtf8(Answer.data()).trimmed().toInt(&Ok);
    if (!Ok)
        throw Exception(u"The service's answer is no patch id"_s);
    return Id;
}

TPatchLimits ReadLimits(const QHash<QString, QString>& Values)
{
    TPatchLimits Limits;
    bool Ok = false;
    if (const double Seconds = Values.value(u"l"_s).toDouble(&Ok); Ok && Seconds > 0 && Seconds < 24 * 3600)
        Limits.Time = int(Seconds * 1000);
    return Limits;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication Application(argc, argv);
    const QHash<QString, QString> Values = ReadArguments(Application.arguments().mid(1));
    const QString Operation = Values.value(u"o"_s);
    const bool IdQuery = Operation == u"GetFirstPatchId"_s || Operation == u"GetLastPatchId"_s;
    try {
        if (IdQuery) {
            const int Id = FetchId(Values, Operation == u"GetFirstPatchId"_s ? u"first"_s : u"last"_s);
            std::printf("%d\n", Id);
            return Id & 0xFF;
        }
        if (Operation == u"DownloadFile"_s) {
            FetchToFile(Address(Values, u"full"_s), Values.value(u"t"_s));
            return 0;
        }
        if (Operation == u"DownloadAndApplyPatch"_s) {
            const QString Id = Values.value(u"i"_s);
            FetchToFile(Address(Values, u"patch/"_s + Id + u".sql"_s), Values.value(u"p"_s));
            ApplyPatch(Values.value(u"p"_s), Values.value(u"t"_s), ReadLimits(Values));
            return 0;
        }
        throw Exception(u"Unknown operation: "_s + Operation);
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        if (IdQuery)
            std::printf("-1\n");
        return 1;
    }
}
