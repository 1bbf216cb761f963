#pragma once
// Auto Orient: each part (the selected ones, or all when none is selected) turned so that pulling
// it along +-Y leaves the least undercut plus area that needs draft, and seated on the parting
// plane at its height free of loose steel (mould/PartingHeight.h). The directions tried are the 26
// axis-aligned and diagonal ones, then a local refinement of the best; a quick sweep over the
// heights judges each by its faces' angles, and the best few are judged in full (undercut with the
// rays of the draft analysis, loose steel). The part keeps its middle's X and Z.
#include <string>
#include <vector>

#include "geometry/ViewMath.h"
#include "mould/DraftAnalysis.h"
#include "records/MouldParameters.h"
#include "records/SceneDocument.h"

struct OrientResult {
    std::vector<int> oriented;  // parts turned and seated, in index order
    std::vector<std::pair<int, double>> undercut;  // parts left with undercut (mm^2) in their best orientation
    std::vector<int> centred;   // parts no orientation tried seats free of loose steel: centred
    std::string status;
};

OrientResult AutoOrientParts(SceneDocument& document, const MouldParameters& parameters,
                             float requiredDegrees = kDefaultRequiredDraft);

// The world direction of the part that Auto Orient would turn to point up (+Y), from its world
// mesh; the score is the quick one (undercut plus needs-draft area by the faces' angles, mm^2).
Vec3 BestPullDirection(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                       float requiredDegrees, double* score = nullptr);

// The undercut (mm^2) the part keeps as it lies at whatever height it is parted, for certain: no
// more than any height's full judgement finds. Auto Orient leaves the part as it lies unjudged when
// its best turn leaves no undercut and this is more.
double SureUndercut(const std::vector<float>& positions, const std::vector<std::uint32_t>& indices,
                    float requiredDegrees = kDefaultRequiredDraft);
