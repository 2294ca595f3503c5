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
    // Draws the text as QLabel does, but on 16-bit screens by way of a 32-bit picture.
    void paintEvent(QPaintEvent* event) override;

  private:
    bool pressed_ = false;
};
