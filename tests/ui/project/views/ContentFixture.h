#pragma once

#include "ui/project/views/ContentView.h"

#include "support/ScriptedInteraction.h"

#include "Common/Model/catalogue/Assembly.h"
#include "Common/Model/catalogue/Labour.h"
#include "Common/Model/catalogue/Product.h"
#include "Common/Model/data/DataContext.h"
#include "Common/Model/data/GlobalMembers.h"
#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/data/ModelClasses.h"
#include "Common/Model/project/Line.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/Controls/Colors.h"
#include "Common/Trenqo/Controls/TrenqoGridColumn.h"
#include "Common/Trenqo/Controls/TrenqoTree.h"
#include "foundation/PreferenceSettings.h"
#include "foundation/Preferences.h"
#include "platform/binding/InstantPropertyAccess.h"
#include "ui/project/dialogs/MissingAssembly.h"
#include "ui/project/views/ContentGrid.h"
#include "ui/project/views/ProjectView.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Demo catalogue numbers: a product with the assemblies 01, 02 and 03, a product without
// assemblies, and a labour item.
const QString MountedProduct = u"1002010000541"_s;
const QString CableProduct = u"1001010000107"_s;
const QString LabourNumber = u"101100000003"_s;

// The content page on a folder of a project, over a copy of the demo catalogue in a program
// folder of its own, with a scripted user; the page is shown and has the focus, so that keys
// reach it as they reach the user's.
class ContentViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterModelClasses();
        ASSERT_TRUE(FFolder.isValid());
        // The program folder is the copy's own: the settings the page saves (the wizard's
        // search choice) go beside it, not beside the test program, which every test shares.
        InstallGlobalObjects(std::make_unique<TGlobalObjects>(FFolder.path()));
        for (const QString& Name : {u"Quorva.qdb"_s, u"Quorva.prvdb"_s})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_BIN_DIR "/") + Name, FFolder.filePath(Name)));
        QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
        GlobalObjects().GetPreferences().GetCurrentDatabaseProfile().FDatabasePath =
            FFolder.filePath(u"Quorva.qdb"_s);
        GlobalObjects().GetPublicDataContext().Connect();
        GlobalObjects().GetPreferences().GetUserSettings().FOptionFixMissingAssembly = true;
        Project = InstantCreate<TProject>();
        Folder = InstantCreate<TFolder>();
        Folder->SetText(u"Stue"_s);
        Project->Add(Folder.get());
    }
    void TearDown() override
    {
        Page.reset();
        // The next tests' windows start as they would without these.
        QApplication::setActiveWindow(nullptr);
        QApplication::processEvents();
        GlobalObjects().GetClipboard().Clear();
        Folder.reset();
        Project.reset();
        ReleaseGlobalObjects();
        QLocale::setDefault(QLocale::c());
    }

    TLine* AddLine(TAbacusNode* Parent, const QString& Number, double Quantity = 1)
    {
        auto Line = InstantCreate<TLine>();
        Parent->Add(Line.get());
        if (!Number.isEmpty())
            Line->SetNumber(Number);
        Line->SetQuantity(Quantity);
        return Line.get();
    }
    TFolder* AddFolder(TAbacusNode* Parent, const QString& Text)
    {
        auto Added = InstantCreate<TFolder>();
        Added->SetText(Text);
        Parent->Add(Added.get());
        return Added.get();
    }
    void Show(TAbacusNode* Node)
    {
        if (!Page) {
            Page = CreateForm<TNodeContentViewForm>();
            Page->resize(1000, 500);
            Page->show();
            QApplication::setActiveWindow(Page.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(Page.get()));
        }
        Page->SetNode(Node);
        Page->Refresh();
        Grid()->setFocus();
    }
    // The page the keys go to: the one a project view hosts, else the page alone.
    TNodeContentViewForm* Shown() const { return Hosted ? Hosted : Page.get(); }
    TContentGrid* Grid() const { return Shown()->ContentGrid(); }
    int Section(const QString& Field) const { return Grid()->SectionOf(Page->Column(Field)); }
    QModelIndex Cell(int Row, const QString& Field) const
    {
        return Grid()->NodeOfRecord(Row, Section(Field));
    }
    QString Shown(int Row, const QString& Field) const
    {
        return Page->CellText(Cell(Row, Field), Cell(Row, Field).data().toString());
    }
    QString Footer(const QString& Field) const { return Page->FooterText(*Page->Column(Field)); }
    void Focus(int Row, const QString& Field) { Grid()->setCurrentIndex(Cell(Row, Field)); }
    void Key(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        // The window's idle update runs between two keys of a user, whose window is active
        // again after a dialog.
        Shown()->UpdateActions();
        if (QApplication::activeWindow() != Shown()->window()) {
            QApplication::setActiveWindow(Shown()->window());
            ASSERT_TRUE(QTest::qWaitForWindowActive(Shown()->window()));
        }
        QWidget* Target = Grid()->Editor() ? Grid()->Editor() : Grid();
        QTest::keyClick(Target, Qt::Key(Key), Modifiers);
    }
    // Types Text into a new editor of the focused cell and ends it with Enter.
    void Type(const QString& Text)
    {
        Key(Qt::Key_Return);
        ASSERT_NE(Grid()->Editor(), nullptr) << "no editor opened";
        auto* Editor = qobject_cast<QLineEdit*>(Grid()->Editor());
        Editor->selectAll();
        QTest::keyClicks(Editor, Text);
        QTest::keyClick(Editor, Qt::Key_Return);
        // The editor posts its text once the key is handled.
        QApplication::processEvents();
    }
    // Starts a new row in the folder shown and types a number into it.
    void TypeNewNumber(const QString& Number)
    {
        Key(Qt::Key_Insert);
        ASSERT_EQ(Page->ContentExposer().State(), TInstantDataSetState::Insert) << "Insert started no row";
        Type(Number);
    }
    // What the user was asked or told, without the busy cursor.
    QStringList Questions() const
    {
        QStringList Asked;
        for (const QString& Entry : User.Log)
            if (!Entry.startsWith(u"busy") && !Entry.startsWith(u"idle") && !Entry.startsWith(u"process"))
                Asked << Entry;
        return Asked;
    }
    // Runs Answer on the missing-assembly dialog once it is shown.
    void AnswerMissingAssembly(std::function<void(TMissingAssemblyForm&)> Answer, int Tries = 100)
    {
        QTimer::singleShot(10, Page.get(), [this, Answer, Tries] {
            auto* Form = qobject_cast<TMissingAssemblyForm*>(QApplication::activeModalWidget());
            if (Form)
                Answer(*Form);
            else if (Tries > 0)
                AnswerMissingAssembly(Answer, Tries - 1);
            else
                ADD_FAILURE() << "the missing-assembly dialog did not open";
        });
    }
    static QString Describe(TSubject* Subject)
    {
        if (!Subject)
            return u"none"_s;
        if (auto* Assembly = InstantCast<TAssembly>(Subject))
            return Assembly->Element()->GetNumber() + u'/' + Assembly->AssemblyCode();
        return Subject->ClassName() + u':' + Subject->GetNumber();
    }
    // Each number and its quantity on a new line started with Down, then Down and Escape.
    void TypeLines(const std::vector<std::pair<QString, QString>>& Typed)
    {
        for (const auto& [Number, Quantity] : Typed) {
            Key(Qt::Key_Down);
            Type(Number);
            Type(Quantity);
        }
        Key(Qt::Key_Down);
        Key(Qt::Key_Escape);
    }
    TLine* LineAt(int Index) const { return InstantCast<TLine>(Folder->GetNodes(Index)); }

    TScriptedInteraction User;
    TInstantPtr<TProject> Project;
    TInstantPtr<TFolder> Folder;
    std::unique_ptr<TNodeContentViewForm> Page;
    TNodeContentViewForm* Hosted = nullptr;

private:
    QTemporaryDir FFolder;
};
