#pragma once

#include <QLabel>

// A menu label: a press and a release on the label make a click. Presses never pass through to
// the window below, so they start no pen stroke.
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
};
