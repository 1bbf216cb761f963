#pragma once
// Resolves an OpenGL entry point by name: the GLX proc-address call first, then the symbols
// of the system GL library (libGL.so.1, opened once per process). Null when neither has it.
void* LoadGLProc(const char* name);
