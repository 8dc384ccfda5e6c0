// The drawn body of a line (hose or wire): a tube of constant thickness that leaves its start point
// along the start direction, sags with a slack that grows with the distance between its ends, can be
// pushed sideways at its middle, and enters its end point along the end direction.
//
// The shape is two Bézier curves, start to middle and middle to end, each sampled and wrapped in
// rings of points. The tube holds a fine mesh for drawing and a coarse one for picking, allocated once
// for their fixed resolutions and rebuilt in place.
#pragma once

#include "framework/graphics/KxGraphicObject.h"

#include <vector>

class KxFlexCyl : public KxGraphicObject {
public:
    // The points and unit normals of a run of rings, ring l at entries l × ring size onwards.
    struct Mesh {
        std::vector<KxPoint3D> points;
        std::vector<KxPoint3D> normals;
    };

    static constexpr int kFineSamples = 20;
    static constexpr int kFineRing = 4;
    static constexpr int kCoarseSamples = 8;
    static constexpr int kCoarseRing = 3;
    static constexpr int kMaxControlPoints = 5;

    KxFlexCyl(KxGraphicObject* owner, int drawFlags);

    // Version 2: the stepped-slack flag as a byte, start, end, both directions, middle point and
    // direction, bend and drag offsets, slack length, size value, control-point count, then the
    // graphic-object record; version 1 lacks that record. Another version, or a control-point count
    // other than 4 or 5, throws "Unknown file format!" before anything changes.
    void Serialize(pf::Archive& archive) override;
    // Mode 4 (picking) draws the coarse mesh with flat shading, every other mode the fine mesh.
    void DrawGeometry(int mode) override;

    void SetStartPoint(const KxPoint3D& point) { m_start = point; }
    void SetEndPoint(const KxPoint3D& point) { m_end = point; }
    void SetStartDirection(const KxPoint3D& direction) { m_startDirection = direction; }
    void SetEndDirection(const KxPoint3D& direction) { m_endDirection = direction; }
    KxPoint3D GetMiddlePoint() const { return m_middle; }
    KxPoint3D GetMiddleDirection() const { return m_middleDirection; }
    // The ring points lie at twice the value from the curve; no rebuild.
    void SetSize(double value) { m_size = value; }
    double GetSize() const { return m_size; }
    // Set: the halves keep to stepped slack lengths, a long half one and a half times its length;
    // clear: each half gets twice its length.
    void SetSteppedSlack(bool stepped) { m_steppedSlack = stepped; }
    bool IsSteppedSlack() const { return m_steppedSlack; }
    void SetDragOffset(const KxPoint3D& offset) { m_dragOffset = offset; }
    KxPoint3D GetDragOffset() const { return m_dragOffset; }
    void SetBendOffset(const KxPoint3D& offset) { m_bendOffset = offset; }
    KxPoint3D GetBendOffset() const { return m_bendOffset; }
    // The push being dragged becomes part of the committed bend.
    void CommitDragOffset();
    int GetColorIndex() const { return m_color.GetIndex(); }
    double GetSlackLength() const { return m_slackLength; }
    int GetControlPointCount() const { return m_controlPointCount; }

    // The whole tube, its middle point and direction, then the two halves and their seam.
    void Rebuild();

    const Mesh& GetWholeMesh() const { return m_whole; }
    const Mesh& GetFineHalf(int half) const { return m_fine[half]; }
    const Mesh& GetCoarseHalf(int half) const { return m_coarse[half]; }

    // The control points of one curve from q0 (tangent s) to q1 (tangent e) for a slack length; a is
    // the alignment of the two tangents that chooses the count. Answers the count, 4 or 5.
    static int MakeControlPoints(const KxPoint3D& q0, const KxPoint3D& s, const KxPoint3D& q1,
                                 const KxPoint3D& e, double a, double slack, KxPoint3D* points);
    // count samples of the Bézier curve of the n control points; the last is the last control point.
    static void SampleCurve(const KxPoint3D* controls, int n, int count, KxPoint3D* samples);
    // n zeros followed by n ones.
    static void MakeKnots(int n, double* knots);
    // The Cox-de Boor basis value of order k at t for knot i.
    static double BasisValue(int i, int k, double t, const double* knots);
    // Rings of ringSize points at twice size around count samples of the curve.
    static void BuildMesh(const KxPoint3D* controls, int n, int count, int ringSize, double size, Mesh& mesh);
    // The index of the point of points[first .. first + count) nearest to point; the first of equals.
    static int NearestPoint(const std::vector<KxPoint3D>& points, int first, int count,
                            const KxPoint3D& point);

private:
    // The slack of one half of length: the stepped rule or twice the length.
    void SetHalfSlack(double length);
    // The control points of one curve, leaving the count and slack in the fields.
    int ControlPoints(const KxPoint3D& q0, const KxPoint3D& s, const KxPoint3D& q1, const KxPoint3D& e,
                      double a, KxPoint3D* points);
    // The first half's last rings take the nearest points of the second half's first rings.
    static void CloseSeam(Mesh& first, const Mesh& second, int samples, int ringSize);
    static void DrawHalf(const Mesh& mesh, int samples, int ringSize);

    bool m_steppedSlack = true;
    KxPoint3D m_start;
    KxPoint3D m_end{1.0, 0.0, 0.0, 0.0};
    KxPoint3D m_startDirection{0.0, 0.0, 1.0, 0.0};
    KxPoint3D m_endDirection{0.0, 0.0, 1.0, 0.0};
    KxPoint3D m_middle;
    KxPoint3D m_middleDirection;
    KxPoint3D m_bendOffset;
    KxPoint3D m_dragOffset;
    double m_slackLength = 300.0;
    double m_size = 1.0;
    int m_controlPointCount = 4;
    Mesh m_whole;
    Mesh m_fine[2];
    Mesh m_coarse[2];
};
