/*
 * Passes each request on to the application's QClipboard, so a QGuiApplication must exist;
 * HasFormats is true for data of any type, not only text.
 */
#include "foundation/forms/DesktopClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool TDesktopClipboard::HasFormats() const
{
    const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
    return Data && !Data->formats().isEmpty();
}

QString TDesktopClipboard::Text() const
{
    return QGuiApplication::clipboard()->text();
}

void TDesktopClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}
