// The base of the manifolds' cut-away views: a section through a block whose ports all open into one
// channel, drawn over the module's background. The channel is one pressure region; every port has a
// flow path; an off-screen master path keeps the arrow phase that the visible paths are aligned to.
//
// The view's coordinates are those of the design's drawing, relative to a drawing origin: the window
// point of (x, y) is origin + (x, y). The helpers below place points, segments and clip rectangles
// that way.
//
// The values (the junction pressure and the port flows with their directions) are pushed by the
// calculator's fluid worker and read by Animate on the user interface thread: they are copied in and
// out under the view's own lock, so that a step always sees the values of one solution.
#pragma once

#include "framework/cutview/KxCutView.h"

#include <array>
#include <initializer_list>
#include <mutex>

template <size_t N> class KxJunctionCutView : public KxCutView {
public:
    // A port flow below this magnitude shows no arrows and counts as none.
    static constexpr float deadBand = 0.03f;

    struct Values {
        int pressure = 0;
        std::array<float, N> flows{};
        std::array<int, N> directions{};
    };

    // Any thread.
    void SetPressure1(int pressure) {
        std::lock_guard<std::mutex> lock(m_valuesLock);
        m_values.pressure = pressure;
    }
    Values GetValues() const {
        std::lock_guard<std::mutex> lock(m_valuesLock);
        return m_values;
    }
    const KxPath& GetMaster() const { return m_master; }

protected:
    // The master path runs from masterFrom to masterTo (in the drawing, kept off the picture) with a
    // fixed width and direction 1.
    KxJunctionCutView(int templateId, int backgroundId, int titleId, POINT origin, const RECT& picture,
                      POINT masterFrom, POINT masterTo, int masterWidth)
        : KxCutView(templateId, backgroundId), m_origin(origin) {
        SetScaleType(1);
        SetTitleId(titleId);
        SetAnimationRect(RECT{picture.left + origin.x, picture.top + origin.y, picture.right + origin.x,
                              picture.bottom + origin.y});
        m_master.AddSegment(Segment(masterFrom.x, masterFrom.y, masterTo.x, masterTo.y));
        m_master.SetWidth(masterWidth);
        m_master.SetDirection(1);
    }

    // Stores the flows, each inside the dead band as 0, and the direction directionOf gives each.
    template <class Direction> void StoreFlows(const std::array<float, N>& flows, Direction directionOf) {
        std::lock_guard<std::mutex> lock(m_valuesLock);
        for (size_t i = 0; i < N; ++i) {
            const float flow = flows[i] > -deadBand && flows[i] < deadBand ? 0.0f : flows[i];
            m_values.flows[i] = flow;
            m_values.directions[i] = directionOf(i, flow);
        }
    }

    // A segment from (x1, y1) to (x2, y2) of the drawing.
    KxSegment Segment(int x1, int y1, int x2, int y2) const {
        return KxSegment(x1 + m_origin.x, y1 + m_origin.y, x2 + m_origin.x, y2 + m_origin.y);
    }
    // The pixels of the drawing's rectangle, right and bottom outside.
    QRegion Clip(int left, int top, int right, int bottom) const {
        return QRegion(KxQRect(left + m_origin.x, top + m_origin.y, right + m_origin.x, bottom + m_origin.y));
    }
    // The channel's outline, in the colour of no pressure until the first step.
    void SetChannel(std::initializer_list<POINT> outline) {
        KxCutViewPresReg channel;
        for (const POINT& point : outline)
            channel.AddPoint(POINT{point.x + m_origin.x, point.y + m_origin.y});
        channel.SetColor(GetPressureColor(0.0));
        m_pressureRegions.assign(1, channel);
    }
    void ColorChannel(int pressure) { m_pressureRegions.front().SetColor(GetPressureColor(pressure)); }
    // A path's width and direction from its flow.
    void SetFlowPath(KxPath& path, float flow, int direction) const {
        path.SetWidth(GetFlowStep(flow));
        path.SetDirection(direction);
    }
    // The master's arrow offset, to which Animate aligns the visible paths.
    int Master() const { return m_master.GetArrowOffset(); }

    KxPath m_master{0, 0};

private:
    POINT m_origin;
    mutable std::mutex m_valuesLock;
    Values m_values;
};
