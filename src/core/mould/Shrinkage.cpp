/*
 * Grows a placed part solid about a point on the plane y = 0; the calls chain from model part to
 * placed solid, percentage and scale factor.
 */
#include "mould/Shrinkage.h"

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <gp_Trsf.hxx>

#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "records/MouldSettings.h"

TopoDS_Shape ScaleAboutPartingPoint(const TopoDS_Shape& shape, double factor) {
    if (shape.IsNull() || factor == 1.0) return shape;
    Bnd_Box box;
    BRepBndLib::AddOptimal(shape, box, false, false);
    if (box.IsVoid()) return shape;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    gp_Trsf scale;
    // With factor 1.02, a part spanning x 10 to 30 ends at 9.8 to 30.2, and y 0 to 50 becomes 0 to
    // 51.
    scale.SetScale(gp_Pnt(0.5 * (x0 + x1), 0.0, 0.5 * (z0 + z1)), factor);
    return TransformedCopy(shape, scale);
}

TopoDS_Shape ApplyShrinkage(const TopoDS_Shape& placedPart, float shrinkagePercent) {
    return ScaleAboutPartingPoint(placedPart, ShrinkFactor(shrinkagePercent));
}

TopoDS_Shape ShrunkPartSolid(const ModelObject& part, float shrinkagePercent) {
    bool readFailed = false;
    return ApplyShrinkage(PlacedSolidOf(part, readFailed), shrinkagePercent);
}
