/*
 * Both toString overloads, which QCOMPARE picks by argument type, build their text on SpansText.
 */
#pragma once

// The visible stretches of window tops as QCOMPARE prints them when they differ.
#include <QTest>
#include <vector>

#include "platform/overlay/window_tops.h"

inline QByteArray SpansText(const std::vector<TopSpan>& spans) {
    QByteArray text;
    for (const TopSpan& span : spans) {
        // The leading space separates spans: y 5, left 10, right 20 gives " y 5 [10, 20)".
        text += QByteArray(" y ") + QByteArray::number(span.y) + " [" +
                QByteArray::number(span.left) + ", " + QByteArray::number(span.right) + ")";
    }
    return text;
}

inline char* toString(const std::vector<TopSpan>& spans) {
    // QCOMPARE releases the text with delete[], so it needs a qstrdup copy that outlives the
    // temporary.
    return qstrdup(SpansText(spans).constData());
}

inline char* toString(const std::vector<ScreenTops>& tops) {
    QByteArray text;
    for (const ScreenTops& screen : tops) {
        text += QByteArray("screen ") + QTest::toString(screen.screen) +
                (screen.fullScreen ? " full screen:" : ":");
        // A screen without spans still shows its heading.
        text += SpansText(screen.spans) + "; ";
    }
    return qstrdup(text.constData());
}
