#include "import/ImportPipeline.h"
// Skeleton: the viewport work fills in the pipeline.
void ImportModel(GLCanvas*, const std::string&) {}
void ImportFixtureHalf(GLCanvas*, const std::string&, const HalfTransform&) {}
