// Feeds arbitrary pages to the product pages' handling of what a publisher's site answered: the
// address the page was reached at, a link on it, the publisher's not-found text and the body
// (one line each, the body the rest). Whatever the bytes, the page shown is one body element,
// it counts as missing only when it holds a non-empty not-found text, and a link leads nowhere
// but to a web address.
#include "foundation/WebAddress.h"
#include "foundation/forms/WebPages.h"

#include "support/FuzzSupport.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

struct TInput
{
    QUrl Reached;
    QUrl Link;
    QString NotFoundText;
    QByteArray Body;
};

TInput Split(const QByteArray& Data)
{
    QList<QByteArray> Parts = Data.split('\n');
    while (Parts.size() < 4)
        Parts << QByteArray();
    const QByteArray Body = Data.mid(Parts[0].size() + Parts[1].size() + Parts[2].size() + 3);
    return {QUrl(QString::fromUtf8(Parts[0])), QUrl(QString::fromUtf8(Parts[1])),
            QString::fromUtf8(Parts[2]), Body};
}

void WriteSeed(const QString& Folder, const QString& Name, const QByteArray& Content)
{
    QFile File(Folder + u'/' + Name);
    if (File.open(QIODevice::WriteOnly))
        File.write(Content);
}

// Seeds for a new corpus: a page with relative links, a page that says the product is missing,
// an old page in the Windows code page, and hostile links and addresses.
void WriteSeeds(const QString& Folder)
{
    QDir().mkpath(Folder);
    WriteSeed(Folder, u"product"_s,
              "https://ravnsborg-el.example/vare/000107\n../billeder/107.png\nVaren findes ikke\n"
              "<html><head><script>alert(1)</script></head><body><h1>Kabel</h1>"
              "<a href=\"?side=2\">Mere</a></body></html>");
    WriteSeed(Folder, u"missing"_s,
              "http://kattegat-kabel.example/p/1\nhttps://kattegat-kabel.example/\nSiden blev ikke fundet\n"
              "<BODY>Siden blev ikke fundet</BODY>");
    WriteSeed(Folder, u"windows-1252"_s, "http://127.0.0.1:8080/x\n#top\n\xe6\n<body>Kr\xe6vet</body>");
    WriteSeed(Folder, u"hostile"_s,
              "file:///etc/passwd\njavascript:alert(1)\n\n<body><body></body></body>extra</body");
    WriteSeed(Folder, u"no-body"_s, "https://a.example\nfile:///etc/passwd\n<\nBare tekst");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFuzzSeedsWhenAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    EnsureFuzzApplication();
    const TInput Input = Split(FuzzInput(Data, Size));
    const TWebPage Page = WebPageOf(Input.Body, Input.Reached);
    QUORVA_FUZZ_CHECK(Page.IsRead());
    QUORVA_FUZZ_CHECK(Page.Url == Input.Reached);
    QUORVA_FUZZ_CHECK(Page.Html.startsWith(u"<body"_s, Qt::CaseInsensitive));
    QUORVA_FUZZ_CHECK(Page.Html.endsWith(u"</body>"_s, Qt::CaseInsensitive));
    if (!IsPageAvailable(Page, Input.NotFoundText))
        QUORVA_FUZZ_CHECK(!Input.NotFoundText.isEmpty() && Page.Html.contains(Input.NotFoundText));
    QUORVA_FUZZ_CHECK(IsPageAvailable(Page, QString()));
    const QUrl Target = LinkTarget(Page.Url, Input.Link);
    QUORVA_FUZZ_CHECK(Target.isEmpty() || IsWebAddress(Target));
    return 0;
}
