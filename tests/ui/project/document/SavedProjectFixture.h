#pragma once

#include "ui/project/document/WindowsFixture.h"

#include "foundation/forms/ModalHelper.h"

#include "ui/project/dialogs/FolderEditForms.h"
#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ContentView.h"
#include "ui/project/views/ProjectView.h"

#include "Common/Model/data/DataContext.h"
#include "Common/Model/files/ProjectFiler.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A project of several folders and priced lines over a copy of the demo catalogue, saved to a
// file and opened from it in a shown document window, as a user meets it the next day.
class SavedProjectFixture : public WindowsFixture
{
protected:
    // Demo catalogue numbers: a product with the assemblies 01, 02 and 03, a product without
    // assemblies (a cable sold by the metre), and a labour item.
    static inline const QString MountedProduct = u"1002010000541"_s;
    static inline const QString CableProduct = u"1001010000107"_s;
    static inline const QString LabourNumber = u"101100000003"_s;

    void SetUp() override
    {
        WindowsFixture::SetUp();
        ASSERT_TRUE(FFolder.isValid());
        for (const QString& Name : {u"Quorva.qdb"_s, u"Quorva.prvdb"_s})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/") + Name, FFolder.filePath(Name)));
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().FDatabasePath =
            FFolder.filePath(u"Quorva.qdb"_s);
        GlobalObjects().GetPublicDataContext().Connect();

        GlobalObjects().GetPreferences().GetUserSettings().FOptionFixMissingAssembly = false;
        TInstantPtr<TProject> Made = InstantCreate<TProject>();
        Made->SetText(u"Villa Hansen"_s);
        GiveEnvironmentType(*Made);
        TAbacusNode* Stue = AddFolder(Made.get(), u"Stue"_s);
        AddLine(Stue, MountedProduct + u"01"_s, 2);
        AddLine(Stue, CableProduct, 10);
        AddLine(Stue, LabourNumber, 3);
        TAbacusNode* Kitchen = AddFolder(Made.get(), u"Køkken"_s);
        AddLine(AddFolder(Kitchen, u"Bryggers"_s), MountedProduct + u"02"_s, 1);
        AddLine(Kitchen, CableProduct, 4);
        FileName = FFolder.filePath(u"Villa.prj"_s);
        Made->SaveToFile(FileName, DefaultProjectFiler());
        Made.reset();
        Window = CreateDocumentForm();
        Window->resize(1200, 700);
        Window->show();
        Window->OpenFile(FileName, true);
        ASSERT_FALSE(Window->IsEmpty());
        ASSERT_FALSE(Window->IsModified());
        // "Egenskaber..." opens these (registered only now: a new project would open one).
        RegisterFolderEditForms();
        // A product without assemblies typed from now on asks how it is mounted.
        GlobalObjects().GetPreferences().GetUserSettings().FOptionFixMissingAssembly = true;
        QApplication::setActiveWindow(Window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    }
    void TearDown() override
    {
        WindowsFixture::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    static TAbacusNode* AddFolder(TAbacusNode* Parent, const QString& Text)
    {
        auto Added = InstantCreate<TFolder>();
        Added->SetText(Text);
        Parent->Add(Added.get());
        return Added.get();
    }
    static TLine* AddLine(TAbacusNode* Parent, const QString& Number, double Quantity)
    {
        auto Line = InstantCreate<TLine>();
        Parent->Add(Line.get());
        Line->SetNumber(Number);
        Line->SetQuantity(Quantity);
        return Line.get();
    }

    TProjectViewForm* View() const { return Window->ProjectView(); }
    TNodeContentViewForm* Page() const { return View()->findChild<TNodeContentViewForm*>(); }
    TContentGrid* Grid() const { return Page()->ContentGrid(); }
    // The folder of the opened project with this text, searched through the whole tree.
    TAbacusNode* Folder(const QString& Text) const
    {
        std::function<TAbacusNode*(TAbacusNode*)> Find = [&](TAbacusNode* Node) -> TAbacusNode* {
            if (Node->GetText() == Text)
                return Node;
            for (int Index = 0; Index < Node->GetNodeCount(); ++Index)
                if (TAbacusNode* Found = Find(Node->GetNodes(Index)))
                    return Found;
            return nullptr;
        };
        return Find(Window->Project());
    }
    // Shows the folder on the content page with the keyboard's focus in its grid.
    void ShowFolder(const QString& Text)
    {
        ASSERT_TRUE(View()->SelectNode(Folder(Text)));
        Grid()->setFocus();
        QApplication::processEvents();
    }
    QModelIndex Cell(int Row, const QString& Field) const
    {
        return Grid()->NodeOfRecord(Row, Grid()->SectionOf(Page()->Column(Field)));
    }
    QString Shown(int Row, const QString& Field) const
    {
        return Page()->CellText(Cell(Row, Field), Cell(Row, Field).data().toString());
    }
    void Key(QWidget* Target, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        Page()->UpdateActions();
        QTest::keyClick(Target, Qt::Key(Key), Modifiers);
        QApplication::processEvents();
    }
    // The widget the keyboard types into now: the open editor, else the focused widget.
    static QWidget* Focused() { return QApplication::focusWidget(); }

    TDocumentForm* Window = nullptr;
    QString FileName;

private:
    QTemporaryDir FFolder;
};
