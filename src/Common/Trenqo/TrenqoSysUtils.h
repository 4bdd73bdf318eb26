#pragma once

// A nested busy cursor of its own (separate from HourglassBegin/End): the first Begin shows it
// and lets pending window events run so that it shows at once, the matching last End removes it.
void BusyCursorBegin();
void BusyCursorEnd();
