#pragma once

#include <QString>

#include "scene/main_port.h"

// A scene's window with nothing around the snow: no menu bar, no timer of its own, no event
// step and no message box (a failure goes unreported, and the scene goes on as it goes on after
// the show's box). For the screensaver and the benchmarks; they name the files' folder, the
// window's width and the ground-picture boxes where they have them.
class QuietPort : public MainPort {
  public:
    void SetTimer1Enabled(bool) override {}
    void DoEvents() override {}
    QString FilesFolder() const override { return {}; }
    void ReportFailure(const QString&) override {}
    void Maximize() override {}
    int WindowWidthTwips() const override { return 0; }
    void SetMenuTop(int) override {}
    void SetMenuWidth(int) override {}
    int MenuWidth() const override { return 0; }
    int InfoLeft() const override { return 0; }
    void SetInfoLeft(int) override {}
    int InfoWidth() const override { return 0; }
    void SetInfoCaption(const QString&) override {}
    int VelloraLeft() const override { return 0; }
    void SetVelloraLeft(int) override {}
    int VelloraWidth() const override { return 0; }
    PictureBox* picBK(int) override { return nullptr; }
};
