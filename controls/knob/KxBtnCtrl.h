// The knob control's widget: a circular knob turned with the mouse or with two fine-step buttons,
// its value a percentage of the knob's angle range. The labels and fine-step buttons are made when
// the widget is first shown, from the properties set or loaded by then, as a control's window is
// made after its properties.
#pragma once

#include "controls/knob/KxBtnModel.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <vector>

class QLabel;
class KxSeekButton;

class KxBtnCtrl : public QWidget {
    Q_OBJECT
public:
    // Child ids of the parts made with the window, kept as their object names.
    static constexpr int kFineLeftId = 0x2710;
    static constexpr int kFineRightId = 0x2711;
    static constexpr int kLabelLeftId = 0x2712;
    static constexpr int kLabelRightId = 0x2713;

    explicit KxBtnCtrl(QWidget* parent = nullptr);
    ~KxBtnCtrl() override;

    const KxBtnModel& Model() const { return m_model; }
    void SetModified(bool modified) { m_model.SetModified(modified); }

    // The model's setters, followed by the visible effect of the change.
    HRESULT SetLong(LONG dispId, LONG value);
    HRESULT SetBool(LONG dispId, BOOL value);
    HRESULT SetFloat(LONG dispId, float value);
    HRESULT SetString(LONG dispId, const std::string& value);
    HRESULT SetAngleRange(LONG minAngle, LONG maxAngle);
    bool Load(const BYTE* data, size_t size);

    // Paints the knob into bounds: dial, outline, position mark and tick marks.
    void Draw(QPainter& painter, const QRect& bounds) const;

    KxSeekButton* FineButton(bool left) const { return left ? m_fineLeft : m_fineRight; }
    QLabel* Label(bool left) const { return left ? m_labelLeft : m_labelRight; }

    // Widgets of this class alive in the process: the library stays loaded while any exists.
    static int LiveCount() { return s_live; }

signals:
    // The user turned the knob.
    void BtnMove();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HRESULT Applied(HRESULT hr, LONG dispId);
    void CreateParts();
    void LayoutParts();
    // Where the end labels' texts stand, each a pixel larger all round; none without labels.
    std::vector<QRect> LabelTexts() const;
    void ConfigureButtons();
    void RetitleLabels();
    void ApplyToolTip();
    void OnFineStep(float degrees);

    static std::atomic<int> s_live;

    KxBtnModel m_model;
    bool m_partsCreated = false;
    QLabel* m_labelLeft = nullptr;
    QLabel* m_labelRight = nullptr;
    KxSeekButton* m_fineLeft = nullptr;
    KxSeekButton* m_fineRight = nullptr;
    QFont m_labelFont;
    QImage m_images[4]; // left, right, left pressed, right pressed
};
