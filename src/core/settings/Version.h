#pragma once
// The program's version ("0.1"), as the build names it.
const char* TessavyVersion();
