/*
 * Checks a registry of file formats and the loading and saving that the formats inherit from their
 * base class. Small formats that work in memory are registered in a TFilers, which hands back a
 * reference for later comparison. The tests then ask the registry for dialog filters or for the
 * format of a file name. The last test goes through real files in a temporary folder, where a save
 * that throws must leave the earlier file as it was.
 */
#include "foundation/Filer.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// LoadFromStream keeps the bytes it was given in Loaded, and SaveToStream writes Content. With
// FailHalfway set it throws after the write, when the stream has already taken data.
class TTextFiler : public TFiler
{
public:
    TTextFiler(TFilers& Collection, QString Extension, TFilerCapabilities Capabilities = fcRead | fcWrite,
               bool Enabled = true)
        : TFiler(Collection)
        , FExtension(std::move(Extension))
        , FCapabilities(Capabilities)
        , FEnabled(Enabled)
    {
    }

    QString GetExtension() const override { return FExtension; }
    QString GetDescription() const override { return u"Tekst "_s + FExtension; }
    TFilerCapabilities GetCapabilities() const override { return FCapabilities; }
    bool IsEnabled() const override { return FEnabled; }
    void LoadFromStream(QIODevice& Stream) override { Loaded = Stream.readAll(); }
    void SaveToStream(QIODevice& Stream) override
    {
        Stream.write(Content);
        if (FailHalfway)
            throw Exception(u"Afbrudt"_s);
    }

    QByteArray Loaded;
    QByteArray Content = "ny tekst";
    bool FailHalfway = false;

private:
    QString FExtension;
    TFilerCapabilities FCapabilities;
    bool FEnabled;
};

// Behaves like its base, but has its own typeid, so a search by class can tell the two apart.
class TOtherFiler : public TTextFiler
{
public:
    using TTextFiler::TTextFiler;
};

} // namespace

TEST(Filers, FiltersListTheEnabledFormatsByCapability)
{
    TFilers Filers;
    Filers.Add<TTextFiler>(u"prj"_s);
    Filers.Add<TTextFiler>(u"wdx"_s, fcRead);
    Filers.Add<TTextFiler>(u"xlsx"_s, fcWrite);
    Filers.Add<TTextFiler>(u"pmx"_s, fcRead | fcWrite, false);

    EXPECT_EQ(Filers.Items(0).GetFilter(), u"Tekst prj (*.prj)|*.prj"_s);
    EXPECT_EQ(Filers.GetOpenFilter(), u"Tekst prj (*.prj)|*.prj|Tekst wdx (*.wdx)|*.wdx"_s);
    EXPECT_EQ(Filers.GetSaveFilter(), u"Tekst prj (*.prj)|*.prj|Tekst xlsx (*.xlsx)|*.xlsx"_s);
    // The list starts with the read-only wdx. Appending the enabled writers prj and xlsx gives 3,
    // so GetWriters must keep what the caller put in.
    TFilers::TFilerList Writers{&Filers.Items(1)};
    Filers.GetWriters(Writers);
    EXPECT_EQ(Writers.size(), 3u);
    EXPECT_EQ(TFilers::BuildFilter({}), QString());
    // Disabled formats are still found for a file that is opened.
    EXPECT_EQ(Filers.FindFiler(u"/home/jens/gammel.PMX"_s), &Filers.Items(3));
}

TEST(Filers, AFileIsHandledByItsExtensionAndTheFirstRegisteredFormat)
{
    TFilers Filers;
    auto& First = Filers.Add<TTextFiler>(u"prj"_s);
    auto& Second = Filers.Add<TOtherFiler>(u"prj"_s);
    const struct
    {
        QString FileName;
        bool Handled;
    } Cases[] = {
        {u"X.PRJ"_s, true}, {u"/data/x.prj"_s, true},  {u"x.prj.bak"_s, false},
        {u"prj"_s, false},  {u"/data.prj/x"_s, false}, {u"x.prjx"_s, false},
    };
    // Case is ignored and the file name must end in the extension, dot included: "prj" alone has
    // no dot, and in "/data.prj/x" the match belongs to a folder.
    for (const auto& Case : Cases)
        EXPECT_EQ(First.CanHandle(Case.FileName), Case.Handled) << Case.FileName.toStdString();
    EXPECT_EQ(Filers.FindFiler(u"a.prj"_s), &First);
    EXPECT_EQ(Filers.FindFiler(u"a.txt"_s), nullptr);
    EXPECT_EQ(Filers.FindFilerByClass(typeid(TOtherFiler), {}, true), &Second);
    // The predicate turns down the registered prj formats, as none has the extension x, so the
    // class alone is not enough for a hit.
    EXPECT_EQ(Filers.FindFilerByClass(
                  typeid(TTextFiler), [](const TFiler& F) { return F.GetExtension() == u"x"_s; }, false),
              nullptr);
}

TEST(Filers, AFailedSaveLeavesTheOldFile)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(u"projekt.prj"_s);
    TFilers Filers;
    auto& Filer = Filers.Add<TTextFiler>(u"prj"_s);
    Filer.SaveToFile(FileName);
    Filer.LoadFromFile(FileName);
    EXPECT_EQ(Filer.Loaded, "ny tekst");

    Filer.Content = "halv";
    Filer.FailHalfway = true;
    // The exception must reach the caller. Afterwards the old text is still read, and the folder
    // listing shows that no half-written file stays beside it.
    EXPECT_THROW(Filer.SaveToFile(FileName), Exception);
    Filer.LoadFromFile(FileName);
    EXPECT_EQ(Filer.Loaded, "ny tekst");
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{u"projekt.prj"_s});
    EXPECT_THROW(Filer.LoadFromFile(Dir.filePath(u"mangler.prj"_s)), Exception);
}
