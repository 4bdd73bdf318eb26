#pragma once

// Registers the business classes with the persistence layer, in their fixed order (it decides
// the order of the catalogue's tables). Safe to call more than once.
void RegisterModelClasses();
