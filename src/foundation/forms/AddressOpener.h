#pragma once

#include <QString>
#include <QUrl>

// The program's one way to open an address in the user's browser. Only web addresses (http,
// https) are opened; any other address is refused: false.
bool OpenWebAddress(const QUrl& Address);

// What an extension answered to be shown: a web address opens in the browser, any other text
// is shown to the user as text and never opened; an empty answer shows nothing.
void ShowExtensionAnswer(const QString& Answer);
