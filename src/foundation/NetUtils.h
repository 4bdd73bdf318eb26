#pragma once

#include <QString>

// The login name of the user who runs the program (from the password database).
QString GetLoginUserName();
// Whether the system reports a network connection: the network-information backend where one
// answers, else whether a network interface other than loopback is up with an address.
bool IsInternetConnected();

// What section [Options] of the program ini says of the internet, read once at start.
struct TInternetSwitches
{
    // The internet counts as there without asking the system.
    bool IgnoreInternetConnection = false;
    // The internet counts as never there; this wins.
    bool AvoidInternetConnection = false;
};
// The process-wide switches.
TInternetSwitches& InternetSwitches();
// Whether the program may use the internet: the switches, else the system's connection.
bool IsInternetAvailable();
