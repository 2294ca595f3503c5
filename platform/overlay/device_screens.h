#pragma once

#include <QRect>
#include <functional>
#include <vector>

class QObject;

// Every screen's rectangle in device pixels, as the window system places them, in
// QGuiApplication's order.
std::vector<QRect> DeviceScreens();

// Calls `changed` whenever a screen comes, goes or changes its geometry, for as long as
// `context` lives.
void FollowScreens(QObject& context, const std::function<void()>& changed);
