/*
 * Hands out the version text held in the TESSAVY_VERSION macro.
 */
#include "settings/Version.h"

const char* TessavyVersion() { return TESSAVY_VERSION; }
