#pragma once

#include <QString>

class PictureBox;

// What the main window's logic asks of its window and controls. The real window implements it;
// tests use a fake, so the scene runs without a window.
class MainPort {
  public:
    virtual ~MainPort() = default;

    // Timer1 starts the snowfall; the loop disables it.
    virtual void SetTimer1Enabled(bool enabled) = 0;
    // One event step between two frames: handles pending window events (and waits, handling
    // events, until the next frame is due).
    virtual void DoEvents() = 0;
    // The folder of the program's own files (config.ini, snowtemp.bmp): the program folder, or
    // the user's own folder when the program folder is read-only.
    virtual QString FilesFolder() const = 0;
    // Shows "错误：" + description in the program's message box; returns when it is closed.
    virtual void ReportFailure(const QString& description) = 0;

    // The window.
    virtual void Maximize() = 0;
    virtual int WindowWidthTwips() const = 0;  // outer width, in twips

    // The menu bar: top and width in the window's scale (pixels); the labels' Left and Width in
    // the bar's own scale (twips).
    virtual void SetMenuTop(int top) = 0;
    virtual void SetMenuWidth(int width) = 0;
    virtual int MenuWidth() const = 0;
    virtual int InfoLeft() const = 0;
    virtual void SetInfoLeft(int left) = 0;
    virtual int InfoWidth() const = 0;
    virtual void SetInfoCaption(const QString& caption) = 0;
    virtual int VelloraLeft() const = 0;
    virtual void SetVelloraLeft(int left) = 0;
    virtual int VelloraWidth() const = 0;

    // The ground-picture boxes picBK(0..2); nullptr for any other index.
    virtual PictureBox* picBK(int index) = 0;
};
