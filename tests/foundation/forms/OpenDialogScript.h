#pragma once

#include "foundation/forms/ModalHelper.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

// Answers the next open dialog as a user does: types FileName (a full path) into the dialog's
// name field and presses Enter. The dialog must close on it. Then runs once it has closed: the
// place to answer the next dialog.
inline void AnswerOpenDialog(const QString& FileName, const std::function<void()>& Then = {})
{
    WhenModal([FileName, Then](QWidget& Modal) {
        auto* Dialog = qobject_cast<QFileDialog*>(&Modal);
        ASSERT_NE(Dialog, nullptr);
        auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!Name) {
            ADD_FAILURE() << "not Qt's own file dialog";
            return Dialog->reject();
        }
        QApplication::setActiveWindow(Dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(Dialog));
        Name->setFocus();
        Name->clear();
        QTest::keyClicks(Name, FileName);
        QTest::keyClick(Name, Qt::Key_Return);
        if (Dialog->isVisible()) {
            ADD_FAILURE() << "the dialog did not close: " << FileName.toStdString();
            Dialog->reject();
        }
        if (Then)
            Then();
    });
}
