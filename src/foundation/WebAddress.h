#pragma once

#include <QString>
#include <QUrl>

// An address the program may hand to the user's browser: a valid http or https address with
// a host. Anything else (files, other schemes, plain text) is none.
bool IsWebAddress(const QUrl& Address);
// Text that is exactly such an address, blanks around it aside; an empty address otherwise.
QUrl WebAddressOf(const QString& Text);
