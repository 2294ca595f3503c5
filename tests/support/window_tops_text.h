#pragma once

// The visible stretches of window tops as QCOMPARE prints them when they differ.
#include <QTest>
#include <vector>

#include "platform/overlay/window_tops.h"

inline char* toString(const std::vector<ScreenTops>& tops) {
    QByteArray text;
    for (const ScreenTops& screen : tops) {
        text += QByteArray("screen ") + QTest::toString(screen.screen) +
                (screen.fullScreen ? " full screen:" : ":");
        for (const TopSpan& span : screen.spans) {
            text += QByteArray(" y ") + QByteArray::number(span.y) + " [" +
                    QByteArray::number(span.left) + ", " + QByteArray::number(span.right) + ")";
        }
        text += "; ";
    }
    return qstrdup(text.constData());
}
