#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs Action on the modal window as soon as one is open, so that a test can answer a dialog
// that a call shows with exec().
inline void WhenModal(std::function<void(QWidget& Modal)> Action)
{
    QTimer::singleShot(0, qApp, [Action = std::move(Action)]() mutable {
        if (QWidget* Modal = QApplication::activeModalWidget())
            Action(*Modal);
        else
            WhenModal(std::move(Action));
    });
}
