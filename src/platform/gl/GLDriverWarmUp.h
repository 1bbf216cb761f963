#pragma once
// The GL driver loaded ahead of the first GL canvas. Loading Mesa's driver (with the compiler it
// links) is a good part of what the first canvas costs on a software renderer; a thread started
// before the window is built loads it while the widgets are made, and the canvas then finds it
// in memory. Nothing happens where no such driver is installed.
#include <string>
#include <vector>

// The driver file to load: swrast_dri.so in the first of `folders` that holds one (Mesa's own
// search order: the folders of LIBGL_DRIVERS_PATH, then its dri folder beside the GL library).
// Every Mesa driver of a distribution built as one file is a link to it, so it is the file a
// hardware driver loads as well. Empty when there is none.
std::string GLDriverToWarmUp(const std::vector<std::string>& folders);

// The folders Mesa searches: those of `driversPath` (separated by ':', may be null), then the
// dri folder beside the system GL library, when it is found.
std::vector<std::string> GLDriverFolders(const char* driversPath);

// Loads GLDriverToWarmUp(GLDriverFolders(LIBGL_DRIVERS_PATH)) on a thread of its own and keeps
// it loaded; returns at once.
void StartGLDriverWarmUp();
