/*
 * Lists the screens' rectangles and reports changes to them, hooking up both the screens present
 * at the call and those added later.
 */
#include "platform/overlay/device_screens.h"

#include <qpa/qplatformscreen.h>

#include <QGuiApplication>
#include <QScreen>

std::vector<QRect> DeviceScreens() {
    std::vector<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        // QScreen::geometry() is divided by Qt's scale factor; the platform screen's rectangle is
        // not.
        screens.push_back(screen->handle()->geometry());
    }
    return screens;
}

void FollowScreens(QObject& context, const std::function<void()>& changed) {
    const auto follow = [&context, changed](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &context, changed);
    };
    for (QScreen* screen : QGuiApplication::screens()) {
        follow(screen);
    }
    // The slots hold copies of follow and changed, since the connections outlive this call.
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &context,
                     [follow, changed](QScreen* screen) {
                         follow(screen);
                         changed();
                     });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &context, changed);
}
