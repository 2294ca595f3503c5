#include "scene/main_scene.h"

#include <cmath>

#include "platform/files/picture_loader.h"
#include "platform/surface/picture_box.h"
#include "platform/surface/surface.h"
#include "scene/main_port.h"
#include "scene/random_source.h"
#include "settings/cini_file.h"
#include "settings/config_keys.h"

namespace {
// Gap between the two labels at the right end of the menu bar, in twips.
constexpr int kRightLabelGap = 300;
constexpr int kPixelScale = 3;

int16_t Floor16(double v) {
    return static_cast<int16_t>(std::floor(v));
}
}  // namespace

MainScene::MainScene(Surface& surface, RandomSource& random, MainPort& port, FlakeTable& flakes)
    : surface_(surface), random_(random), port_(port), flakes_(flakes) {}

void MainScene::Form_Load() {
    surface_.SetScaleMode(kPixelScale);
    surface_.SetDrawWidth(1);
    surface_.SetBackColor(0);
    SeedFlakes();
    Running = true;
    port_.SetTimer1Enabled(true);
    Snow_Module::IniPath = port_.FilesFolder() + QStringLiteral("/config.ini");
    InitScreen();
}

void MainScene::SeedFlakes() {
    for (int i = 0; i < kFlakeCount; ++i) {
        Flake& f = FlakeAt(i);
        // Two numbers per flake, x first; both sizes are read afresh for each flake.
        const double rx = random_.Rnd();
        f.X = Floor16(rx * surface_.ScaleWidth());
        const double ry = random_.Rnd();
        f.Y = Floor16(ry * surface_.ScaleHeight());
        f.OldX = 0;
        f.OldY = 0;
        f.Stall = 0;
    }
}

void MainScene::PrintGreeting(const QString& first, const QString& second) {
    surface_.SetForeColor(kGreen);
    surface_.SetCurrentX(surface_.ScaleWidth() / 2 - surface_.TextWidth(first) / 2);
    surface_.SetCurrentY(surface_.ScaleHeight() / 2 - surface_.TextHeight(first) / 2 - 5);
    surface_.Print(first);
    surface_.SetCurrentX(surface_.ScaleWidth() / 2 - surface_.TextWidth(second) / 2);
    surface_.SetCurrentY(surface_.ScaleHeight() / 2 + surface_.TextHeight(second) + 2);
    surface_.Print(second);
    surface_.SetForeColor(kWhite);
}

void MainScene::StartAgain(bool greeting) {
    surface_.SetScaleMode(kPixelScale);
    surface_.SetDrawWidth(1);
    surface_.SetBackColor(0);
    surface_.Cls();
    SeedFlakes();
    PenDown = false;
    surface_.SetForeColor(kWhite);
    if (greeting) {
        CINIFile ini;
        ini.setINIFileName(Snow_Module::IniPath);
        PrintGreeting(ini.GetIniKey(config::kSection, config::kText1),
                      ini.GetIniKey(config::kSection, config::kText2));
    }
    PaintGroundPicture();
}

void MainScene::InitScreen() {
    CINIFile ini;
    ini.setINIFileName(Snow_Module::IniPath);
    const QString first = ini.GetIniKey(config::kSection, config::kText1);
    const QString second = ini.GetIniKey(config::kSection, config::kText2);
    PrintGreeting(first, second);

    port_.Maximize();

    // A file that has never been switched has no picdefault: that is picture 0, not a fault. A
    // value that is there but is no number is reported, and the set-up goes on with picture 0.
    const QString start = ini.GetIniKey(config::kSection, config::kPicDefault);
    if (!start.isEmpty()) {
        const config::Int32Result number = config::ToInt32(start);
        if (number.ok) {
            PicIndex = number.value;
        } else {
            port_.ReportFailure(number.error);
        }
    }

    LayOutMenuBar();

    QImage picture;
    QString error;
    if (LoadPicture(port_.FilesFolder() + QStringLiteral("/snowtemp.bmp"), &picture, &error)) {
        port_.picBK(0)->SetPicture(picture);
    } else {
        port_.ReportFailure(error);
    }
}

void MainScene::LayOutMenuBar() {
    port_.SetMenuTop(0);
    port_.SetMenuWidth(port_.WindowWidthTwips());
    port_.SetInfoLeft(port_.MenuWidth() - port_.InfoWidth());
    port_.SetVelloraLeft(port_.InfoLeft() - port_.VelloraWidth() - kRightLabelGap);
}

void MainScene::Form_Activate() {
    port_.SetInfoCaption(QStringLiteral("Driftmere V2.9"));
    PaintGroundPicture();
}

void MainScene::PaintGroundPicture() {
    // Only a hand-edited picdefault names no picture; such a value shows picture 0.
    const int index = PicIndex >= 0 && PicIndex <= 2 ? PicIndex : 0;
    const PictureBox* box = port_.picBK(index);
    const auto height = static_cast<float>(box->Height());
    surface_.PaintPicture(box->Picture(), 0, surface_.ScaleHeight() - height,
                          static_cast<float>(box->Width()), height);
}

void MainScene::Timer1_Timer() {
    DrawSnow();
}

void MainScene::DrawSnow() {
    port_.SetTimer1Enabled(false);
    while (Running) {
        Frame();
        port_.DoEvents();
    }
}

void MainScene::Frame() {
    DrawPass();
    MovePass();
}

void MainScene::DrawPass() {
    // The loops below run over the table's own range, so they index it without a check.
    for (const Flake& f : flakes_) {
        surface_.PSet(f.OldX, f.OldY, 0);
        surface_.PSet(f.X, f.Y);
    }
}

void MainScene::MovePass() {
    for (int j = 0; j < kFlakeCount; ++j) {
        MoveFlake(flakes_[static_cast<size_t>(j)], j);
    }
}

void MainScene::MoveFlake(int j) {
    MoveFlake(FlakeAt(j), j);
}

void MainScene::MoveFlake(Flake& f, int j) {
    f.OldX = f.X;
    f.OldY = f.Y;

    // Candidate column: one left, the same or one right, with chances 1/4, 1/2, 1/4.
    // floor(2r) of a number in [0, 1) is 1 exactly when r >= 0.5.
    const double r1 = random_.Rnd();
    const auto t = static_cast<int16_t>(f.X + (r1 >= 0.5 ? 1 : 0));
    const double r2 = random_.Rnd();
    auto c = static_cast<int16_t>(t - (r2 >= 0.5 ? 1 : 0));
    if (c < 0) {
        c = 0;
    }
    if (c >= surface_.ScaleWidth()) {
        c = static_cast<int16_t>(surface_.ScaleWidth() - 1);
    }

    const int below = f.Y + 1;
    if (surface_.Point(c, below) == 0) {
        f.Y = static_cast<int16_t>(below);
        f.X = c;
    } else if (f.Stall != kStallLimit) {
        ++f.Stall;
    } else if (surface_.Point(f.X + 1, below) == 0) {
        f.X = static_cast<int16_t>(f.X + 1);
        f.Y = static_cast<int16_t>(below);
        f.Stall = 0;
    } else if (surface_.Point(f.X - 1, below) == 0) {
        f.X = static_cast<int16_t>(f.X - 1);
        f.Y = static_cast<int16_t>(below);
        f.Stall = 0;
    } else {
        // Settled: the pixel stays drawn for good and the record starts again at the top.
        newParticle(static_cast<int16_t>(j));
    }

    if (f.Y >= surface_.ScaleHeight()) {
        newParticle(static_cast<int16_t>(j));
    }
}

void MainScene::newParticle(const int16_t& index) {
    Flake& f = FlakeAt(index);
    const double r = random_.Rnd();
    f.X = Floor16(r * surface_.ScaleWidth());
    f.Y = 0;
    f.OldX = 0;
    f.OldY = 0;
    f.Stall = 0;
}

void MainScene::Form_QueryUnload() {
    Running = false;
}

void MainScene::Form_MouseDown(float X, float Y) {
    surface_.PSet(X, Y);
    PenDown = true;
    LastX = X;
    LastY = Y;
}

void MainScene::Form_MouseMove(float X, float Y) {
    if (!PenDown) {
        return;
    }
    const int keptWidth = surface_.DrawWidth();
    const int32_t keptColor = surface_.ForeColor();
    surface_.SetDrawWidth(3);
    surface_.SetForeColor(kGreen);
    surface_.Line(LastX, LastY, X, Y);
    LastX = X;
    LastY = Y;
    surface_.SetDrawWidth(keptWidth);
    surface_.SetForeColor(keptColor);
}

void MainScene::Form_MouseUp() {
    PenDown = false;
}

void MainScene::lblChange_Click() {
    surface_.Cls();
    const int64_t next = static_cast<int64_t>(PicIndex) + 1;
    PicIndex = next > 2 ? 0 : static_cast<int32_t>(next);
    PaintGroundPicture();
    // The switch stays in effect for this run even when the file cannot be written. Where
    // config.ini cannot be written at all (a read-only folder, where the program runs on the
    // program folder's files) the switch is only not remembered, in silence, as ever; a write
    // that began and could not complete (a full disk) is reported, and the file keeps its old
    // value.
    CINIFile ini;
    ini.setINIFileName(Snow_Module::IniPath);
    QString error;
    WriteFailureKind kind = WriteFailureKind::Unwritable;
    if (!ini.WriteIniKey(config::kSection, config::kPicDefault, QString::number(PicIndex), &error,
                         &kind) &&
        kind == WriteFailureKind::Incomplete) {
        port_.ReportFailure(error);
    }
}

void MainScene::lblClear_Click() {
    surface_.Cls();
}
