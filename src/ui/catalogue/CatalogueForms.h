#pragma once

#include "foundation/forms/ImageDownload.h"

// Registers the catalogue's edit forms and installs the catalogue forms behind the interfaces
// that the project windows declare; called once at program start.
void InstallCatalogueForms();

// Makes the product editor fetch its pictures over the network with Settings; called once at
// program start, after which a picture address shows its picture.
void InstallImageLoader(const TWebFetch& Settings);

// Makes the product pages window read the publishers' pages with Settings; called once at
// program start.
void InstallProductPageFetch(const TWebFetch& Settings);
