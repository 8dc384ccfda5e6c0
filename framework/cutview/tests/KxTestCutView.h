// A small concrete cut-away view for the tests: one passage from (10, 20) right to (110, 20) and
// down to (110, 60) whose arrows follow a pushed flow, and one chamber coloured by a pushed
// pressure. Flow and pressure are pushed from any thread.
#pragma once

#include "KxTestCutViewIds.h"
#include "framework/cutview/KxCutView.h"

#include <atomic>

// The colour of the passage's flow arrows in a frame.
constexpr QRgb kArrow = 0xFFF0A000;

class KxTestCutView : public KxCutView {
public:
    static constexpr COLORREF kBackgroundColor = KxRGB(10, 120, 30);

    KxTestCutView() : KxCutView(IDD_TEST_CUTVIEW, IDB_TEST_BACKGROUND), m_passage(0, 0) {
        SetScaleType(1);
        SetTitleId(IDS_TEST_TITLE);
        SetAnimationRect(RECT{0, 0, 120, 80});
        m_passage.AddSegment(KxSegment(10, 20, 110, 20));
        m_passage.AddSegment(KxSegment(110, 20, 110, 60));
        KxCutViewPresReg chamber;
        for (const POINT& corner : {POINT{20, 40}, POINT{60, 40}, POINT{60, 70}, POINT{20, 70}}) {
            chamber.AddPoint(corner);
        }
        m_pressureRegions.push_back(chamber);
    }

    // As a model's setters: the flow with its dead band, the pressure never negative.
    void SetFlow(float flow) { m_flow = ShownFlow(flow); }
    void SetPressure(int pressure) { m_pressure = pressure < 0 ? 0 : pressure; }

    const KxPath& GetPassage() const { return m_passage; }
    // The background as a picture to draw over a section, the key colour left out.
    QImage GetBackgroundOver(COLORREF key) const { return LoadPicture(IDB_TEST_BACKGROUND, key); }
    int GetAnimateCount() const { return m_animateCount; }

protected:
    void Animate() override {
        ++m_animateCount;
        m_paths.clear();
        const int step = GetFlowStep(m_flow);
        m_passage.SetWidth(step);
        m_passage.SetDirection(step < 0 ? -1 : 1);
        m_pressureRegions[0].SetColor(GetPressureColor(m_pressure));
        if (step != 0) m_paths.push_back(&m_passage);
    }
    void DrawOverPaths(QPainter* painter) override { DrawLabel(painter, 5, 5, IDS_TEST_LABEL, alignLeft); }
    void DrawUnderPaths(QPainter*) override {}

private:
    std::atomic<float> m_flow{0.0f};
    std::atomic<int> m_pressure{0};
    int m_animateCount = 0;
    KxPath m_passage;
};
