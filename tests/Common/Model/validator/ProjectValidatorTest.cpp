#include "Common/Model/files/ProjectValidator.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/CustomValue.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "platform/persistence/InstantPart.h"
#include "platform/persistence/InstantStream.h"
#include "support/ObjectStream.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A project of folders and lines that name catalogue subjects, with notes, custom values
// and a local subject.
TInstantPtr<TProject> SampleProject(int Folders)
{
    auto Project = InstantCreate<TProject>();
    Project->SetText(u"Tilbud"_s);
    auto Local = InstantCreateByName(u"TLabour"_s);
    Local->SetId(u"ab1"_s);
    Project->AttributeByName(u"Subjects"_s).As<TInstantParts>().Add(Local);
    for (int F = 0; F < Folders; ++F) {
        auto Folder = InstantCreate<TFolder>();
        Folder->SetText(u"Rum %1"_s.arg(F));
        auto Value = InstantCreate<TCustomValue>();
        Value->SetValue(u"Etage %1"_s.arg(F));
        Folder->AddCustomValue(Value);
        for (int L = 0; L < 20; ++L) {
            auto Line = InstantCreate<TLine>();
            Line->SetQuantity(L + 1);
            Line->SubjectReference().ReferenceObject(L % 2 ? u"TProduct"_s : u"TLabour"_s,
                                                     QString::number(1001010000100 + L));
            auto Note = InstantCreate<TAbacusNote>();
            Note->AttributeByName(u"Text"_s).SetAsVariant(u"Note %1"_s.arg(L));
            Line->SetNote(Note.get());
            Folder->Add(Line.get());
        }
        Project->Add(Folder.get());
    }
    return Project;
}

} // namespace

// The validator reads its private project on a thread of its own while the GUI thread builds,
// reads, changes and frees projects: they may share nothing unguarded. The ThreadSanitizer
// build of scripts/test.sh runs this test to prove it; the other builds run it as well.
TEST(ProjectValidator, ReadsOnItsOwnThreadBesideTheGuiThreadsWork)
{
    RegisterModelClasses();
    const QByteArray Data = StreamOf(SampleProject(10).get());
    const std::string Bytes(Data.constData(), size_t(Data.size()));
    constexpr int Validations = 10;
    std::atomic<bool> Done{false};
    std::vector<QString> Errors;
    std::thread Validator([&] {
        for (int I = 0; I < Validations; ++I)
            Errors.push_back(
                TProjectValidator::Validate(QByteArray(Bytes.data(), qsizetype(Bytes.size())), false));
        Done = true;
    });
    int Rounds = 0;
    while (!Done || Rounds < Validations) {
        const TInstantPtr<TProject> Built = SampleProject(2);
        auto Read = InstantCreate<TProject>();
        QBuffer Buffer;
        Buffer.setData(StreamOf(Built.get()));
        Buffer.open(QIODevice::ReadOnly);
        InstantReadObject(&Buffer, Read.get(), TInstantStreamFormat::Binary);
        Read->GetNodes(0)->GetNodes(0)->SetQuantity(Rounds);
        Read->Delete(1);
        ++Rounds;
    }
    Validator.join();
    EXPECT_EQ(Errors, std::vector<QString>(Validations));
}
