#pragma once

#include <QString>
#include <QStringList>

// Address templates of web links. A macro is written in braces: {Name} gives the value of
// Name, {Name(Start,Length)} the part of it that starts at character Start (from 1) and is
// Length characters long; a "*" marks where a caller's text goes.

// The passes after which expansion gives up; each pass expands one macro.
constexpr int UrlMacroPassLimit = 1000;

// Template with its macros expanded from Values ("Name=Value" lines, names compared ignoring
// case; an unknown name gives ''). A value that holds a macro is expanded in turn. Raises
// Exception for a malformed macro, and for a value that brings its own macro back (a pass gives a
// text an earlier pass gave) or keeps adding macros past UrlMacroPassLimit passes.
QString ExpandMacros(const QString& Template, const QStringList& Values);

// The address for a caller's Text: with Text empty, '' when Template holds "*", else Template
// expanded; Text without "*" is the address itself; otherwise every "*" of Template is replaced
// by Text without its own "*" and the result expanded.
QString BuildUrlFor(const QString& Template, const QString& Text, const QStringList& Values);

// Address with the first occurrence of Template, less its first "*", replaced by "*".
QString MakeStarText(const QString& Template, const QString& Address);
