#pragma once

#include <QString>

// The login name of the user who runs the program (from the password database).
QString GetLoginUserName();
// Whether the system reports a network connection: the network-information backend where one
// answers, else whether a network interface other than loopback is up with an address.
bool IsInternetConnected();
