#pragma once

#include <QStringList>
#include <array>
#include <deque>
#include <functional>

#include "platform/surface/picture_box.h"
#include "scene/main_port.h"
#include "scene/random_source.h"

// Random numbers from a script; 0.5 (no sideways drift) once the script runs out.
class ScriptedRandom final : public RandomSource {
  public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::initializer_list<double> values) : values_(values) {}
    void Push(double value) { values_.push_back(value); }
    double Rnd() override {
        ++drawn;
        if (values_.empty()) {
            return 0.5;
        }
        const double v = values_.front();
        values_.pop_front();
        return v;
    }
    int drawn = 0;

  private:
    std::deque<double> values_;
};

// A window stand-in that records what the scene asks of it, with the menu bar's design sizes.
class FakePort final : public MainPort {
  public:
    FakePort() {
        for (auto& box : boxes) {
            box = PictureBox(QRect(0, 0, 1028, 203), true);
        }
    }
    void SetTimer1Enabled(bool enabled) override { timer1 = enabled; }
    void DoEvents() override {
        ++eventSteps;
        if (onDoEvents) {
            onDoEvents();
        }
    }
    QString FilesFolder() const override { return appPath; }
    void ReportFailure(const QString& description) override { failures << description; }
    void Maximize() override { maximized = true; }
    int WindowWidthTwips() const override { return windowWidthTwips; }
    void SetMenuTop(int top) override { menuTop = top; }
    void SetMenuWidth(int width) override { menuWidth = width; }
    int MenuWidth() const override { return menuWidth; }
    int InfoLeft() const override { return infoLeft; }
    void SetInfoLeft(int left) override { infoLeft = left; }
    int InfoWidth() const override { return 1890; }
    void SetInfoCaption(const QString& caption) override { infoCaption = caption; }
    int VelloraLeft() const override { return velloraLeft; }
    void SetVelloraLeft(int left) override { velloraLeft = left; }
    int VelloraWidth() const override { return 1170; }
    PictureBox* picBK(int index) override {
        return index >= 0 && index < 3 ? &boxes[static_cast<size_t>(index)] : nullptr;
    }

    bool timer1 = false;
    int eventSteps = 0;
    std::function<void()> onDoEvents;
    QString appPath;
    QStringList failures;
    bool maximized = false;
    int windowWidthTwips = 15360;
    int menuTop = 270;
    int menuWidth = 1005;
    int infoLeft = 12915;
    int velloraLeft = 11565;
    QString infoCaption;
    std::array<PictureBox, 3> boxes;
};
