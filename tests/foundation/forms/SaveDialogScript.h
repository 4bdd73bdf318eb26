#pragma once

#include "foundation/forms/ModalHelper.h"
#include "support/WrittenFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

// Answers the next save dialog as a user does: it opens Folder, picks the filter at Filter with
// the keyboard, types Typed over the proposal (none keeps the proposal) and presses Enter.
// Shown, when given, receives the name the dialog shows just before Enter; Cancel answers with
// Escape instead of Enter.
struct TSaveDialogAnswer
{
    QString Folder{};
    int Filter = 0;
    std::optional<QString> Typed{};
    QString* Shown = nullptr;
    bool Cancel = false;
    // Run once the dialog has closed: the place to answer the next one.
    std::function<void()> Then{};
};

inline void AnswerSaveDialog(const TSaveDialogAnswer& Answer)
{
    WhenModal([Answer](QWidget& Modal) {
        auto* Dialog = qobject_cast<QFileDialog*>(&Modal);
        ASSERT_NE(Dialog, nullptr);
        // A failed step leaves no dialog open for the test to hang on.
        const auto Close = [Dialog] {
            if (Dialog->isVisible())
                Dialog->reject();
        };
        Dialog->setDirectory(Answer.Folder);
        auto* Types = Dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!Types || !Name) {
            ADD_FAILURE() << "not Qt's own file dialog";
            return Close();
        }
        Types->setFocus();
        for (int Step = Types->currentIndex(); Step < Answer.Filter; ++Step)
            QTest::keyClick(Types, Qt::Key_Down);
        EXPECT_EQ(Types->currentIndex(), Answer.Filter);
        if (Answer.Typed) {
            // Typed as into the active dialog: Qt's dialog follows the typed name in its list of
            // files only while the name has the focus. A test that made its own window active
            // keeps it so under the offscreen platform until the dialog is made active itself.
            QApplication::setActiveWindow(Dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(Dialog));
            Name->setFocus();
            Name->clear();
            QTest::keyClicks(Name, *Answer.Typed);
        }
        if (Answer.Shown)
            *Answer.Shown = Name->text();
        QTest::keyClick(Name, Answer.Cancel ? Qt::Key_Escape : Qt::Key_Return);
        if (Dialog->isVisible())
            ADD_FAILURE() << "the dialog did not close: " << Name->text().toStdString();
        Close();
        if (Answer.Then)
            Answer.Then();
    });
}

// One row of a table of names tried in a save dialog offered for a node.
struct TNamedFile
{
    // The node's text, which the dialog proposes; Typed over the proposal when given.
    QString Node;
    std::optional<QString> Typed;
    // The file that appears (%1 the chosen filter's extension) and its format by its first bytes
    // (support/WrittenFormat.h): the chosen filter's extension when empty.
    QString Written, Format;
};

// Each name with each filter, in a folder of its own: Save(Node's text) opens the dialog that the
// answer waits for. Exactly the named file appears, in its format; a proposal is the node's text
// made a file name.
inline void ExpectEachNameWritten(const QStringList& Extensions, const std::vector<TNamedFile>& Names,
                                  const std::function<void(const QString& Node)>& Save)
{
    for (const TNamedFile& Name : Names) {
        for (int Filter = 0; Filter < Extensions.size(); ++Filter) {
            const QString Written = Name.Written.arg(Extensions[Filter]);
            SCOPED_TRACE(QString(Written + QStringLiteral(" with ") + Extensions[Filter]).toStdString());
            QTemporaryDir Into;
            QString Shown;
            AnswerSaveDialog(
                {.Folder = Into.path(), .Filter = Filter, .Typed = Name.Typed, .Shown = &Shown});
            Save(Name.Node);
            if (!Name.Typed) {
                EXPECT_EQ(QString(Shown + u'.' + Extensions[Filter]).toStdString(), Written.toStdString())
                    << "the proposal";
            }
            EXPECT_EQ(QDir(Into.path()).entryList(QDir::Files).join(u'|').toStdString(),
                      Written.toStdString());
            EXPECT_EQ(WrittenFormat(Into.filePath(Written)).toStdString(),
                      (Name.Format.isEmpty() ? Extensions[Filter] : Name.Format).toStdString());
        }
    }
}
