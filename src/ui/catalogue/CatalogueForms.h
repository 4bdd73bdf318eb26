#pragma once

// Registers the catalogue's edit forms and installs the catalogue forms behind the interfaces
// that the project windows declare; called once at program start.
void InstallCatalogueForms();
