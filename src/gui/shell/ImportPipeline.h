#pragma once
// Brings a model file into the main viewport as a part or as a mould half, behind a progress
// dialog; failures are shown to the user and leave the scene unchanged.
#include <string>

#include "fixture/FixtureDefinition.h"

class GLCanvas;

void ImportModel(GLCanvas* viewport, const std::string& path);
void ImportFixtureHalf(GLCanvas* viewport, const std::string& path, const HalfTransform& transform);
