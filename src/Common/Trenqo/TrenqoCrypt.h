#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Hides short texts and record lines from casual reading: every byte is XORed with a key
// stream that depends only on Key and the byte's position, so the same call restores what it
// scrambled. A result byte that would be one of Exclusions is left as it was (a scrambled
// record line stays one line). Key must hold at least 2 bytes; a shorter key raises Exception.
void ScrambleBuffer(QByteArray& Buffer, QByteArrayView Key, QByteArrayView Exclusions = {});
