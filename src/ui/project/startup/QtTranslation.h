#pragma once

// Qt's own texts in Danish (the buttons, menus and file dialogs Qt draws), from the
// translations installed beside Qt; false when they are not there, and the texts stay English.
bool InstallQtTranslation();
