/*
 * Each mode change is one BIOS set-mode call, nothing more.
 */
#include "video/graph.h"

void initgraph() { platform::int10_setmode(0x13); }

void endgraph() { platform::int10_setmode(0x03); }
